#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace korva::forms {

class LangDispatcher;

// The one message box of the module. Its title and button captions follow
// the active language of the dispatcher set with setDispatcher() (Portuguese
// when none is set or the language is out of range); the message text is the
// caller's. Every call is modal and returns the button pressed.
class MessageBox
{
public:
    enum class Kind
    {
        Information,
        Warning,
        Error,
        Confirmation
    };
    enum class Button
    {
        None,
        Ok,
        Cancel,
        Yes,
        No,
        Abort,
        Retry,
        Ignore,
        All,
        NoToAll,
        YesToAll,
        Help
    };

    // Shows the box (icon by kind) and returns the button pressed; closing it
    // without a button gives Cancel or No when offered, else None.
    static Button information(QWidget *parent, const QString &text,
                              const QList<Button> &buttons = {Button::Ok});
    static Button warning(QWidget *parent, const QString &text,
                          const QList<Button> &buttons = {Button::Ok});
    static Button error(QWidget *parent, const QString &text,
                        const QList<Button> &buttons = {Button::Ok});
    static Button confirmation(QWidget *parent, const QString &text,
                               const QList<Button> &buttons = {Button::Yes, Button::No});
    static Button show(Kind kind, QWidget *parent, const QString &text,
                       const QList<Button> &buttons);
    // The same with a title of the caller's instead of the standard one.
    static Button showTitled(Kind kind, QWidget *parent, const QString &text, const QString &title,
                             const QList<Button> &buttons);

    // The dispatcher whose language the boxes follow (not owned; null for none).
    static void setDispatcher(LangDispatcher *dispatcher);
    static LangDispatcher *dispatcher();

    // Texts of the standard titles and buttons for a language (1 Portuguese,
    // 2 Spanish, 3 English; others give Portuguese).
    static QString title(Kind kind, int language);
    static QString buttonText(Button button, int language);

    // Observer for every box about to be shown (tests, automation): it sees
    // the fully built box; when it returns a button, the box is not run and
    // that button is the result. An empty function removes the hook.
    using ShowHook = std::function<std::optional<Button>(QMessageBox &box)>;
    static void setShowHook(ShowHook hook);

    // The button a box built by this class maps the pressed button to.
    static Button buttonOf(const QMessageBox &box, const QAbstractButton *pressed);
};

} // namespace korva::forms

/*
 * Builds a QMessageBox from a kind, a text and a list of buttons, runs it and turns the pressed
 * button back into a Button value. The four shorthand functions go through show, which picks the
 * standard title, and end in showTitled, which does the work. Each listed button carries its
 * Button value as a dynamic property, and buttonOf reads it back. The dispatcher and the show hook
 * are static state shared by all callers.
 */
#include "forms/MessageBox.h"

#include "forms/LangDispatcher.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace korva::forms {

namespace {

const char *const ButtonProperty = "korvaMessageButton";

// The static is created on first use, so it does not depend on the initialization order of other
// statics. The QPointer turns null when the dispatcher is destroyed, and the boxes then use
// language 1.
QPointer<LangDispatcher> &dispatcherRef()
{
    static QPointer<LangDispatcher> dispatcher;
    return dispatcher;
}

MessageBox::ShowHook &hookRef()
{
    static MessageBox::ShowHook hook;
    return hook;
}

// Text of a table row for a language; the first column when out of range.
QString pick(const QStringList &row, int language)
{
    // With three columns, language 2 reads column 1, while 0 or 4 reads column 0. The row must not
    // be empty, because column 0 is read without a check.
    return row.at(language >= 1 && language <= row.size() ? language - 1 : 0);
}

QMessageBox::Icon iconOf(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Kind::Information:
        return QMessageBox::Information;
    case MessageBox::Kind::Warning:
        return QMessageBox::Warning;
    case MessageBox::Kind::Error:
        return QMessageBox::Critical;
    case MessageBox::Kind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The role guides where the platform's layout places a button; the result of the box comes from
// the button's property instead. Retry and Ignore take the default branch.
QMessageBox::ButtonRole roleOf(MessageBox::Button button)
{
    using B = MessageBox::Button;
    switch (button) {
    case B::Ok:
    case B::Yes:
    case B::YesToAll:
    case B::All:
        return QMessageBox::AcceptRole;
    case B::No:
    case B::NoToAll:
        return QMessageBox::NoRole;
    case B::Cancel:
    case B::Abort:
        return QMessageBox::RejectRole;
    case B::Help:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::ActionRole;
    }
}

} // namespace

MessageBox::Button MessageBox::information(QWidget *parent, const QString &text,
                                           const QList<Button> &buttons)
{
    return show(Kind::Information, parent, text, buttons);
}

MessageBox::Button MessageBox::warning(QWidget *parent, const QString &text,
                                       const QList<Button> &buttons)
{
    return show(Kind::Warning, parent, text, buttons);
}

MessageBox::Button MessageBox::error(QWidget *parent, const QString &text,
                                     const QList<Button> &buttons)
{
    return show(Kind::Error, parent, text, buttons);
}

MessageBox::Button MessageBox::confirmation(QWidget *parent, const QString &text,
                                            const QList<Button> &buttons)
{
    return show(Kind::Confirmation, parent, text, buttons);
}

MessageBox::Button MessageBox::show(Kind kind, QWidget *parent, const QString &text,
                                    const QList<Button> &buttons)
{
    const int language = dispatcherRef() ? dispatcherRef()->activeLanguage() : 1;
    return showTitled(kind, parent, text, title(kind, language), buttons);
}

MessageBox::Button MessageBox::showTitled(Kind kind, QWidget *parent, const QString &text,
                                          const QString &title, const QList<Button> &buttons)
{
    const int language = dispatcherRef() ? dispatcherRef()->activeLanguage() : 1;
    // Starts without standard buttons so that the listed ones are the only ones added here. For an
    // empty list Qt supplies its own OK button, which lacks the property and so comes back as
    // None.
    QMessageBox box(iconOf(kind), title, text, QMessageBox::NoButton, parent);
    QAbstractButton *escape = nullptr;
    for (Button button : buttons) {
        QPushButton *pushButton = box.addButton(buttonText(button, language), roleOf(button));
        pushButton->setProperty(ButtonProperty, static_cast<int>(button));
        // The first button in the list becomes the default, so the caller's order matters: Yes, No
        // makes Enter answer Yes.
        if (!box.defaultButton())
            box.setDefaultButton(pushButton);
        // Cancel wins over No in either order: for Yes, No, Cancel it replaces No, and for Cancel,
        // No the second test finds escape already set.
        if (button == Button::Cancel || (button == Button::No && !escape))
            escape = pushButton;
    }
    // When neither Cancel nor No is listed, Qt makes its own choice of escape button, such as the
    // only button of a one-button box.
    if (escape)
        box.setEscapeButton(escape);

    // Runs after the buttons, default and escape are set, so the hook can inspect them. Its answer
    // is returned as given, without a check that the button was offered; an empty optional lets
    // the box run normally.
    if (const ShowHook &hook = hookRef()) {
        if (const std::optional<Button> answer = hook(box))
            return *answer;
    }
    box.exec();
    QAbstractButton *pressed = box.clickedButton();
    // If Qt reports no clicked button, the escape button stands in; when that is null too,
    // buttonOf gives None.
    if (!pressed)
        pressed = escape;
    return buttonOf(box, pressed);
}

MessageBox::Button MessageBox::buttonOf(const QMessageBox &box, const QAbstractButton *pressed)
{
    // A button that does not belong to this box gives None. The const_cast is there only because
    // the list holds non-const pointers; the button is not modified.
    if (!pressed || !box.buttons().contains(const_cast<QAbstractButton *>(pressed)))
        return Button::None;
    const QVariant value = pressed->property(ButtonProperty);
    return value.isValid() ? static_cast<Button>(value.toInt()) : Button::None;
}

void MessageBox::setDispatcher(LangDispatcher *dispatcher)
{
    dispatcherRef() = dispatcher;
}

LangDispatcher *MessageBox::dispatcher()
{
    return dispatcherRef();
}

// The columns follow the dispatcher's language numbers, starting at 1, so a new language needs a
// further column in each row here and in buttonText. Until then its number falls back to the first
// column.
QString MessageBox::title(Kind kind, int language)
{
    switch (kind) {
    case Kind::Warning:
        return pick({"Warning", "Advertencia", "Warning"}, language);
    case Kind::Error:
        return pick({"Error", "Error", "Error"}, language);
    case Kind::Information:
        return pick({"Information", QStringLiteral("Información"), "Information"}, language);
    case Kind::Confirmation:
        return pick({"Confirm", "Confirmar", "Confirm"}, language);
    }
    return {};
}

// The ampersand marks the shortcut letter. NoToAll uses the letter o so that it does not clash
// with the N of No when both are in one box. None has no caption and gives an empty string.
QString MessageBox::buttonText(Button button, int language)
{
    switch (button) {
    case Button::Yes:
        return pick({"&Yes", QStringLiteral("&Sí"), "&Yes"}, language);
    case Button::No:
        return pick({"&No", "&No", "&No"}, language);
    case Button::Ok:
        return pick({"OK", "OK", "OK"}, language);
    case Button::Cancel:
        return pick({"Cancel", "Cancelar", "Cancel"}, language);
    case Button::Abort:
        return pick({"&Abort", "&Abortar", "&Abort"}, language);
    case Button::Retry:
        return pick({"&Retry", "&Reintente", "&Retry"}, language);
    case Button::Ignore:
        return pick({"&Ignore", "&Pasar por alto", "&Ignore"}, language);
    case Button::All:
        return pick({"&All", "&Todo", "&All"}, language);
    case Button::NoToAll:
        return pick({"N&o to All", "N&o a todo", "N&o to All"}, language);
    case Button::YesToAll:
        return pick({"Yes to &All", QStringLiteral("Sí &a todo"), "Yes to &All"}, language);
    case Button::Help:
        return pick({"&Help", "&Ayudar", "&Help"}, language);
    case Button::None:
        break;
    }
    return {};
}

void MessageBox::setShowHook(ShowHook hook)
{
    // Replaces any earlier hook; an empty function tests false in showTitled, so boxes run
    // normally again.
    hookRef() = std::move(hook);
}

} // namespace korva::forms

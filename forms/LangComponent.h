#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QWidget;

namespace korva::forms {

class LangDispatcher;

// One translated text of a form: the property of the named object (the form
// itself when objectName is empty or the form's own name) and its text in
// each language, in the dispatcher's language order.
struct LangEntry
{
    QString objectName;
    QByteArray property; // "text", "toolTip", "windowTitle", ...
    QStringList texts;
};

// The translation component of one form. It holds a table of texts and, while
// bound to a dispatcher, rewrites the bound properties of the form's objects
// whenever the dispatcher's active language changes (and once when bound).
// A language outside the table gives the first language's texts. Objects
// that are not found are skipped. Owned by its form (the QObject parent).
class LangComponent : public QObject
{
    Q_OBJECT
public:
    explicit LangComponent(QWidget *form);

    // Entries added while bound to a dispatcher take its active language at once.
    void addEntry(const LangEntry &entry);
    void addEntries(const QList<LangEntry> &entries);
    QList<LangEntry> entries() const;

    // Binds to a dispatcher (not owned; null unbinds) and applies its
    // active language at once.
    void setDispatcher(LangDispatcher *dispatcher);
    LangDispatcher *dispatcher() const;

    // Rewrites every entry for language (1-based).
    void apply(int language);

private:
    QObject *target(const QString &objectName) const;
    void applyEntry(const LangEntry &entry, int language);

    QWidget *m_form;
    QList<LangEntry> m_entries;
    QPointer<LangDispatcher> m_dispatcher;
    QMetaObject::Connection m_connection;
};

} // namespace korva::forms

/*
 * Writes a form's translated texts into object properties by name. Binding a dispatcher applies
 * its active language and connects apply to its change signal, so later switches rewrite the whole
 * table. Entries added before binding wait in the table.
 */
#include "forms/LangComponent.h"

#include "forms/LangDispatcher.h"

#include <QVariant>
#include <QWidget>

namespace korva::forms {

LangComponent::LangComponent(QWidget *form) : QObject(form), m_form(form) {}

void LangComponent::addEntry(const LangEntry &entry)
{
    addEntries({entry});
}

void LangComponent::addEntries(const QList<LangEntry> &entries)
{
    m_entries.append(entries);
    if (!m_dispatcher)
        return;
    const int language = m_dispatcher->activeLanguage();
    for (const LangEntry &entry : entries)
        applyEntry(entry, language);
}

QList<LangEntry> LangComponent::entries() const
{
    return m_entries;
}

void LangComponent::setDispatcher(LangDispatcher *dispatcher)
{
    // Without this the old dispatcher would go on changing the form, and binding the same one
    // twice would apply each switch twice.
    if (m_connection)
        disconnect(m_connection);
    m_dispatcher = dispatcher;
    if (!dispatcher)
        return;
    m_connection =
        connect(dispatcher, &LangDispatcher::activeLanguageChanged, this, &LangComponent::apply);
    apply(dispatcher->activeLanguage());
}

LangDispatcher *LangComponent::dispatcher() const
{
    return m_dispatcher;
}

void LangComponent::apply(int language)
{
    for (const LangEntry &entry : std::as_const(m_entries))
        applyEntry(entry, language);
}

void LangComponent::applyEntry(const LangEntry &entry, int language)
{
    // Looked up on each application, so an object created after its entry was added is found at
    // the next switch.
    QObject *object = target(entry.objectName);
    if (!object || entry.texts.isEmpty())
        return;
    // With three texts, language 2 reads index 1, while 0 or 4 falls back to index 0.
    const int index = (language >= 1 && language <= entry.texts.size()) ? language - 1 : 0;
    object->setProperty(entry.property.constData(), entry.texts.at(index));
}

QObject *LangComponent::target(const QString &objectName) const
{
    if (objectName.isEmpty() || objectName == m_form->objectName())
        return m_form;
    return m_form->findChild<QObject *>(objectName);
}

} // namespace korva::forms

#include "moc_LangComponent.cpp"

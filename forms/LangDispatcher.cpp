/*
 * Keeps the active language number and signals when it changes.
 */
#include "forms/LangDispatcher.h"

namespace korva::forms {

LangDispatcher::LangDispatcher(const QStringList &languages, QObject *parent)
    : QObject(parent), m_languages(languages)
{}

QStringList LangDispatcher::languages() const
{
    return m_languages;
}

int LangDispatcher::activeLanguage() const
{
    return m_active;
}

void LangDispatcher::setActiveLanguage(int language)
{
    if (language == m_active)
        return;
    // Stored before the signal, so a slot that calls activeLanguage() already reads the new
    // number.
    m_active = language;
    emit activeLanguageChanged(language);
}

} // namespace korva::forms

#include "moc_LangDispatcher.cpp"

/*
 * Keeps at most one Qt translator installed, matching the dispatcher's language. The constructor
 * and the change signal both go through apply(), which removes the old translator before it tries
 * the new one.
 */
#include "forms/QtTranslations.h"

#include "forms/LangDispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korva::forms {

QtTranslations::QtTranslations(LangDispatcher *dispatcher) : QObject(dispatcher)
{
    setObjectName(QStringLiteral("QtTranslations"));
    connect(dispatcher, &LangDispatcher::activeLanguageChanged, this, &QtTranslations::apply);
    // The signal tells only of later changes, so the current language is applied here.
    apply(dispatcher->activeLanguage());
}

QtTranslations::~QtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::catalog(int language)
{
    switch (language) {
    case 1:
        return QStringLiteral("qtbase_pt_BR");
    case 2:
        return QStringLiteral("qtbase_es");
    default:
        return QString();
    }
}

void QtTranslations::apply(int language)
{
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const QString name = catalog(language);
    if (name.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    // On failure m_translator stays null, so isInstalled() reports false.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // The application keeps only a pointer, so m_translator must hold the object until it is
    // removed.
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
}

} // namespace korva::forms

#include "moc_QtTranslations.cpp"

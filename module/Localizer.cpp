/*
 * Loads interface texts from a sectioned text file and serves them to Qt as a translator. Each
 * "[name]" section becomes one language, chosen by its position; loadFile() fills the list,
 * setLanguageIndex() picks the entry and setActive() installs the object. Qt then calls
 * translate(), which reads only the chosen language. An index of -1 means none is chosen, and
 * lookups then yield no text.
 */
#include "module/Localizer.h"

#include <QCoreApplication>
#include <QFile>

namespace korva::module {

namespace {

QString unescape(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return result;
}

} // namespace

Localizer::Localizer(QObject *parent) : QTranslator(parent)
{
    setObjectName(QStringLiteral("cxLocalizer"));
}

Localizer::~Localizer()
{
    setActive(false);
}

bool Localizer::loadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::vector<Language> languages;
    const QString text = QString::fromUtf8(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            languages.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Drops lines without a key and entries that come before the first section.
        if (equals <= 0 || languages.empty())
            continue;
        // The first '=' splits the line, so "a=b=c" maps "a" to "b=c"; spaces around it stay part
        // of the texts.
        languages.back().texts.insert(unescape(line.left(equals)), unescape(line.mid(equals + 1)));
    }
    m_languages = std::move(languages);
    // The choice is kept by position: index 2 survives a file with three sections but becomes -1
    // with two.
    if (m_index >= int(m_languages.size()))
        m_index = -1;
    return true;
}

QStringList Localizer::languages() const
{
    QStringList names;
    for (const Language &language : m_languages)
        names << language.name;
    return names;
}

void Localizer::setLanguageIndex(int index)
{
    m_index = (index >= 0 && index < int(m_languages.size())) ? index : -1;
    if (m_active) {
        // Re-install so that windows are told the texts changed.
        setActive(false);
        setActive(true);
    }
}

void Localizer::setActive(bool active)
{
    // Without an application the flag stays unchanged, so a later call can still install the
    // translator.
    if (active == m_active || !QCoreApplication::instance())
        return;
    m_active = active;
    if (active)
        QCoreApplication::installTranslator(this);
    else
        QCoreApplication::removeTranslator(this);
}

QString Localizer::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (m_index < 0 || !sourceText)
        return {};
    const QHash<QString, QString> &texts = m_languages[m_index].texts;
    const QString source = QString::fromUtf8(sourceText);
    if (context) {
        // An entry keyed "context::text" takes precedence over the plain text, which serves any
        // context.
        const auto scoped =
            texts.constFind(QString::fromUtf8(context) + QStringLiteral("::") + source);
        if (scoped != texts.constEnd())
            return *scoped;
    }
    return texts.value(source);
}

bool Localizer::isEmpty() const
{
    return m_index < 0 || m_languages[m_index].texts.isEmpty();
}

} // namespace korva::module

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <vector>

namespace korva::module {

// Translates Qt's built-in texts (dialog buttons, context menus, messages of
// standard widgets) from a translation file with one section per language:
//
//   [English]
//   &Yes=&Yes
//   [Portuguese]
//   &Yes=&Sim
//   QPlatformTheme::Cancel=Cancelar
//
// A key is a source text, or Context::source text to limit it to one
// translation context; "\n" in a text stands for a line break; lines starting
// with ';' or '#' are comments. The file is UTF-8.
class Localizer : public QTranslator
{
    Q_OBJECT
public:
    explicit Localizer(QObject *parent = nullptr);
    ~Localizer() override;

    // Reads the file; false when it cannot be read (the texts stay as they were).
    bool loadFile(const QString &path);
    // Language sections in file order.
    QStringList languages() const;
    // Selects a language by its index in the file (from 0); -1 selects none.
    void setLanguageIndex(int index);
    int languageIndex() const { return m_index; }

    // Installs the translator into the application (or removes it).
    void setActive(bool active);
    bool isActive() const { return m_active; }

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override;

private:
    struct Language
    {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> m_languages;
    int m_index = -1;
    bool m_active = false;
};

} // namespace korva::module

#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTranslator;

namespace korva::forms {

class LangDispatcher;

// Qt's own texts - the print, page set-up and file dialogs, the standard
// buttons and menus of Qt's widgets - in the language of a dispatcher, as
// the module's texts are: Qt's catalog "qtbase_pt_BR" for Portuguese (1),
// "qtbase_es" for Spanish (2), none for English (3), read from Qt's
// translations folder. Follows every change of the dispatcher's language;
// installed in the application while it lives. A missing catalog leaves
// Qt's English texts. A child of the dispatcher.
class QtTranslations : public QObject
{
    Q_OBJECT
public:
    explicit QtTranslations(LangDispatcher *dispatcher);
    ~QtTranslations() override;

    // The catalog of a language ("qtbase_pt_BR"); empty for English or a
    // number outside 1 to 3.
    static QString catalog(int language);
    // True while a catalog is installed.
    bool isInstalled() const { return m_translator != nullptr; }

private:
    void apply(int language);

    std::unique_ptr<QTranslator> m_translator;
};

} // namespace korva::forms

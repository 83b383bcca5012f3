#pragma once

#include <QObject>
#include <QStringList>

namespace korva::forms {

// The module's interface-language switch. Languages are numbered from 1 in
// the order given ("Portuguese", "Spanish", "English"); every translation
// component bound to the dispatcher follows its active language at once.
// A number outside the range is kept as given; components then keep the
// first language's texts.
class LangDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit LangDispatcher(const QStringList &languages, QObject *parent = nullptr);

    QStringList languages() const;
    int activeLanguage() const;
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    QStringList m_languages;
    int m_active = 1;
};

} // namespace korva::forms

/*
 * Supplies the default behaviour of a run that nobody observes, plus the status texts and the
 * cancellation error that observers share. The texts are picked by interface language, and
 * cancellation is reported as a database error, so a stop between statements looks like one inside
 * a statement.
 */
#include "dispatch/RunProgress.h"

#include "db/DbError.h"
#include "db/ErrorText.h"

#include <QStringList>

namespace korva::dispatch {

namespace {

// Texts[language - 1]; the first language outside the range.
QString inLanguage(const QStringList &texts, int language)
{
    // Languages count from 1 and the list from 0: 3 picks index 2, while 0 or 4 falls back to the
    // first text. The list must not be empty, since first() needs an element.
    return language >= 1 && language <= texts.size() ? texts.at(language - 1) : texts.first();
}

} // namespace

// Calls the statement directly, so it has finished on return and its exceptions reach the caller
// unchanged.
void RunProgress::run(Step, const std::function<void()> &statement)
{
    statement();
}

void RunProgress::page(int) {}

QString RunProgress::caption(Step step, int page, int language)
{
    switch (step) {
    case Step::Consulting:
        return inLanguage({QStringLiteral("Consultando a expedição... (Esc cancela)"),
                           QStringLiteral("Consultando la expedición... (Esc cancela)"),
                           QStringLiteral("Querying the dispatch... (Esc cancels)")},
                          language);
    case Step::Summarising:
        return inLanguage({QStringLiteral("Resumindo o abate... (Esc cancela)"),
                           QStringLiteral("Resumiendo la faena... (Esc cancela)"),
                           QStringLiteral("Summarising the slaughter... (Esc cancels)")},
                          language);
    // Only this caption uses page, which replaces %1 after the language is chosen; page 7 in
    // English gives "Generating page 7...".
    case Step::Generating:
        return inLanguage({QStringLiteral("Gerando a página %1... (Esc cancela)"),
                           QStringLiteral("Generando la página %1... (Esc cancela)"),
                           QStringLiteral("Generating page %1... (Esc cancels)")},
                          language)
            .arg(page);
    }
    // Reached only if step holds a value outside the enumerators.
    return QString();
}

QString RunProgress::cancelledCaption(int language)
{
    return inLanguage({QStringLiteral("Relatório cancelado."), QStringLiteral("Informe cancelado."),
                       QStringLiteral("Report cancelled.")},
                      language);
}

void RunProgress::throwCancelled()
{
    throw db::DbError(db::ErrorCancelled,
                      QStringLiteral("ORA-01013: user requested cancel of current operation"));
}

} // namespace korva::dispatch

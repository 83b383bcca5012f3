#pragma once

#include "dispatch/ExpedicaoComposicao.h"
#include "dispatch/ExpedicaoFiltros.h"

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace korva::batch {

// The run stopped on one of the form's checks; the message is the form's.
class ExecucaoParada : public std::runtime_error
{
public:
    explicit ExecucaoParada(const QString &mensagem);
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// One run of the dispatch report without a window, on the session adopted
// by the "Data_Base" database: the form's checks, the composer, the layouts
// and the slaughter summary. Every method throws ExecucaoParada for a check
// that stops the run, db::DbError for a database failure and
// std::runtime_error for a file that cannot be written.
class ExpedicaoLote
{
public:
    // Called with the rows read and pages made so far while generating.
    using Progresso = std::function<void(int rows, int pages)>;

    // Completes filtros from the database as the form does (the company's
    // order-entry mode, VISUALIZAR_REGIOES), runs the checks and composes.
    explicit ExpedicaoLote(const dispatch::ExpedicaoFiltros &filtros);

    const dispatch::ExpedicaoFiltros &filtros() const { return m_filtros; }
    const dispatch::ExpedicaoComposicao &composicao() const { return m_composicao; }

    // The composed statement as sent, "--", the binds NAME=VALUE in name
    // order, then ROWS=N; every line ends with "\n".
    QString explain() const;
    // Wall-clock time of each step of writePdf, in milliseconds.
    struct Tempos
    {
        double consulta = 0;      // both statements opened (first rows fetched)
        double geracao = 0;       // every page laid out (the PDF written meanwhile)
        double pdf = 0;           // from the last page laid out to the PDF file complete
        double escritaPdf = 0;    // busy time of the PDF writing thread
        double escritaPdfCpu = 0; // CPU time of the PDF writing thread
    };

    // Writes the report as printed to path; returns its page count. Fills
    // tempos when given.
    int writePdf(const QString &path, const Progresso &progresso = {}, Tempos *tempos = nullptr);
    // Writes the report's rows to path; returns the rows written.
    int writeXlsx(const QString &path, const Progresso &progresso = {});

    // A bind value as --explain prints it: whole numbers without decimals,
    // dates dd/MM/yyyy, moments dd/MM/yyyy HH:mm:ss, texts as they are.
    static QString bindText(const QVariant &value);

private:
    dispatch::ExpedicaoFiltros m_filtros;
    dispatch::ExpedicaoComposicao m_composicao;
};

} // namespace korva::batch

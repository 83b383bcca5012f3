#pragma once

#include "dispatch/ExpedicaoFiltros.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korva::batch {

// A command line korva-expedicao cannot run: the message names the option.
class OpcaoInvalida : public std::runtime_error
{
public:
    explicit OpcaoInvalida(const QString &mensagem);
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The command line of korva-expedicao: login, the filter panel's state and
// the output. Filters start unchecked; each filter option checks its row as
// the check box would and sets its value(s).
struct ExpedicaoOpcoes
{
    enum class Saida
    {
        Nenhuma,
        Pdf,
        Xlsx,
        Explain,
    };

    QString databaseFile;
    QString user;
    QString passwordFile; // "-" reads standard input; empty prompts
    int company = 1;
    int language = 1;
    bool help = false;

    dispatch::ExpedicaoFiltros filtros;
    bool tituloDado = false; // --title given

    Saida saida = Saida::Nenhuma;
    QString arquivo; // --pdf / --xlsx file

    // Parses arguments (the program name first). Throws OpcaoInvalida.
    static ExpedicaoOpcoes parse(const QStringList &arguments);
    // The --help text.
    static QString help_text();
};

} // namespace korva::batch

#pragma once

#include "recall/RecallFilters.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korva::recall {

// A command line korva-rastreio cannot run: the message names the option.
class InvalidRecallOption : public std::runtime_error
{
public:
    explicit InvalidRecallOption(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The command line of korva-rastreio: login, where the trace starts and the
// output. The direction follows the starts: --client, --invoice and
// --load-list trace backward, the others forward; --backward makes a trace
// from --box alone go backward. Starts of both directions are refused.
struct RecallOptions
{
    enum class Output
    {
        None,
        Pdf,
        Xlsx,
        Csv,
        Explain,
    };

    QString databaseFile;
    QString user;
    QString passwordFile;     // "-" reads standard input; empty prompts
    QString rolePasswordFile; // KORVA_USER's; empty: the password file's role_password=
    int company = 1;
    int language = 1;
    bool help = false;

    RecallFilters filters;

    Output output = Output::None;
    QString file; // --pdf / --xlsx / --csv file

    // Parses arguments (the program name first). Throws InvalidRecallOption.
    static RecallOptions parse(const QStringList &arguments);
    // The --help text.
    static QString helpText();
};

} // namespace korva::recall

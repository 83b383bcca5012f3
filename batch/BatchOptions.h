#pragma once

#include "dispatch/DispatchFilters.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korva::batch {

// A command line korva-expedicao cannot run: the message names the option.
class InvalidOption : public std::runtime_error
{
public:
    explicit InvalidOption(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The command line of korva-expedicao: login, the filter panel's state and
// the output. Filters start unchecked; each filter option checks its row as
// the check box would and sets its value(s).
struct BatchOptions
{
    enum class Output
    {
        None,
        Pdf,
        Xlsx,
        Explain,
    };

    QString databaseFile;
    QString user;
    QString passwordFile;     // "-" reads standard input; empty prompts
    QString rolePasswordFile; // KORVA_USER's; empty: the password file's role_password=
    int company = 1;
    int language = 1;
    bool help = false;

    dispatch::DispatchFilters filters;
    bool titleGiven = false; // --title given

    Output output = Output::None;
    QString file; // --pdf / --xlsx file

    // Parses arguments (the program name first). Throws InvalidOption.
    static BatchOptions parse(const QStringList &arguments);
    // The --help text.
    static QString helpText();
};

} // namespace korva::batch

#pragma once

#include "jobs/JobSettings.h"

#include <QString>
#include <QStringList>

namespace korva::jobs {

// The command line of korva-jobs: either one job given by options
// (--each-load-list, with korva-expedicao's login, filter and choice options)
// or a job file (--jobs FILE). Throws batch::InvalidOption for a command
// line it cannot run.
struct JobsOptions
{
    enum class Mode
    {
        None,
        EachLoadList,
        Jobs,
    };
    Mode mode = Mode::None;
    bool help = false;
    bool checkOnly = false; // --check: read and check the job file, run nothing
    QString jobFile;
    JobSettings job; // --each-load-list

    // Parses arguments (the program name first).
    static JobsOptions parse(const QStringList &arguments);
    static QString helpText();
};

} // namespace korva::jobs

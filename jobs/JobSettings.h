#pragma once

#include "batch/BatchOptions.h"
#include "dispatch/DispatchFilters.h"
#include "jobs/FileNamePattern.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::jobs {

// One report a job writes for every load list: its type and file format.
struct JobOutput
{
    enum class Format
    {
        Pdf,  // the report as printed
        Xlsx, // the report's rows
    };
    bool synthetic = false;
    Format format = Format::Pdf;

    QString extension() const
    {
        return format == Format::Pdf ? QStringLiteral("pdf") : QStringLiteral("xlsx");
    }
    bool operator==(const JobOutput &) const = default;
};

// Everything one job runs: who logs in, the filters and report choices (as
// korva-expedicao's options take them), the window of days, the reports and
// files, and whom its mail goes to.
struct JobSettings
{
    enum class MailPer
    {
        Job,      // one message with every file of the job
        LoadList, // one message per load list
    };

    QString name; // the job's name (its section), for messages
    int line = 0; // the line of its section in the job file; 0 on the command line
    // Login, company, language, filters and report choices, as korva-expedicao
    // reads them (without its output option and without --synthetic, which
    // the outputs give).
    QStringList runArguments;
    batch::BatchOptions login; // runArguments as read, for the login
    QStringList windowWords;   // see DateWindow::parse
    QList<JobOutput> outputs{JobOutput{}};
    QString folder = QStringLiteral(".");
    FileNamePattern pattern;
    bool quietIfEmpty = false;

    QStringList mailTo; // empty: no mail
    QString subject = QStringLiteral("Relatório de Expedição - {window}");
    MailPer mailPer = MailPer::Job;
    bool mailWhenEmpty = false; // also a message when there is nothing

    // Reads a list of reports, "TYPE FORMAT" separated by commas, TYPE analytic
    // or synthetic, FORMAT pdf or xlsx ("analytic pdf, synthetic xlsx").
    // Throws batch::InvalidOption with the reason.
    static QList<JobOutput> readOutputs(const QString &text);
    // Reads runArguments as korva-expedicao does, as the analytic or the
    // synthetic report. Throws batch::InvalidOption.
    static batch::BatchOptions read(const QStringList &runArguments, bool synthetic);
    // The filter panel's state of output (from runArguments).
    dispatch::DispatchFilters filtersFor(const JobOutput &output) const;
    // Reads runArguments into login and checks them for every output.
    // Throws batch::InvalidOption.
    void check();
};

} // namespace korva::jobs

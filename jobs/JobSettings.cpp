/*
 * Turns a job's option words and its list of reports into checked settings. The words are put
 * behind a made-up command line and parsed by BatchOptions, both when the job is checked and when
 * the filters of a report are wanted, so both see the same reading. The list of reports has its
 * own small parser, which does not touch the options.
 */
#include "jobs/JobSettings.h"

namespace korva::jobs {

batch::BatchOptions JobSettings::read(const QStringList &runArguments, bool synthetic)
{
    // Looks at every word, values included, before the parser does, so an output option is refused
    // with a pointer to --reports and cannot meet the --explain added below.
    for (const char *output : {"--pdf", "--xlsx", "--explain", "--synthetic", "--help"})
        if (runArguments.contains(QLatin1String(output)))
            throw batch::InvalidOption(
                QStringLiteral("%1 is not taken here: the reports and formats are chosen by "
                               "--reports (\"reports =\" in a job file)")
                    .arg(QLatin1String(output)));
    // korva-expedicao's reader wants one output; the job's files are named
    // by its pattern instead, so the statement-only output stands in. It
    // goes first, where no option can take it for its value.
    QStringList arguments = {QStringLiteral("korva-jobs"), QStringLiteral("--explain")};
    if (synthetic)
        arguments << QStringLiteral("--synthetic");
    arguments << runArguments;
    return batch::BatchOptions::parse(arguments);
}

QList<JobOutput> JobSettings::readOutputs(const QString &text)
{
    QList<JobOutput> outputs;
    for (const QString &item : text.split(QLatin1Char(','))) {
        // Runs of blanks count as one, so " analytic   pdf" gives two words. An empty item, as
        // after a trailing comma, gives none and is refused below; the returned list therefore has
        // at least one report.
        const QStringList words = item.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        JobOutput output;
        // The size is tested first, so at() is not asked for a missing word.
        const bool typeKnown = words.size() == 2 && (words.at(0) == QLatin1String("analytic") ||
                                                     words.at(0) == QLatin1String("synthetic"));
        const bool formatKnown = words.size() == 2 && (words.at(1) == QLatin1String("pdf") ||
                                                       words.at(1) == QLatin1String("xlsx"));
        if (!typeKnown || !formatKnown)
            throw batch::InvalidOption(
                QStringLiteral("\"%1\" is not a report: analytic|synthetic pdf|xlsx")
                    .arg(item.trimmed()));
        output.synthetic = words.at(0) == QLatin1String("synthetic");
        output.format =
            words.at(1) == QLatin1String("pdf") ? JobOutput::Format::Pdf : JobOutput::Format::Xlsx;
        // Type and format are compared together: "analytic pdf, analytic xlsx" passes, "analytic
        // pdf, analytic pdf" throws.
        if (outputs.contains(output))
            throw batch::InvalidOption(
                QStringLiteral("the report \"%1\" is named twice").arg(item.trimmed()));
        outputs << output;
    }
    return outputs;
}

// Parses the words anew on each call and throws as read does, so check should have accepted them
// before.
dispatch::DispatchFilters JobSettings::filtersFor(const JobOutput &output) const
{
    return read(runArguments, output.synthetic).filters;
}

void JobSettings::check()
{
    login = read(runArguments, false);
    // The results are dropped; these reads are made for their exceptions, so that an option
    // refused for one report type is found before the job runs.
    for (const JobOutput &output : outputs)
        read(runArguments, output.synthetic);
}

} // namespace korva::jobs

/*
 * Reads the command line in one pass and then judges it as a whole. The loop takes the program's
 * own options and leaves each word it does not know, in order, in job.runArguments for the parser
 * of BatchOptions. The checks that follow go from help through the mode to the window, folder and
 * options of a single job, so a bad command line is refused before any login. With --jobs the
 * settings come from the job file, which is not opened here.
 */
#include "jobs/JobsOptions.h"

#include "jobs/DateWindow.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

namespace korva::jobs {

namespace {

using batch::InvalidOption;

// Moves i onto the value, so the caller's loop goes on behind it. The next word is taken whatever
// it looks like: in "--folder --check" the folder is "--check".
QString valueOf(const QStringList &args, qsizetype &i, const QString &option)
{
    if (i + 1 >= args.size())
        throw InvalidOption(QStringLiteral("%1 needs a value").arg(option));
    return args.at(++i);
}

} // namespace

JobsOptions JobsOptions::parse(const QStringList &arguments)
{
    // Tests the shape only, to tell a second date from the next option. 99/99/2024 matches too;
    // whether the date exists is left to DateWindow::parse.
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    JobsOptions o;
    bool windowGiven = false;
    // The folder has a default value, so only a flag can tell whether the option was given.
    bool folderGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &opt = arguments.at(i);
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            // The loop goes on after this, so an error in a later word is reported instead of the
            // help: "--help --folder" ends with "--folder needs a value".
            o.help = true;
        } else if (opt == QLatin1String("--each-load-list")) {
            // Each of the two modes refuses only the other one, so the same option may be
            // repeated; of several --jobs the last file counts.
            if (o.mode == Mode::Jobs)
                throw InvalidOption(QStringLiteral("give --each-load-list or --jobs, not both"));
            o.mode = Mode::EachLoadList;
        } else if (opt == QLatin1String("--jobs")) {
            if (o.mode == Mode::EachLoadList)
                throw InvalidOption(QStringLiteral("give --each-load-list or --jobs, not both"));
            o.mode = Mode::Jobs;
            o.jobFile = valueOf(arguments, i, opt);
        } else if (opt == QLatin1String("--check")) {
            o.checkOnly = true;
        } else if (opt == QLatin1String("--window")) {
            o.job.windowWords = {valueOf(arguments, i, opt)};
            // "--window 01/03/2024 31/03/2024" stores two words; "--window today --user U" stores
            // one and leaves --user to the loop. A repeated --window replaces the earlier words,
            // since the line above assigns a new list.
            if (i + 1 < arguments.size() && date.match(arguments.at(i + 1)).hasMatch())
                o.job.windowWords << arguments.at(++i);
            windowGiven = true;
        } else if (opt == QLatin1String("--reports")) {
            o.job.outputs = JobSettings::readOutputs(valueOf(arguments, i, opt));
        } else if (opt == QLatin1String("--folder")) {
            o.job.folder = valueOf(arguments, i, opt);
            folderGiven = true;
        } else if (opt == QLatin1String("--pattern")) {
            // A bad pattern arrives as std::invalid_argument. It is turned into InvalidOption
            // because that is the one type main catches around parse; another would end the
            // program without the exit code 3.
            try {
                o.job.pattern = FileNamePattern(valueOf(arguments, i, opt));
            } catch (const std::invalid_argument &error) {
                throw InvalidOption(QString::fromUtf8(error.what()));
            }
        } else if (opt == QLatin1String("--quiet-if-empty")) {
            o.job.quietIfEmpty = true;
        } else {
            // korva-expedicao's own options, read by its reader below.
            o.job.runArguments << opt;
        }
    }
    // Comes before the checks below, so that --help needs neither a mode nor a window.
    if (o.help)
        return o;
    if (o.mode == Mode::None)
        throw InvalidOption(QStringLiteral("give --each-load-list or --jobs FILE (see --help)"));
    if (o.mode == Mode::Jobs) {
        // Unknown words ended up in runArguments, so a mistyped option next to --jobs is refused
        // here as well.
        if (!o.job.runArguments.isEmpty() || windowGiven || folderGiven)
            throw InvalidOption(QStringLiteral(
                "--jobs takes everything from the job file; only --check may go with it"));
        return o;
    }
    // From here on the mode is EachLoadList, as the other two have thrown or returned.
    if (o.checkOnly)
        throw InvalidOption(QStringLiteral("--check goes with --jobs FILE"));
    if (!windowGiven)
        throw InvalidOption(QStringLiteral("--each-load-list needs --window"));
    try {
        // Made only for its exception. The words themselves are kept, and runJobs parses them
        // again when the job is run.
        DateWindow::parse(o.job.windowWords, QDate::currentDate());
    } catch (const std::invalid_argument &error) {
        throw InvalidOption(QStringLiteral("--window: %1").arg(QString::fromUtf8(error.what())));
    }
    if (!QFileInfo(o.job.folder).isDir())
        throw InvalidOption(
            QStringLiteral("--folder: %1 is not an existing folder").arg(o.job.folder));
    // Besides checking the options for each report, this fills job.login, which JobRunner needs
    // for the login; for a job given by options it happens nowhere else in parse.
    o.job.check();
    return o;
}

// The exit codes and defaults are written out by hand here: a change to exitCode or main, or to
// the defaults in JobSettings, has to be repeated in this text.
QString JobsOptions::helpText()
{
    return QStringLiteral(
        "Usage: korva-jobs --each-load-list --window today|yesterday|this-month|last-month|D1 "
        "[D2]\n"
        "                  --db FILE|URI --user U [--password-file F] [--role-password-file F]\n"
        "                  [--company N] [--language 1|2|3] [filters] [choices]\n"
        "                  [--reports LIST] [--folder DIR] [--pattern P] [--quiet-if-empty]\n"
        "       korva-jobs --jobs FILE [--check]\n"
        "\n"
        "Writes the dispatch report once for every load list of the company dated in the\n"
        "window that the user may see, one file per load list and report, without any\n"
        "window; or runs every job of a job file, each under its own user, and mails the\n"
        "files.\n"
        "\n"
        "  --each-load-list        one job given by the options below\n"
        "  --window W              today, yesterday, this-month, last-month, a date\n"
        "                          dd/mm/yyyy or two dates (the load lists' dates)\n"
        "  --reports LIST          \"TYPE FORMAT\" separated by commas, TYPE analytic or\n"
        "                          synthetic, FORMAT pdf or xlsx (default \"analytic pdf\")\n"
        "  --folder DIR            where the files go (default the current folder)\n"
        "  --pattern P             file names; fields {load_list} {date} (yyyy-mm-dd)\n"
        "                          {company} {type} (analitico|sintetico) {ext} (pdf|xlsx);\n"
        "                          default romaneio-{load_list}-{date}-{type}.{ext}\n"
        "  --quiet-if-empty        exit 0, not 2, when there is nothing to write\n"
        "  --jobs FILE             run the jobs of FILE (see jobs/README.md)\n"
        "  --check                 with --jobs: check FILE and run nothing\n"
        "\n"
        "Login, filters and report choices are those of korva-expedicao (see its --help),\n"
        "except its outputs and --synthetic: --reports chooses the reports. Each file is\n"
        "written as korva-expedicao writes one (complete or not at all) and gets a line\n"
        "\"FILE: N pages|rows (load list L, DATE)\"; a total line ends each job.\n"
        "\n"
        "Exit codes: 0 done; 1 a login, a listing or a report failed (the other files are\n"
        "written); 2 nothing to write in any job (0 with --quiet-if-empty or\n"
        "quiet_if_empty = yes); 3 bad command line or job file (line and reason on stderr,\n"
        "nothing runs); 4 every report written but a message not sent.\n");
}

} // namespace korva::jobs

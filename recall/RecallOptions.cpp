/*
 * Turns the command line into one RecallOptions object, or stops at the first argument it cannot
 * accept. Arguments walks the list from left to right, and a table maps each option to a function
 * that pulls as many values as that option takes, which keeps the reading in step. Rules that
 * involve several options wait until the loop has ended, when the direction of the trace is
 * settled too. Whether a date range is in order is not examined here but in RecallRun::check().
 */
#include "recall/RecallOptions.h"

#include <functional>
#include <map>

namespace korva::recall {

namespace {

using Direction = RecallFilters::Direction;

// Reads the values of one option after another.
class Arguments
{
public:
    explicit Arguments(const QStringList &list) : m_list(list) {}
    bool atEnd() const { return m_next >= m_list.size(); }
    // Moves past the argument it returns. The caller must have tested atEnd() first, as text() and
    // the loop in parse() do.
    QString next() { return m_list.at(m_next++); }

    QString text(const QString &option)
    {
        if (atEnd())
            throw InvalidRecallOption(QStringLiteral("%1 needs a value").arg(option));
        return next();
    }
    // A whole number of at most digits decimal digits (its column's size).
    double number(const QString &option, int digits)
    {
        const QString value = text(option);
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // The length test counts characters, so leading zeros use up digits: with a limit of 4,
        // 0012 is read as 12 and 00012 is refused.
        if (!ok || n < 0 || value.size() > digits)
            throw InvalidRecallOption(
                QStringLiteral("%1: \"%2\" is not a whole number of at most %3 digits")
                    .arg(option, value)
                    .arg(digits));
        // The callers ask for at most 10 digits, far below 2^53, so the double holds the number
        // exactly.
        return double(n);
    }
    // Takes the next value as a day that exists in the calendar: 05/03/2026 is 5 March, while
    // 31/02/2026 is refused.
    QDate day(const QString &option)
    {
        const QString value = text(option);
        const QDate d = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw InvalidRecallOption(
                QStringLiteral("%1: \"%2\" is not a date dd/mm/yyyy").arg(option, value));
        return d;
    }

private:
    QStringList m_list;
    // Index 0 is the program name, so reading starts at 1; an empty list counts as finished at
    // once.
    qsizetype m_next = 1;
};

} // namespace

// The text is kept twice: as a standard string for what() and as the QString that message()
// returns.
InvalidRecallOption::InvalidRecallOption(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

RecallOptions RecallOptions::parse(const QStringList &arguments)
{
    RecallOptions o;
    RecallFilters &f = o.filters;
    Arguments in(arguments);
    // These record which kinds of start were seen. --box sets neither, so it can join a trace of
    // either direction.
    bool forwardStart = false;
    bool backwardStart = false;
    bool backwardAsked = false;
    // Shared by the output options. A second output is refused, even a repeat of the same one,
    // before its value is read. Explain takes no value, so the argument after it is read as the
    // next option.
    const auto output = [&](Output kind, const QString &option) {
        if (o.output != Output::None)
            throw InvalidRecallOption(
                QStringLiteral("give only one of --pdf, --xlsx, --csv and --explain"));
        o.output = kind;
        if (kind != Output::Explain) {
            o.file = in.text(option);
            if (o.file.isEmpty())
                throw InvalidRecallOption(QStringLiteral("%1 needs a file name").arg(option));
        }
    };
    // Each option and what it does with its values.
    const std::map<QString, std::function<void(const QString &)>> options = {
        {"--db", [&](const QString &opt) { o.databaseFile = in.text(opt); }},
        {"--user", [&](const QString &opt) { o.user = in.text(opt); }},
        {"--password-file", [&](const QString &opt) { o.passwordFile = in.text(opt); }},
        {"--role-password-file", [&](const QString &opt) { o.rolePasswordFile = in.text(opt); }},
        {"--company", [&](const QString &opt) { o.company = int(in.number(opt, 4)); }},
        {"--language",
         [&](const QString &opt) {
             // One digit still lets 0 and 4 to 9 through, hence the range test that follows.
             o.language = int(in.number(opt, 1));
             if (o.language < 1 || o.language > 3)
                 throw InvalidRecallOption(QStringLiteral("--language takes 1, 2 or 3"));
         }},
        {"--lot",
         [&](const QString &opt) {
             // The number must be read before the day, because that is their order on the command
             // line: --lot 12 05/03/2026.
             f.slaughterLot = forwardStart = true;
             f.slaughterLotNumber = in.number(opt, 8);
             f.slaughterDate = in.day(opt);
         }},
        {"--carcass",
         [&](const QString &opt) {
             f.carcass = forwardStart = true;
             f.carcassId = in.number(opt, 10);
         }},
        {"--production-order",
         [&](const QString &opt) {
             f.productionOrder = forwardStart = true;
             f.productionOrderNumber = in.number(opt, 10);
         }},
        {"--traceability",
         [&](const QString &opt) {
             f.traceabilityCode = forwardStart = true;
             f.traceabilityText = in.text(opt);
         }},
        {"--product",
         [&](const QString &opt) {
             // Takes three values in this order. The two days are not compared here;
             // RecallRun::check() stops a reversed range.
             f.product = forwardStart = true;
             f.productCode = in.number(opt, 8);
             f.productionFrom = in.day(opt);
             f.productionTo = in.day(opt);
         }},
        {"--client",
         [&](const QString &opt) {
             f.client = backwardStart = true;
             f.clientCode = in.number(opt, 8);
             f.dispatchFrom = in.day(opt);
             f.dispatchTo = in.day(opt);
         }},
        {"--invoice",
         [&](const QString &opt) {
             f.invoice = backwardStart = true;
             f.invoiceNumber = in.number(opt, 9);
         }},
        {"--series", [&](const QString &opt) { f.invoiceSeries = in.text(opt); }},
        {"--load-list",
         [&](const QString &opt) {
             f.loadList = backwardStart = true;
             f.loadListNumber = in.number(opt, 10);
         }},
        {"--box",
         [&](const QString &opt) {
             f.box = true;
             f.boxNumber = in.text(opt);
         }},
        {"--backward", [&](const QString &) { backwardAsked = true; }},
        {"--pdf", [&](const QString &opt) { output(Output::Pdf, opt); }},
        {"--xlsx", [&](const QString &opt) { output(Output::Xlsx, opt); }},
        {"--csv", [&](const QString &opt) { output(Output::Csv, opt); }},
        {"--explain", [&](const QString &opt) { output(Output::Explain, opt); }},
        {"--help", [&](const QString &) { o.help = true; }},
        {"-h", [&](const QString &) { o.help = true; }},
    };
    // Each handler consumes its own values, so next() lands on an option name again: --client 5
    // 01/03/2026 31/03/2026 uses up four arguments in one turn. A start given twice keeps its last
    // values.
    while (!in.atEnd()) {
        const QString option = in.next();
        const auto found = options.find(option);
        if (found == options.end())
            throw InvalidRecallOption(QStringLiteral("unknown option %1 (see --help)").arg(option));
        found->second(option);
    }
    // Help skips the checks below, so it needs neither login nor output. An unknown option or a
    // bad value on the same line has already thrown by now.
    if (o.help)
        return o;
    if (forwardStart && (backwardStart || backwardAsked))
        throw InvalidRecallOption(QStringLiteral(
            "--lot, --carcass, --production-order, --traceability and --product trace forward; "
            "--client, --invoice, --load-list and --backward trace backward: give one direction"));
    // Tested after the loop, so --series may also stand before --invoice.
    if (!f.invoice && !f.invoiceSeries.isEmpty())
        throw InvalidRecallOption(QStringLiteral("--series goes with --invoice"));
    // A command line without any start also ends up Forward; RecallRun::check() then reports the
    // missing start.
    f.direction = backwardStart || backwardAsked ? Direction::Backward : Direction::Forward;
    // The run reads its company from the filters, so the number is copied there, the default 1
    // included.
    f.company = o.company;
    if (o.databaseFile.isEmpty() || o.user.isEmpty())
        throw InvalidRecallOption(QStringLiteral("--db and --user are required (see --help)"));
    if (o.output == Output::None)
        throw InvalidRecallOption(
            QStringLiteral("give one of --pdf FILE, --xlsx FILE, --csv FILE or --explain"));
    return o;
}

// One literal, independent of the table in parse(): a new option or a changed list of values has
// to be edited in both places.
QString RecallOptions::helpText()
{
    return QStringLiteral(
        "Usage: korva-rastreio --db FILE|URI --user U [--password-file F]\n"
        "                      [--role-password-file F] [--company N]\n"
        "                      [--language 1|2|3] START... OUTPUT\n"
        "\n"
        "Traces what left the plant without any window: forward, from a slaughter lot\n"
        "(or carcass, production order, code, box, product) to every client that\n"
        "received a box made from it; backward, from a client (or invoice, load list,\n"
        "box) to the slaughter lots and carcasses its boxes came from. Every start\n"
        "given must hold. Only the company's orders the user may see are traced.\n"
        "\n"
        "Login: as korva-expedicao (--db, --user, --password-file, --role-password-file,\n"
        "--company N default 1, --language).\n"
        "\n"
        "Forward starts (dates dd/mm/yyyy):\n"
        "  --lot N DATE            slaughter lot number and its slaughter day\n"
        "  --carcass N             carcass record (ID_REGISTRO_ABATE)\n"
        "  --production-order N    production order\n"
        "  --traceability CODE     traceability code of the production order item\n"
        "  --product N D1 D2       product code, produced from D1 to D2\n"
        "Backward starts:\n"
        "  --client N D1 D2        client, on load lists dated from D1 to D2\n"
        "  --invoice N [--series S]  invoice number (and series)\n"
        "  --load-list N           load list\n"
        "Both:\n"
        "  --box TEXT              box number (forward unless --backward is given)\n"
        "\n"
        "Output, exactly one:\n"
        "  --pdf FILE              the trace report as printed; prints the file and pages\n"
        "  --xlsx FILE, --csv FILE forward: the regulator's file, one row per product\n"
        "                          line per consignment; backward: the lots reached.\n"
        "                          CSV is RFC 4180 in UTF-8. Prints the file and rows.\n"
        "  --explain               the trace statement, \"--\", the binds NAME=VALUE in\n"
        "                          name order, then ROWS=N\n"
        "\n"
        "Files are replaced only by a complete file. Exit codes: 0 done; 1 database or\n"
        "other error; 2 the run stopped (no start, a bad date range, a company the user\n"
        "may not see, or a trace that reaches nothing; message on stderr, no file\n"
        "written); 3 bad command line.\n");
}

} // namespace korva::recall

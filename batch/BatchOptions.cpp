/*
 * Turns the command line of the windowless report run into a BatchOptions, or throws InvalidOption
 * at the first thing it cannot accept. ArgumentReader walks the words from left to right; parse()
 * recognises an option and takes its values from the same reader, so values must directly follow
 * their option. A filter option both switches its filter on and stores the value. Rules that
 * involve several options wait until all words are read, so the order of the options does not
 * matter.
 */
#include "batch/BatchOptions.h"

#include "app/ProgramStart.h"

namespace korva::batch {

namespace {

// The titles used when --title is absent; parse() picks one by the final report type.
const QString kAnalyticTitle = QStringLiteral("Conferência de Expedição - Analítico");
const QString kSyntheticTitle = QStringLiteral("Conferência de Expedição - Sintético");

// Decimal digits of the database columns the codes are compared with.
constexpr int kCompanyDigits = 4;          // CODIGO_EMPRESA NUMBER(4)
// --region may carry either of these two codes, so one limit is enough only while both columns
// have the same width.
constexpr int kRegionDigits = 6;           // SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA NUMBER(6)
constexpr int kLoadListDigits = 10;        // SEQUENCIAL_ROMANEIO NUMBER(10)
constexpr int kOrderDigits = 10;           // SEQUENCIAL_PEDIDO NUMBER(10)
constexpr int kAgentDigits = 6;            // CODIGO_REPRESENTANTE NUMBER(6)
constexpr int kCustomerDigits = 8;         // CODIGO_CLIENTE NUMBER(8)
constexpr int kProductDigits = 8;          // CODIGO_PRODUTO NUMBER(8)
constexpr int kProductionOrderDigits = 10; // ID_TABELA_PCP NUMBER(10)
// sEdit2 holds the last three characters of a box number.
constexpr int kPlantUnitMaxLength = 3;

// Hands out the words one after the other. The position only moves forward, so the calls must come
// in the order in which the values are typed.
class ArgumentReader
{
public:
    // Index 0 is the program's own name. An empty list counts as done at once, since 1 >= 0.
    explicit ArgumentReader(const QStringList &arguments) : m_args(arguments), m_pos(1) {}
    bool done() const { return m_pos >= m_args.size(); }
    // Must not be called once done() is true: at() requires an index inside the list.
    QString take() { return m_args.at(m_pos++); }
    // Takes the next word whatever it looks like. The "-" of --password-file therefore arrives as
    // a value, and so does "-5", which code() then refuses by its range.
    QString value(const QString &option)
    {
        if (done())
            throw InvalidOption(QStringLiteral("%1 needs a value").arg(option));
        return take();
    }
    // A whole number from 0 to the largest the database column of digits
    // decimal digits holds.
    double code(const QString &option, int digits)
    {
        const QString text = value(option);
        bool ok = false;
        // Fails for an empty text, for "12a" and for a number beyond 64 bits, so all of these are
        // reported as not being a whole number.
        const qlonglong number = text.toLongLong(&ok);
        if (!ok)
            throw InvalidOption(
                QStringLiteral("%1: \"%2\" is not a whole number").arg(option, text));
        // Ten to the power of digits, less one: 4 digits give 10000 - 1 = 9999. Ten digits exceed
        // a 32-bit integer, hence the wider type.
        qlonglong largest = 1;
        for (int i = 0; i < digits; ++i)
            largest *= 10;
        --largest;
        // A company of 10000 stops here, as does -1, which the conversion above accepts.
        if (number < 0 || number > largest)
            throw InvalidOption(
                QStringLiteral("%1: %2 is out of range (0 to %3)").arg(option, text).arg(largest));
        // The conversion is exact: the largest code, 9999999999, is far below 2^53, up to which a
        // double holds every whole number.
        return double(number);
    }
    QString file(const QString &option)
    {
        // value() is content with an empty word, such as "" typed in a shell, so emptiness is
        // tested separately.
        const QString name = value(option);
        if (name.isEmpty())
            throw InvalidOption(QStringLiteral("%1 needs a file name").arg(option));
        return name;
    }
    QDate date(const QString &option)
    {
        const QString text = value(option);
        const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        // Catches a wrong form as well as a day that does not exist, such as 31/02/2024.
        if (!date.isValid())
            throw InvalidOption(
                QStringLiteral("%1: \"%2\" is not a date dd/mm/yyyy").arg(option, text));
        return date;
    }
    QDateTime dateTime(const QString &option)
    {
        // Date and time form a single word with a space inside, so a shell user has to quote each
        // moment.
        const QString text = value(option);
        const QDateTime moment = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!moment.isValid())
            throw InvalidOption(QStringLiteral("%1: \"%2\" is not a moment \"dd/mm/yyyy HH:MM:SS\"")
                                    .arg(option, text));
        return moment;
    }

private:
    QStringList m_args;
    qsizetype m_pos;
};

// Records the chosen output. None means that nothing was chosen yet, so a second output option is
// refused even when it repeats the first.
void setOutput(BatchOptions &o, BatchOptions::Output output)
{
    if (o.output != BatchOptions::Output::None)
        throw InvalidOption(QStringLiteral("give only one of --pdf, --xlsx and --explain"));
    o.output = output;
}

} // namespace

// The message is kept twice: as UTF-8 bytes for what() and as a QString, which needs no conversion
// back.
InvalidOption::InvalidOption(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

// Expects the full argument list, program name included. A filter option given twice keeps its
// last value. On an exception no partly filled options reach the caller.
BatchOptions BatchOptions::parse(const QStringList &arguments)
{
    using dispatch::DispatchFilters;
    BatchOptions o;
    // A reference, so everything set through f is part of the returned o.
    DispatchFilters &f = o.filters;
    f.loadList = false; // every filter row starts unchecked
    ArgumentReader in(arguments);
    while (!in.done()) {
        const QString opt = in.take();
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            // Reading goes on after --help, so a wrong option behind it is still reported.
            o.help = true;
        } else if (opt == QLatin1String("--db")) {
            o.databaseFile = in.value(opt);
        } else if (opt == QLatin1String("--user")) {
            o.user = in.value(opt);
        } else if (opt == QLatin1String("--password-file")) {
            o.passwordFile = in.value(opt);
        } else if (opt == QLatin1String("--role-password-file")) {
            o.rolePasswordFile = in.value(opt);
        } else if (opt == QLatin1String("--company")) {
            // The cast cannot overflow, as code() lets at most 9999 through for four digits.
            o.company = int(in.code(opt, kCompanyDigits));
        } else if (opt == QLatin1String("--language")) {
            const QString language = in.value(opt);
            // Compares the text and not a number, so "01" is refused and the toInt() below cannot
            // fail.
            if (language != QLatin1String("1") && language != QLatin1String("2") &&
                language != QLatin1String("3"))
                throw InvalidOption(QStringLiteral("--language takes 1, 2 or 3"));
            o.language = language.toInt();
        } else if (opt == QLatin1String("--region")) {
            f.region = true;
            f.regionCode = in.code(opt, kRegionDigits);
        } else if (opt == QLatin1String("--load-list")) {
            f.loadList = true;
            f.loadListNumber = in.code(opt, kLoadListDigits);
        } else if (opt == QLatin1String("--order")) {
            f.order = true;
            f.orderNumber = in.code(opt, kOrderDigits);
        } else if (opt == QLatin1String("--agent")) {
            f.agent = true;
            f.agentCode = in.code(opt, kAgentDigits);
        } else if (opt == QLatin1String("--client")) {
            f.customer = true;
            f.customerCode = in.code(opt, kCustomerDigits);
        } else if (opt == QLatin1String("--product")) {
            f.product = true;
            f.productCode = in.code(opt, kProductDigits);
        } else if (opt == QLatin1String("--lines")) {
            f.productLines = true;
            // Kept as typed: neither the list of lines nor the box number below is checked here.
            f.lineCodesText = in.value(opt);
        } else if (opt == QLatin1String("--box")) {
            f.box = true;
            f.boxNumberText = in.value(opt);
        } else if (opt == QLatin1String("--unit")) {
            // A character outside Unicode's basic plane takes two units in a QString but one in
            // UCS-4, so three such characters count as 3 and not as 6.
            f.plantUnit = true;
            f.plantUnitText = in.value(opt);
            // Characters as the clerk counts them, not UTF-16 units.
            if (f.plantUnitText.toUcs4().size() > kPlantUnitMaxLength)
                throw InvalidOption(
                    QStringLiteral("--unit takes at most %1 characters").arg(kPlantUnitMaxLength));
        } else if (opt == QLatin1String("--production-order")) {
            f.productionOrder = true;
            f.productionOrderNumber = in.code(opt, kProductionOrderDigits);
            // The text is rebuilt from the number, so that both fields agree: "007" becomes "7".
            f.productionOrderText = QString::number(qlonglong(f.productionOrderNumber));
        } else if (opt == QLatin1String("--production")) {
            f.production = true;
            // Two separate statements fix the reading order: the first date typed is the start,
            // the second the end. With the second one missing, value() reports that the option
            // needs a value. The two dates are not compared with each other here.
            f.productionFrom = in.date(opt);
            f.productionTo = in.date(opt);
        } else if (opt == QLatin1String("--packing")) {
            f.packing = true;
            f.packingFrom = in.date(opt);
            f.packingTo = in.date(opt);
        } else if (opt == QLatin1String("--movement")) {
            f.movement = true;
            // Takes two words like the date ranges, each holding a date and a time of day.
            f.movementFrom = in.dateTime(opt);
            f.movementTo = in.dateTime(opt);
        } else if (opt == QLatin1String("--billing")) {
            f.billing = true;
            f.billingFrom = in.date(opt);
            f.billingTo = in.date(opt);
        } else if (opt == QLatin1String("--synthetic")) {
            f.type = DispatchFilters::ReportType::Synthetic;
        } else if (opt == QLatin1String("--break")) {
            // Only the exact lower-case words match; "Line" is refused.
            const QString value = in.value(opt);
            if (value == QLatin1String("line"))
                f.breakBy = DispatchFilters::Break::Line;
            else if (value == QLatin1String("order"))
                f.breakBy = DispatchFilters::Break::Order;
            else
                throw InvalidOption(QStringLiteral("--break takes line or order"));
        } else if (opt == QLatin1String("--traceability")) {
            f.traceability = true;
        } else if (opt == QLatin1String("--remarks")) {
            f.remarks = true;
        } else if (opt == QLatin1String("--title")) {
            f.title = in.value(opt);
            // Remembered apart from the text, so that an empty title given on purpose is not
            // replaced by a default.
            o.titleGiven = true;
        } else if (opt == QLatin1String("--production-date-caption")) {
            f.dateCaption = DispatchFilters::DateCaption::ProductionDate;
        } else if (opt == QLatin1String("--pdf")) {
            // Comes before the file name is read, so a second output option is reported as such
            // even when its file name is missing.
            setOutput(o, Output::Pdf);
            o.file = in.file(opt);
        } else if (opt == QLatin1String("--xlsx")) {
            setOutput(o, Output::Xlsx);
            o.file = in.file(opt);
        } else if (opt == QLatin1String("--explain")) {
            // Takes no file name, as this output does not go to a named file.
            setOutput(o, Output::Explain);
        } else {
            // A stray value ends here too: in "--order 5 6" the 6 is read as an option.
            throw InvalidOption(QStringLiteral("unknown option %1 (see --help)").arg(opt));
        }
    }
    // Copied after the loop, because --company may stand before or after the filters.
    f.company = o.company;
    // The form never lets these meet: the synthetic report clears the box
    // filter, and a production order locks the report to the analytic one.
    if (f.synthetic() && f.box)
        throw InvalidOption(QStringLiteral(
            "--box cannot be used with --synthetic: the synthetic report has no box filter"));
    // Testing after the loop catches the pair in either order, whichever option was typed first.
    if (f.synthetic() && f.productionOrder)
        throw InvalidOption(
            QStringLiteral("--production-order cannot be used with --synthetic: a production "
                           "order always prints the analytic report"));
    // The default depends on the report type, which is settled only now.
    if (!o.titleGiven)
        f.title = f.synthetic() ? kSyntheticTitle : kAnalyticTitle;
    // Leaves before the checks for login and output, so --help works alone. The checks of combined
    // options above have already run.
    if (o.help)
        return o;
    // An empty value counts as missing, so --user "" is refused as well.
    if (o.databaseFile.isEmpty() || o.user.isEmpty())
        throw InvalidOption(QStringLiteral("--db and --user are required (see --help)"));
    // The output is written by its bytes; the inputs are opened by name.
    const QList<QPair<QString, QString>> inputs{
        {QStringLiteral("--db"), o.databaseFile},
        {QStringLiteral("--password-file"), o.passwordFile},
        {QStringLiteral("--role-password-file"), o.rolePasswordFile}};
    // The option's name travels with its value, so that the message can say which input was
    // refused. An option left out is checked with whatever its field holds by default.
    for (const auto &input : inputs) {
        if (!app::ProgramStart::firstRawName({input.second}).isEmpty())
            throw InvalidOption(app::ProgramStart::rawNameMessage(input.first, input.second));
    }
    // Tested last, so a missing login is reported before a missing output.
    if (o.output == Output::None)
        throw InvalidOption(QStringLiteral("give one of --pdf FILE, --xlsx FILE or --explain"));
    return o;
}

// Joins the usage text with the exit code section, which exitCodeHelp() makes from the program's
// name and the lines passed to it. Options, limits and defaults appear here as plain words, so a
// change in parse() or in the digit constants has to be carried over by hand. Lines of the exit
// code list that begin with three spaces continue the one before.
QString BatchOptions::helpText()
{
    return QStringLiteral(
               "Usage: korva-expedicao --db FILE|URI --user U [--password-file F]\n"
               "                       [--role-password-file F] [--company N]\n"
               "                       [--language 1|2|3] [filters] [choices] OUTPUT\n"
               "\n"
               "Writes the dispatch report without any window.\n"
               "\n"
               "Login:\n"
               "  --db FILE|URI           the host database: a file, or a PostgreSQL server\n"
               "                          database postgresql://[user@]host[:port]/dbname or\n"
               "                          postgresql:///dbname?host=/socket/folder (never with\n"
               "                          a password in it)\n"
               "  --user U                database user\n"
               "  --password-file F       file holding the password (a \"password=\" line or the\n"
               "                          first line); - reads standard input. Without it the\n"
               "                          password is asked on the terminal without echo.\n"
               "  --role-password-file F  file holding the password of the role KORVA_USER (a\n"
               "                          \"role_password=\" line or the first line), enabled at\n"
               "                          login; default: the role_password= line of the\n"
               "                          password file. Needed on a server database.\n"
               "  --company N             company of the run (default 1); one the user may see\n"
               "  --language 1|2|3        session language (default 1)\n"
               "\n"
               "Filters (each one checks its row of the filter panel; dates dd/mm/yyyy):\n"
               "  --region N              sales region or team code, by the company's mode\n"
               "  --load-list N           load list\n"
               "  --order N               order\n"
               "  --agent N               agent\n"
               "  --client N              client\n"
               "  --product N             product\n"
               "  --lines 3,12,40         product lines\n"
               "  --box TEXT              box number (analytic only)\n"
               "  --unit TEXT             plant unit: the last 3 characters of the box number\n"
               "  --production-order N    production order (analytic only)\n"
               "  --production D1 D2      production dates\n"
               "  --packing D1 D2         packing (label) dates\n"
               "  --movement \"D1 HH:MM:SS\" \"D2 HH:MM:SS\"  movement moments\n"
               "  --billing D1 D2         billing dates\n"
               "\n"
               "Report choices:\n"
               "  --synthetic             synthetic report (default analytic)\n"
               "  --break line|order      break of the synthetic report (default line)\n"
               "  --traceability          traceability column instead of expiry\n"
               "  --remarks               print the orders' remarks\n"
               "  --title TEXT            title printed on the report\n"
               "  --production-date-caption  caption \"Data Produção\" for the production column\n"
               "\n"
               "Output, exactly one:\n"
               "  --pdf FILE              the report as printed; prints the file and its pages\n"
               "  --xlsx FILE             the report's rows as a spreadsheet; prints the file and "
               "rows\n"
               "  --explain               the composed statement, a line \"--\", the binds as\n"
               "                          NAME=VALUE in name order, then ROWS=N\n"
               "\n"
               "Codes are whole numbers within the size of their database column. Files are\n"
               "written under a temporary name in the same folder, synced to disk and renamed\n"
               "over the target only when complete, keeping its permissions: a failure or a\n"
               "signal leaves the old file as it was and no temporary file behind. A target\n"
               "that is not a regular file (a FIFO, /dev/stdout) is written in place, and\n"
               "/dev/stdout, /dev/stderr and /dev/fd/N write to the open descriptor (\">>\"\n"
               "appends). The database, its journal files and the password files are never\n"
               "written over. File names are taken byte for byte.\n"
               "\n") +
           app::ProgramStart::exitCodeHelp(
               QStringLiteral("korva-expedicao"),
               {QStringLiteral("1: the login, the database or writing the file failed (the"),
                QStringLiteral("   old file stays as it was)"),
                QStringLiteral("2: the run's checks stopped it, the result is empty or the"),
                QStringLiteral("   user may not see the company (no file is written)"),
                QStringLiteral("3: an unknown option or a wrong value; an output that is the"),
                QStringLiteral("   database or a password file")});
}

} // namespace korva::batch

// Spreadsheet export benchmark (not a test): rows of 12 columns (4 floats,
// 2 integers, 2 date-times, 4 texts) written to .xlsx through the native
// export's writer (SpreadsheetWriter::writeTable over a table cursor), beside
// a bare libxlsxwriter loop that writes the same cells and nothing else.
// Every case runs in a child process of its own, so each peak memory figure
// is that case's alone. Prints time (best of 3), peak memory and file size
// at 10,000 and 100,000 rows (or the row counts given) and the time ratio.
//
// Usage: bench_xlsx [rows...]

#include "report/SpreadsheetWriter.h"
#include "report/TableCursor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace korva::report;

namespace {

// Computes each cell from its row and column, so the export writer and the bare loop produce the
// same data without storing any. For each row count, main() has bestOf3() start three child
// processes per writer; a child writes the workbook, measures itself and sends a Result back
// through a pipe. Column positions tie the parts together: the names, kindOf() and the value
// functions all assume floats in 0 to 3, integers in 4 and 5, date-times in 6 and 7 and texts
// after that.
constexpr int Columns = 12;
const char *const Names[Columns] = {"PESO_LIQUIDO", "PESO_BRUTO", "TARA", "VALOR",
                                    "CODIGO",       "CAIXAS",     "DATA", "VALIDADE",
                                    "PRODUTO",      "CLIENTE",    "LOTE", "OBSERVACAO"};

// The same cell values for both writers, computed from the row number.
double floatOf(int row, int column)
{
    return row * 1.25 + column;
}
qint64 integerOf(int row, int column)
{
    // Widened before multiplying, so the product cannot overflow an int.
    return qint64(row) * 7 + column;
}
lxw_datetime dateOf(int row, int column)
{
    // The day stays between 1 and 28, so the date is valid in every month. Row 30 in column 6
    // gives 3 January 2026, 06:30.
    return {2026, 1 + (row + column) % 12, 1 + row % 28, row % 24, row % 60, 0};
}
// Row and column are both in the text, so no two text cells are alike and neither writer gains
// from repeated strings.
void textOf(int row, int column, char *buffer, size_t size)
{
    snprintf(buffer, size, "Texto %d da coluna %d", row, column);
}

FieldKind kindOf(int column)
{
    if (column < 4)
        return FieldKind::Float;
    if (column < 6)
        return FieldKind::Integer32;
    if (column < 8)
        return FieldKind::DateTime;
    return FieldKind::Other;
}

// Generated rows as the export reads a query.
class GeneratedRows : public TableCursor
{
public:
    explicit GeneratedRows(int rows) : m_rows(rows) {}
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rows; }
    // Lookup by name finds nothing; the columns are reached by position only.
    int fieldIndex(const QString &) const override { return -1; }
    QVariant value(int field) const override
    {
        switch (kindOf(field)) {
        case FieldKind::Float:
            return floatOf(m_row, field);
        case FieldKind::Integer32:
            return integerOf(m_row, field);
        case FieldKind::DateTime: {
            const lxw_datetime d = dateOf(m_row, field);
            // UTC: no time-zone look-up in the data source itself.
            return QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.min), Qt::UTC);
        }
        default:
            return text(field);
        }
    }
    bool isDateTimeField(int field) const override { return kindOf(field) == FieldKind::DateTime; }
    int fieldCount() const override { return Columns; }
    QString displayName(int field) const override { return QString::fromLatin1(Names[field]); }
    FieldKind fieldKind(int field) const override { return kindOf(field); }
    // Builds the text pattern for any column without checking its kind; value() calls it for the
    // text columns.
    QString text(int field) const override
    {
        char buffer[64];
        textOf(m_row, field, buffer, sizeof buffer);
        return QString::fromLatin1(buffer);
    }
    int rowCount() const override { return m_rows; }

private:
    int m_rows;
    int m_row = 0;
};

void writeThroughExport(const QString &path, int rows)
{
    GeneratedRows cursor(rows);
    // The callback does nothing, so it adds no work of its own to the measured time.
    SpreadsheetWriter::writeTable(cursor, path, 0, [](int) {});
}

void writeBare(const QString &path, int rows)
{
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter keeps only the current row in memory, so cells have to be written
    // row by row, the header first. Going back to an earlier row would lose cells.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_format *dateTime = workbook_add_format(book);
    // Excel stores a date as a number; without this format the cell would show that number.
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Relatório");
    for (int c = 0; c < Columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), Names[c], nullptr);
    char buffer[64];
    for (int r = 0; r < rows; ++r) {
        // Row 0 holds the column names, so data row r goes to sheet row r + 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < Columns; ++c) {
            switch (kindOf(c)) {
            case FieldKind::Float:
                worksheet_write_number(sheet, row, lxw_col_t(c), floatOf(r, c), nullptr);
                break;
            case FieldKind::Integer32:
                worksheet_write_number(sheet, row, lxw_col_t(c), double(integerOf(r, c)), nullptr);
                break;
            case FieldKind::DateTime: {
                lxw_datetime d = dateOf(r, c);
                worksheet_write_datetime(sheet, row, lxw_col_t(c), &d, dateTime);
                break;
            }
            default:
                textOf(r, c, buffer, sizeof buffer);
                worksheet_write_string(sheet, row, lxw_col_t(c), buffer, nullptr);
            }
        }
    }
    // Assembles and writes the .xlsx file and frees the workbook, so it belongs inside the
    // measured time.
    workbook_close(book);
}

// Passed through the pipe as raw bytes, so it must stay a plain struct without pointers or Qt
// containers. All zeros stands for a case that gave no figures.
struct Result
{
    double seconds = 0;
    long peakKb = 0;
    qint64 bytes = 0;
};

// Runs one case in a child process and reads back its figures.
Result runCase(bool bare, int rows, const QString &path)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        QElapsedTimer clock;
        clock.start();
        if (bare)
            writeBare(path, rows);
        else
            writeThroughExport(path, rows);
        Result result;
        result.seconds = double(clock.nsecsElapsed()) / 1e9;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        result.peakKb = usage.ru_maxrss;
        // Read after the clock has stopped, so the file look-up is not timed.
        result.bytes = QFileInfo(path).size();
        const ssize_t written = write(channel[1], &result, sizeof result);
        // Leaves without running exit handlers or flushing stdio. With exit(), table lines still
        // buffered by the parent at the fork would be printed again by each child.
        _exit(written == ssize_t(sizeof result) ? 0 : 1);
    }
    // The parent must close its copy of the write end; otherwise read() would wait for ever if the
    // child died without writing.
    close(channel[1]);
    Result result;
    if (read(channel[0], &result, sizeof result) != ssize_t(sizeof result))
        result = {};
    close(channel[0]);
    // Collects the finished child, so no zombie remains and the next case starts alone.
    waitpid(child, nullptr, 0);
    return result;
}

Result bestOf3(bool bare, int rows, const QString &path)
{
    Result best;
    for (int i = 0; i < 3; ++i) {
        const Result r = runCase(bare, rows, path);
        if (i == 0 || r.seconds < best.seconds)
            best.seconds = r.seconds;
        best.peakKb = std::max(best.peakKb, r.peakKb);
        best.bytes = r.bytes;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(atoi(argv[i]));
    if (counts.empty())
        counts = {10000, 100000};

    QTemporaryDir dir;
    // All cases write to this one path, each replacing the file of the one before.
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    printf("%9s  %-14s %9s %12s %12s\n", "rows", "writer", "seconds", "peak KiB", "file KiB");
    double lastRatio = 0;
    for (int rows : counts) {
        const Result core = bestOf3(false, rows, path);
        const Result bare = bestOf3(true, rows, path);
        printf("%9d  %-14s %9.3f %12ld %12lld\n", rows, "export writer", core.seconds, core.peakKb,
               core.bytes / 1024);
        printf("%9d  %-14s %9.3f %12ld %12lld\n", rows, "bare loop", bare.seconds, bare.peakKb,
               bare.bytes / 1024);
        // Above 1 the export is slower than the bare loop: 1.2 s against 0.8 s gives 1.50. A bare
        // time of zero gives 0 instead of a division by zero.
        lastRatio = bare.seconds > 0 ? core.seconds / bare.seconds : 0;
        printf("%9d  time ratio export/bare: %.2f\n", rows, lastRatio);
    }
    return 0;
}

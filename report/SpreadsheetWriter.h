#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace korva::report {

class TableCursor;

// Writes the rows of a table cursor to an .xlsx file (Office Open XML),
// without any window: the report forms and the programs without windows
// share it. The cursor is rewound first and left after its last row. Rows
// are written in order in constant-memory mode, so memory does not grow
// with the number of rows. The file is replaced without asking, and only by
// a complete file (SafeFileWriter): when a step fails the old one stays.
class SpreadsheetWriter
{
public:
    // Called every few hundred rows and after the last one with the number
    // of rows written so far.
    using Progress = std::function<void(int rows)>;

    // The user's number and date settings the typed layout reads texts with.
    struct Locale
    {
        QChar decimalSeparator = QLatin1Char(',');
        QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // QDate pattern
    };

    // The table layout: worksheet "Relatório" with a header row of display
    // names and one row per record, each cell typed by its field's kind
    // (numbers, date cells, else the display text), followed by emptySheets
    // empty worksheets with the writer's default names. Throws
    // std::runtime_error when a cell or the file cannot be written, and
    // whatever the cursor throws.
    static void writeTable(TableCursor &cursor, const QString &path, int emptySheets = 0,
                           const Progress &progress = {});

    // The typed layout: one worksheet; the header row is written with the
    // first record, so no record leaves the sheet empty. Only the first
    // columnCount fields are written (0: all); a cell is a number when the
    // field's text reads as a number in the locale, else a date cell when it
    // reads as a date, else the text. Column widths only grow: to a header's
    // length + 3, to a value's length + 10. Throws std::out_of_range
    // ("List index out of bounds (N)") on reaching a field past the last
    // when columnCount exceeds the field count, std::runtime_error when a
    // cell or the file cannot be written.
    static void writeTyped(TableCursor &cursor, const QString &path, int columnCount,
                           const Locale &locale, const Progress &progress = {});

    // A whole text (blanks around allowed) as a number with the locale's
    // decimal separator: sign, digits, separator, exponent; no grouping.
    static std::optional<double> toFloat(const QString &text, QChar decimalSeparator);
    // A whole text as a date in the order and separator of the short date
    // format; day and month of 1-2 digits, the year optional (this year) and
    // of 2 digits read within 50 years of today.
    static std::optional<QDate> toDate(const QString &text, const QString &shortDateFormat);

    // The column width of a new sheet, in character units.
    static constexpr double DefaultColumnWidth = 8.43;
};

} // namespace korva::report

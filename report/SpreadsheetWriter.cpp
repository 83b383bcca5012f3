/*
 * Copies every record of a cursor into an .xlsx workbook in one of two layouts: cells typed by the
 * field's declared kind, or cells typed by how the displayed text reads in the user's locale. Both
 * open a SafeFileWriter, let an XlsxWorkbook write to its temporary path, fill rows strictly top
 * to bottom, then close the book and commit the file. An exception at any step leaves before the
 * commit, so the target keeps its old content.
 */
#include "report/SpreadsheetWriter.h"

#include "report/SafeFileWriter.h"
#include "report/TableCursor.h"
#include "report/XlsxWorkbook.h"

#include <QDateTime>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace korva::report {

namespace {

constexpr int ProgressStep = 256;

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool isDigit(QChar c)
{
    // ASCII digits only: QChar::isDigit would also accept digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits from position i on; returns how many.
int skipDigits(const QString &text, int &i)
{
    const int start = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    return i - start;
}

// Calls progress every ProgressStep rows.
void report(const SpreadsheetWriter::Progress &progress, int rows)
{
    // An empty std::function throws when called, so it is tested first.
    if (progress && rows % ProgressStep == 0)
        progress(rows);
}

} // namespace

void SpreadsheetWriter::writeTable(TableCursor &cursor, const QString &path, int emptySheets,
                                   const Progress &progress)
{
    // Declared before the book, so on an exception the book is destroyed first and the temporary
    // file it names goes last.
    SafeFileWriter file(path);
    XlsxWorkbook book(file.temporaryPath(), true);
    const int sheet = book.addWorksheet(QStringLiteral("Relatório"));
    const int fields = cursor.fieldCount();
    std::vector<FieldKind> kinds;
    // The kinds are looked up once here and reused for every record.
    kinds.reserve(size_t(fields));
    for (int k = 0; k < fields; ++k) {
        book.writeText(sheet, 0, k, cursor.displayName(k));
        kinds.push_back(cursor.fieldKind(k));
    }
    int row = 0;
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        ++row;
        for (int k = 0; k < fields; ++k) {
            const FieldKind kind = kinds[size_t(k)];
            if (kind == FieldKind::Other) {
                book.writeText(sheet, row, k, cursor.text(k));
                continue;
            }
            const QVariant value = cursor.value(k);
            if (isNull(value))
                continue; // an empty cell, not 0 or the day zero
            // withTime is set for DateTime alone, so a Date column never shows a time.
            if (kind == FieldKind::Date || kind == FieldKind::DateTime) {
                const QDateTime dateTime = value.toDateTime();
                book.writeDateTime(sheet, row, k, dateTime.date(), dateTime.time(),
                                   kind == FieldKind::DateTime);
            } else {
                book.writeNumber(sheet, row, k, value.toDouble());
            }
        }
        report(progress, row);
    }
    // Default names count the first sheet: emptySheets = 2 adds Sheet2 and Sheet3.
    for (int i = 0; i < emptySheets; ++i)
        book.addWorksheet();
    // The order matters: close() writes the workbook into the temporary file, and commit() then
    // puts that file in the target's place. Committing first would publish a file without its
    // content.
    book.close();
    file.commit();
    if (progress)
        progress(row);
}

void SpreadsheetWriter::writeTyped(TableCursor &cursor, const QString &path, int columnCount,
                                   const Locale &locale, const Progress &progress)
{
    SafeFileWriter file(path);
    XlsxWorkbook book(file.temporaryPath(), true);
    const int sheet = book.addWorksheet();
    const int fields = cursor.fieldCount();
    const int columns = columnCount != 0 ? columnCount : fields;
    // The max keeps a negative count from turning into a huge unsigned size.
    std::vector<double> widths(size_t(std::max(columns, 0)), DefaultColumnWidth);
    const auto grow = [&](int column, qsizetype length, int extra) {
        double &width = widths[size_t(column)];
        // The bare length is compared, and the extra is added only on growth. A 9-character header
        // exceeds 8.43 and sets 12; a 12-character value then changes nothing, while one of 13
        // sets 23.
        if (width < double(length)) {
            width = double(length + extra);
            book.setColumnWidth(sheet, column, width);
        }
    };
    int row = 0;
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        ++row;
        // The header goes with the first record (constant memory: the whole
        // row before the next one).
        for (int k = 0; row == 1 && k < columns; ++k) {
            // With 3 fields and columnCount 5, the first record throws for index 3. Later loops
            // over columns therefore need no check of their own, and a cursor without records
            // never throws here.
            if (k >= fields)
                throw std::out_of_range("List index out of bounds (" + std::to_string(k) + ")");
            const QString name = cursor.displayName(k);
            grow(k, name.size(), 3);
            book.writeText(sheet, 0, k, name);
        }
        for (int k = 0; k < columns; ++k) {
            const QVariant value = cursor.value(k);
            const QString text = cursor.text(k);
            if (!isNull(value))
                grow(k, text.size(), 10);
            // Numbers are tried before dates. With '.' as both decimal and date separator, "01.02"
            // becomes 1.02, while "01.02.2024" fails as a number at its second point and goes on
            // to toDate(). A null field's empty text fails both tests and leaves the cell empty.
            if (const std::optional<double> number = toFloat(text, locale.decimalSeparator)) {
                const bool numeric = value.typeId() == QMetaType::Double ||
                                     value.typeId() == QMetaType::LongLong ||
                                     value.typeId() == QMetaType::Int;
                // The field's own value is preferred because its text may be rounded for display.
                book.writeNumber(sheet, row, k, numeric ? value.toDouble() : *number);
            } else if (const std::optional<QDate> date = toDate(text, locale.shortDateFormat)) {
                // A QDateTime value keeps its time of day even when the text shows only the date.
                const QDateTime dateTime = value.typeId() == QMetaType::QDateTime
                                               ? value.toDateTime()
                                               : QDateTime(*date, QTime(0, 0));
                book.writeDateTime(sheet, row, k, dateTime, true);
            } else {
                book.writeText(sheet, row, k, text);
            }
        }
        report(progress, row);
    }
    book.close();
    file.commit();
    if (progress)
        progress(row);
}

std::optional<double> SpreadsheetWriter::toFloat(const QString &text, QChar decimalSeparator)
{
    const QString s = text.trimmed();
    int i = 0;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    int digits = skipDigits(s, i);
    if (i < s.size() && s.at(i) == decimalSeparator) {
        ++i;
        digits += skipDigits(s, i);
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            ++i;
        if (skipDigits(s, i) == 0)
            return std::nullopt;
    }
    // Anything left over refuses the whole text: with ',' as separator, "1.234,5" stops at the
    // point.
    if (i != s.size())
        return std::nullopt;
    QString plain = s;
    plain.replace(decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<QDate> SpreadsheetWriter::toDate(const QString &text, const QString &shortDateFormat)
{
    // The order of day, month and year and the separator, from the format.
    QString order;
    QChar separator = QLatin1Char('/');
    bool separatorSeen = false;
    for (const QChar c : shortDateFormat) {
        const QChar lower = c.toLower();
        if (lower == QLatin1Char('d') || lower == QLatin1Char('m') || lower == QLatin1Char('y')) {
            // Repeated letters count once: "yyyy-MM-dd" gives the order "ymd" and the separator
            // '-'.
            if (!order.contains(lower))
                order += lower;
        } else if (!separatorSeen) {
            separator = c;
            separatorSeen = true;
        }
    }
    if (order.size() != 3)
        order = QStringLiteral("dmy");

    const QStringList parts = text.trimmed().split(separator);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    // Without a year, "ymd" shrinks to "md", so order still has one letter for each part.
    if (parts.size() == 2)
        order.remove(QLatin1Char('y'));
    const int today = QDate::currentDate().year();
    int day = 0;
    int month = 0;
    int year = today;
    for (int p = 0; p < parts.size(); ++p) {
        const QString &part = parts.at(p);
        const QChar what = order.at(p);
        const int maxDigits = what == QLatin1Char('y') ? 4 : 2;
        int i = 0;
        // Signs, inner blanks and empty parts are refused. The limit of 4 digits also keeps
        // toInt() from overflowing.
        if (part.isEmpty() || skipDigits(part, i) != part.size() || part.size() > maxDigits)
            return std::nullopt;
        const int number = part.toInt();
        if (what == QLatin1Char('d')) {
            day = number;
        } else if (what == QLatin1Char('m')) {
            month = number;
        } else {
            year = number;
            if (part.size() <= 2) {
                year += today / 100 * 100;
                if (year < today - 50)
                    year += 100;
            }
        }
    }
    // QDate checks the calendar: 31/02 gives nullopt, and 29/02 without a year is a date only in a
    // leap year.
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace korva::report

/*
 * Wraps one libxlsxwriter workbook behind sheet indexes and turns the library's error codes into
 * exceptions. The constructor creates the workbook and its two date formats, addWorksheet() hands
 * out the indexes the cell writers take, and close() writes the file. The workbook owns its sheets
 * and formats, so no member may be used for writing after close() has freed them.
 */
#include "report/XlsxWorkbook.h"

#include <QDateTime>

#include <xlsxwriter.h>

#include <stdexcept>
#include <string>

namespace korva::report {

XlsxWorkbook::XlsxWorkbook(const QString &path, bool constantMemory)
{
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray fileName = path.toUtf8();
    m_workbook = workbook_new_opt(fileName.constData(), &options);
    if (!m_workbook)
        throw std::runtime_error("the spreadsheet workbook could not be created");
    m_dateFormat = workbook_add_format(m_workbook);
    format_set_num_format(m_dateFormat, "dd/mm/yyyy");
    m_dateTimeFormat = workbook_add_format(m_workbook);
    format_set_num_format(m_dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
}

XlsxWorkbook::~XlsxWorkbook()
{
    // close() has already freed the workbook; freeing it again here would be a double free.
    if (!m_closed)
        lxw_workbook_free(m_workbook); // nothing is written
}

void XlsxWorkbook::check(int error, const char *what)
{
    // The code is passed as an int so that the header needs no libxlsxwriter include.
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " +
                                 lxw_strerror(static_cast<lxw_error>(error)));
}

int XlsxWorkbook::addWorksheet(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // A null name asks the library for its default one.
    lxw_worksheet *sheet =
        workbook_add_worksheet(m_workbook, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        throw std::runtime_error("the worksheet could not be added");
    m_sheets.push_back(sheet);
    return int(m_sheets.size()) - 1;
}

lxw_worksheet *XlsxWorkbook::sheet(int index) const
{
    // at() throws std::out_of_range for an index addWorksheet() did not return, including a
    // negative one, which becomes a huge size_t.
    return m_sheets.at(size_t(index));
}

void XlsxWorkbook::writeText(int sheet, int row, int column, const QString &text)
{
    if (text.isEmpty())
        return;
    // requiredSpace() is an upper bound for the encoded text; the extra byte holds the terminator.
    const qsizetype space = m_encoder.requiredSpace(text.size()) + 1;
    if (m_utf8.size() < space)
        m_utf8.resize(space);
    // The buffer only grows and keeps old bytes, so the terminator marks the end: "no" written
    // after "Total" leaves "no", a zero byte, then "al".
    char *end = m_encoder.appendToBuffer(m_utf8.data(), text);
    *end = '\0';
    check(worksheet_write_string(this->sheet(sheet), lxw_row_t(row), lxw_col_t(column),
                                 m_utf8.constData(), nullptr),
          "the text cell could not be written");
}

void XlsxWorkbook::writeNumber(int sheet, int row, int column, double value)
{
    check(worksheet_write_number(this->sheet(sheet), lxw_row_t(row), lxw_col_t(column), value,
                                 nullptr),
          "the number cell could not be written");
}

void XlsxWorkbook::writeDateTime(int sheet, int row, int column, const QDateTime &value,
                                 bool withTime)
{
    writeDateTime(sheet, row, column, value.date(), value.time(), withTime);
}

void XlsxWorkbook::writeDateTime(int sheet, int row, int column, QDate date, QTime time,
                                 bool withTime)
{
    // Milliseconds become a fraction of the seconds: 30 s and 250 ms give 30.25.
    lxw_datetime cell = {date.year(), date.month(),  date.day(),
                         time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
    // Only the format changes at midnight; the cell's value is the same either way.
    const bool timeShown = withTime && time != QTime(0, 0);
    check(worksheet_write_datetime(this->sheet(sheet), lxw_row_t(row), lxw_col_t(column), &cell,
                                   timeShown ? m_dateTimeFormat : m_dateFormat),
          "the date cell could not be written");
}

void XlsxWorkbook::setColumnWidth(int sheet, int column, double width)
{
    check(worksheet_set_column(this->sheet(sheet), lxw_col_t(column), lxw_col_t(column), width,
                               nullptr),
          "the column width could not be set");
}

void XlsxWorkbook::close()
{
    // Set before check() can throw, so that the destructor does not free the workbook a second
    // time.
    m_closed = true; // closing frees the workbook whatever happens
    check(workbook_close(m_workbook), "the spreadsheet file could not be written");
}

} // namespace korva::report

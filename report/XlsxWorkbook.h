#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringEncoder>
#include <QTime>

#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
class QDateTime;

namespace korva::report {

// One .xlsx file being written with libxlsxwriter. Rows and columns are
// 0-based. In constant-memory mode each row goes to a temporary file as soon
// as a later row is written, so memory stays flat; rows must then be written
// in order. The file itself is written by close(); a workbook destroyed
// without close() leaves the disk untouched.
class XlsxWorkbook
{
public:
    // Throws std::runtime_error when the workbook cannot be created.
    XlsxWorkbook(const QString &path, bool constantMemory);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // Appends a worksheet and returns its index; an empty name takes the
    // writer's default ("Sheet" and the sheet's 1-based position).
    int addWorksheet(const QString &name = QString());

    // Cell writers; each throws std::runtime_error with the writer's reason
    // (a string over 32,767 characters, a row past the sheet's end, ...).
    // An empty text writes nothing.
    void writeText(int sheet, int row, int column, const QString &text);
    void writeNumber(int sheet, int row, int column, double value);
    // A date cell shown as dd/mm/yyyy, or dd/mm/yyyy hh:mm:ss when the time
    // is not midnight and withTime is set.
    void writeDateTime(int sheet, int row, int column, const QDateTime &value, bool withTime);
    void writeDateTime(int sheet, int row, int column, QDate date, QTime time, bool withTime);
    // Column width in the spreadsheet's character units.
    void setColumnWidth(int sheet, int column, double width);

    // Writes the file, replacing any file at the path. Throws
    // std::runtime_error when it cannot be written.
    void close();

private:
    lxw_worksheet *sheet(int index) const;
    static void check(int error, const char *what);

    lxw_workbook *m_workbook = nullptr;
    lxw_format *m_dateFormat = nullptr;
    lxw_format *m_dateTimeFormat = nullptr;
    std::vector<lxw_worksheet *> m_sheets;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_utf8; // scratch buffer for cell texts, reused
    bool m_closed = false;
};

} // namespace korva::report

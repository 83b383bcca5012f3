#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Reads back an .xlsx file written by the module: the parts are extracted
// with the unzip program and parsed with QXmlStreamReader. Only what the
// tests look at: sheet names, cells with their kind, column widths.
class XlsxReader
{
public:
    struct Cell
    {
        QString kind;   // "number", "date" (a number with a date format) or "text"
        QString value;  // the text, or the number as written in the file
        QString format; // the number format code of a date cell
        double number() const { return value.toDouble(); }
    };

    explicit XlsxReader(const QString &path);

    bool isValid() const { return m_valid; }
    QStringList sheetNames() const { return m_sheetNames; }
    // Cells of a sheet (0-based) by reference ("A1", "B2", ...).
    QMap<QString, Cell> cells(int sheet) const;
    // Widths of the columns given one (0-based column → width as stored).
    QMap<int, double> widths(int sheet) const;

private:
    QByteArray part(const QString &name) const;

    QString m_path;
    bool m_valid = false;
    QStringList m_sheetNames;
    QStringList m_sharedStrings;
    QMap<int, QString> m_dateFormatOfStyle; // cell style index → date format code
};

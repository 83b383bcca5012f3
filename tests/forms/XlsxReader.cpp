/*
 * Unpacks a workbook's XML parts with an external unzip process and turns them into sheet names,
 * cells and column widths. The constructor fills the tables of shared strings and date styles
 * once, and cells() then resolves the indexes stored in a sheet against them. Sheet parts are not
 * kept: cells() and widths() extract theirs again on each call. A part that cannot be extracted
 * arrives as an empty array, which ends the parse loops with nothing added.
 */
#include "XlsxReader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace {

bool isDateFormat(int id, const QString &code)
{
    // Built-in formats are recognised by id, because they normally have no numFmt entry and their
    // code arrives here empty. Other ids are judged by their code: "dd/mm/yyyy" is a date, "0.00"
    // is not.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    return code.contains(QLatin1Char('d')) || code.contains(QLatin1Char('y'));
}

} // namespace

XlsxReader::XlsxReader(const QString &path) : m_path(path)
{
    const QByteArray workbook = part(QStringLiteral("xl/workbook.xml"));
    if (workbook.isEmpty())
        return;
    m_valid = true;
    for (QXmlStreamReader xml(workbook); !xml.atEnd();) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet")
            m_sheetNames << xml.attributes().value(QStringLiteral("name")).toString();
    }
    for (QXmlStreamReader xml(part(QStringLiteral("xl/sharedStrings.xml"))); !xml.atEnd();) {
        // List position is what a cell of type "s" refers to, so file order must be kept.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"t")
            m_sharedStrings << xml.readElementText();
    }
    QMap<int, QString> codes;
    bool inCellXfs = false;
    int style = 0;
    for (QXmlStreamReader xml(part(QStringLiteral("xl/styles.xml"))); !xml.atEnd();) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"numFmt") {
            // Codes must be known before the xf elements are reached, since those look them up on
            // the spot.
            codes.insert(xml.attributes().value(QStringLiteral("numFmtId")).toInt(),
                         xml.attributes().value(QStringLiteral("formatCode")).toString());
        } else if (token == QXmlStreamReader::StartElement && xml.name() == u"cellXfs") {
            // xf elements also occur outside cellXfs, and counting those would shift the style
            // numbers that cells refer to.
            inCellXfs = true;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
            inCellXfs = false;
        } else if (token == QXmlStreamReader::StartElement && inCellXfs && xml.name() == u"xf") {
            const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
            if (id != 0 && isDateFormat(id, codes.value(id)))
                m_dateFormatOfStyle.insert(style, codes.value(id));
            // Counts date and other styles alike: format ids 0, 14, 4 give styles 0, 1, 2, of
            // which style 1 alone enters the map.
            ++style;
        }
    }
}

QByteArray XlsxReader::part(const QString &name) const
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), m_path, name});
    // Also covers an unzip that cannot be started and a part the archive does not have.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

QMap<QString, XlsxReader::Cell> XlsxReader::cells(int sheet) const
{
    QMap<QString, Cell> result;
    // Part names count from 1, so sheet 0 is sheet1.xml.
    QXmlStreamReader xml(part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet + 1)));
    // Remembered from a c element until its v or t child supplies the content.
    QString ref;
    QString type;
    int style = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"c") {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            type = xml.attributes().value(QStringLiteral("t")).toString();
            style = xml.attributes().value(QStringLiteral("s")).toInt();
        } else if (xml.name() == u"v") {
            const QString v = xml.readElementText();
            // Text types are tested before the style, so a string in a date-styled cell stays
            // text. The date test uses contains(), because a built-in date format may have an
            // empty code.
            if (type == u"s")
                result.insert(ref, {QStringLiteral("text"), m_sharedStrings.value(v.toInt()), {}});
            else if (type == u"str")
                result.insert(ref, {QStringLiteral("text"), v, {}});
            else if (m_dateFormatOfStyle.contains(style))
                result.insert(ref, {QStringLiteral("date"), v, m_dateFormatOfStyle.value(style)});
            else
                result.insert(ref, {QStringLiteral("number"), v, {}});
        } else if (xml.name() == u"t" && type == u"inlineStr") {
            result.insert(ref, {QStringLiteral("text"), xml.readElementText(), {}});
        }
    }
    return result;
}

QMap<int, double> XlsxReader::widths(int sheet) const
{
    QMap<int, double> result;
    QXmlStreamReader xml(part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet + 1)));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"col") {
            const int min = xml.attributes().value(QStringLiteral("min")).toInt();
            const int max = xml.attributes().value(QStringLiteral("max")).toInt();
            // One col element can cover a range: min 2 and max 4 fill keys 1, 2 and 3.
            for (int c = min; c <= max; ++c)
                result.insert(c - 1, xml.attributes().value(QStringLiteral("width")).toDouble());
        }
    }
    return result;
}

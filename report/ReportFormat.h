#pragma once

#include <QString>
#include <QVariant>

namespace korva::report {

// Text of values as reports print them, with the separators and date format
// of db::FormatSettings::current().
class ReportFormat
{
public:
    // FormatFloat: up to three sections "positive;negative;zero" of '0' (digit),
    // '#' (optional digit), '.' (decimal point), ',' (thousands grouping) and
    // literal text ('quoted', "quoted" or plain). An empty format prints the
    // value in general form (up to 15 significant digits).
    static QString formatFloat(const QString &format, double value);

    // FormatDateTime with the patterns d, dd, m, mm, yy, yyyy, h, hh, n, nn, s,
    // ss ('m' after 'h' means minutes) and literal text.
    static QString formatDateTime(const QString &format, const QDateTime &value);

    // A field value as a data text prints it: numbers through formatFloat,
    // dates in the short date format (a date-time field with a time part other
    // than midnight adds the time), texts as they are, null as "".
    static QString formatValue(const QVariant &value, const QString &displayFormat,
                               bool isDateTime);

    static QString shortDate(const QDate &date);
    static QString longTime(const QTime &time);
};

} // namespace korva::report

#pragma once

#include "report/ReportLocale.h"

#include <QString>
#include <QVariant>

namespace korva::report {

// Text of values as reports print them, with the separators and the date and
// time formats of a locale.
class ReportFormat
{
public:
    explicit ReportFormat(const ReportLocale &locale = ReportLocale()) : m_locale(locale) {}

    const ReportLocale &locale() const { return m_locale; }

    // FormatFloat: up to three sections "positive;negative;zero" of '0' (digit),
    // '#' (optional digit), '.' (decimal point), ',' (thousands grouping) and
    // literal text ('quoted', "quoted" or plain). An empty format prints the
    // value in general form (up to 15 significant digits).
    QString formatFloat(const QString &format, double value) const;

    // FormatDateTime with the patterns d, dd, m, mm, yy, yyyy, h, hh, n, nn, s,
    // ss ('m' after 'h' means minutes) and literal text.
    static QString formatDateTime(const QString &format, const QDateTime &value);

    // A field value as a data text prints it: numbers through formatFloat,
    // dates in the short date format (a date-time field with a time part other
    // than midnight adds the time), texts as they are, null as "".
    QString formatValue(const QVariant &value, const QString &displayFormat, bool isDateTime) const;

    QString shortDate(const QDate &date) const;
    QString longTime(const QTime &time) const;

private:
    ReportLocale m_locale;
};

} // namespace korva::report

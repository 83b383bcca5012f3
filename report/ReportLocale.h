#pragma once

#include <QChar>
#include <QString>

namespace korva::report {

// The separators and the date and time patterns a report prints with, as its
// caller gives them (Brazilian Portuguese unless told otherwise). A value:
// each report template carries its own.
struct ReportLocale
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // QDate::toString pattern
    QString longTimeFormat = QStringLiteral("hh:mm:ss");    // QTime::toString pattern
};

} // namespace korva::report

#pragma once

#include <QChar>
#include <QString>

namespace korva::report {

// The module-wide number and date format settings (Brazilian Portuguese by
// default: decimal comma, thousands full stop, short date "dd/mm/yyyy").
// Read and written on the user-interface thread only.
struct FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // QDate::toString pattern
    QString longTimeFormat = QStringLiteral("hh:mm:ss");

    // The settings in force; a reference that stays valid for the process.
    static FormatSettings &current()
    {
        static FormatSettings settings;
        return settings;
    }
};

} // namespace korva::report

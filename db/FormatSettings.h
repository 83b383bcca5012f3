#pragma once

#include "db/DbExport.h"

#include <QChar>
#include <QString>

namespace korva::db {

// The process-wide number and date format settings (Brazilian Portuguese by
// default: decimal comma, thousands full stop, short date "dd/mm/yyyy").
// Field texts, grids, numeric edits and reports all read them. One instance
// per process, defined in libkorva_db; read and written on the
// user-interface thread only.
struct KORVA_DB_EXPORT FormatSettings
{
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy"); // QDate::toString pattern
    QString longTimeFormat = QStringLiteral("hh:mm:ss");

    // The settings in force; a reference that stays valid for the process.
    static FormatSettings &current();
};

} // namespace korva::db

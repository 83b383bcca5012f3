#pragma once

#include "db/DbExport.h"

#include <QChar>
#include <QString>

namespace korva::db {

// Number and date format settings (Brazilian Portuguese by default: decimal
// comma, thousands full stop, short date "dd/mm/yyyy"). current() is the
// instance the data layer's own texts use (Field::asString, Field::asFloat):
// one per process, defined in libkorva_db, read and written on the
// user-interface thread only. A program or module that shows numbers keeps
// its own value rather than changing this one.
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

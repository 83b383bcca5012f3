#pragma once

#include <QString>
#include <QVariant>

namespace korva::report {

// What the report engine reads its rows through. The data-access layer
// implements it over an open query; tests implement it over a table in
// memory. Values: null as an invalid QVariant, numbers as double or qint64,
// texts as QString, dates as QDateTime, pictures as QByteArray.
class DataCursor
{
public:
    virtual ~DataCursor() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int fieldIndex(const QString &name) const = 0; // case-insensitive; -1 when absent
    virtual QVariant value(int field) const = 0;           // at the current row
    virtual bool isDateTimeField(int field) const = 0;
};

} // namespace korva::report

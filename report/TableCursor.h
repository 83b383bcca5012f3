#pragma once

#include "report/DataCursor.h"

#include <QString>

namespace korva::report {

// How the native spreadsheet writer types a column: Float and Integer32
// become number cells, Date and DateTime date cells, Other (texts, small,
// large and BCD integers, times, Booleans, memos, ...) its display text.
enum class FieldKind
{
    Float,
    Integer32,
    Date,
    DateTime,
    Other
};

// A DataCursor that also describes its fields, for writers that copy every
// column (the spreadsheet export). Field indexes are 0-based.
class TableCursor : public DataCursor
{
public:
    virtual int fieldCount() const = 0;
    // The field's caption: its display label when set, else its name.
    virtual QString displayName(int field) const = 0;
    virtual FieldKind fieldKind(int field) const = 0;
    // The field's text at the current row, as the field shows it; empty for null.
    virtual QString text(int field) const = 0;
    // Number of rows when known without extra cost, else -1 (progress only).
    virtual int rowCount() const { return -1; }
};

} // namespace korva::report

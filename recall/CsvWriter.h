#pragma once

#include <QString>

namespace korva::report {
class TableCursor;
}

namespace korva::recall {

// Writes a table cursor as CSV after RFC 4180, in UTF-8 without a byte
// order mark: a header line of the display names, then one line per row of
// the fields' texts, separated by commas, each line ended by CR LF. A field
// holding a comma, a double quote, CR or LF is written in double quotes,
// with its double quotes doubled. The cursor is rewound first. The file is
// replaced only by a complete one (report::SafeFileWriter).
class CsvWriter
{
public:
    // Returns the rows written. Throws std::runtime_error when the file
    // cannot be written (the old one then stays), and what the cursor throws.
    static int write(report::TableCursor &cursor, const QString &path);

    // One field as written, quoted when it must be.
    static QString field(const QString &text);
};

} // namespace korva::recall

#pragma once

#include <QDate>
#include <QString>

namespace korva::jobs {

// How the file of one load list's report is named: a pattern whose fields
// in braces are replaced, everything else kept as written.
//   {load_list}  the load list's number
//   {date}       its date as yyyy-mm-dd
//   {company}    the company's code
//   {type}       "analitico" or "sintetico"
//   {ext}        "pdf" or "xlsx"
// The default, kDefault, gives "romaneio-1234-2026-12-17-analitico.pdf". A
// pattern names a file inside the target folder: no "/", no field left out
// that would make two files of one run meet ({load_list}, {type} and {ext}
// are required), no name starting with ".".
class FileNamePattern
{
public:
    static constexpr const char *kDefault = "romaneio-{load_list}-{date}-{type}.{ext}";

    // Throws std::invalid_argument with the reason for a pattern refused.
    explicit FileNamePattern(const QString &pattern = QString::fromLatin1(kDefault));

    QString pattern() const { return m_pattern; }
    QString fileName(qint64 loadList, const QDate &date, int company, bool synthetic,
                     const QString &extension) const;

private:
    QString m_pattern;
};

} // namespace korva::jobs

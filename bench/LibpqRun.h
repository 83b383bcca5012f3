#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

// Runs a statement of the server's own SQL on a PostgreSQL database through
// libpq alone, for the benchmarks' hand-written statements.
namespace korva::bench {

struct LibpqRun
{
    int rows = 0;
    double bestMs = 0;    // wall time of the best run: execute and read every cell
    double bestCpuMs = 0; // processor time of this process in that run
    // Of the last run, one per row in order: every cell as canonicalCell() writes it.
    std::vector<QByteArray> rowDigests;
};

// A cell as text that tells null, number, date-time and text apart, with
// numbers in shortest form (15 significant digits) so that the server's
// numeric scale does not matter: "N", "R10.5", "D2026-10-01 00:00:00", "Tabc".
QByteArray canonicalCell(const QVariant &value);

// Connects to address as user with password and enables KORVA_USER with
// rolePassword, as the programs do at login; runs sql 'runs' times with the
// positional parameters ($1, $2 ...; numbers and text), reading every cell
// of every row. Throws std::runtime_error with the server's message.
LibpqRun runWithLibpq(const QString &address, const QString &user, const QString &password,
                      const QString &rolePassword, const QString &sql, const QVariantList &params,
                      int runs);

} // namespace korva::bench

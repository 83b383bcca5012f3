#include "jobs/EachLoadList.h"

#include "app/ErrorTranslation.h"
#include "batch/DispatchBatch.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "dispatch/DispatchRun.h"

#include <QDir>
#include <algorithm>

namespace korva::jobs {

namespace {

enum class Outcome
{
    Written,
    Empty,
    Failed,
};

// Writes one report of one load list; fills count or error.
Outcome writeOne(const dispatch::DispatchFilters &filters, LoadListFile &file)
{
    try {
        batch::DispatchBatch report(filters);
        file.count = file.output.format == JobOutput::Format::Pdf ? report.writePdf(file.path)
                                                                  : report.writeXlsx(file.path);
        return Outcome::Written;
    } catch (const dispatch::RunStop &stop) {
        // Nothing of the load list the user may see (or nothing dispatched
        // on it): the form would stop there too. Any other stop is the job's.
        if (stop.message() == dispatch::DispatchRun::noDataMessage() ||
            stop.kind() == dispatch::RunStop::Kind::Error)
            return Outcome::Empty;
        file.error = stop.message();
    } catch (const db::DbError &error) {
        file.error = app::ErrorTranslation::translate(error.message());
    } catch (const std::exception &error) {
        file.error = QString::fromUtf8(error.what());
    }
    return Outcome::Failed;
}

} // namespace

QString LoadListFile::unit() const
{
    return output.format == JobOutput::Format::Pdf ? QStringLiteral("pages")
                                                   : QStringLiteral("rows");
}

int EachLoadListResult::written() const
{
    return int(std::count_if(files.begin(), files.end(),
                             [](const LoadListFile &f) { return f.written(); }));
}

int EachLoadListResult::failed() const
{
    return int(files.size()) - written();
}

int EachLoadListResult::total(JobOutput::Format format) const
{
    int sum = 0;
    for (const LoadListFile &f : files)
        if (f.written() && f.output.format == format)
            sum += f.count;
    return sum;
}

EachLoadList::EachLoadList(const JobSettings &job, const DateWindow &window)
    : m_job(job), m_window(window)
{}

QList<QPair<qint64, QDate>> EachLoadList::loadLists() const
{
    db::Query query;
    query.setSql({QStringLiteral("SELECT ROM.SEQUENCIAL_ROMANEIO, ROM.DATA"),
                  QStringLiteral("  FROM KORVA_VEN.ROMANEIO ROM"),
                  QStringLiteral(" WHERE ROM.CODIGO_EMPRESA = :EMPRESA"),
                  QStringLiteral("   AND ROM.DATA >= :DATA_INICIAL"),
                  QStringLiteral("   AND ROM.DATA < :DATA_SEGUINTE"),
                  QStringLiteral(" ORDER BY ROM.DATA, ROM.SEQUENCIAL_ROMANEIO")});
    query.param(QStringLiteral("EMPRESA")).setFloat(m_job.login.company);
    query.param(QStringLiteral("DATA_INICIAL")).setDate(m_window.first);
    query.param(QStringLiteral("DATA_SEGUINTE")).setDate(m_window.last.addDays(1));
    query.open();
    QList<QPair<qint64, QDate>> lists;
    for (; !query.eof(); query.next())
        lists << qMakePair(
            qint64(query.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat()),
            query.fieldByName(QStringLiteral("DATA")).asDateTime().date());
    return lists;
}

EachLoadListResult EachLoadList::run(const Done &done) const
{
    EachLoadListResult result;
    const auto lists = loadLists();
    result.loadLists = int(lists.size());
    QList<dispatch::DispatchFilters> filters;
    for (const JobOutput &output : m_job.outputs)
        filters << m_job.filtersFor(output);
    const QDir folder(m_job.folder);
    for (const auto &[number, date] : lists) {
        for (qsizetype i = 0; i < m_job.outputs.size(); ++i) {
            LoadListFile file;
            file.loadList = number;
            file.date = date;
            file.output = m_job.outputs.at(i);
            file.path = folder.filePath(m_job.pattern.fileName(
                number, date, m_job.login.company, file.output.synthetic, file.output.extension()));
            dispatch::DispatchFilters state = filters.at(i);
            state.loadList = true;
            state.loadListNumber = double(number);
            if (writeOne(state, file) == Outcome::Empty) {
                if (i == 0) {
                    // The load list's other reports read the same rows.
                    ++result.skipped;
                    break;
                }
                file.error = dispatch::DispatchRun::noDataMessage();
            }
            result.files << file;
            if (done)
                done(file);
        }
    }
    return result;
}

} // namespace korva::jobs

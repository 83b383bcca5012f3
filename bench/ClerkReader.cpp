/*
 * Prints dispatch reports to PDF over one database session until a deadline, and logs for each
 * what its pages show and how long it took. The constructor opens the session, lends its handle to
 * a named database component and reads the load lists; run() then walks those lists, switching
 * between the analytic and the synthetic report. The logged figures are read from the rendered
 * document, not from the database: shown() turns its pages back into positioned texts and picks
 * the grand total and the writers' lots out of them.
 */
#include "bench/ClerkReader.h"

#include "batch/DispatchBatch.h"
#include "bench/BenchSupport.h"
#include "bench/ClerkWriter.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchRun.h"
#include "report/ReportDocument.h"
#include "report/ReportPainter.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>

namespace korva::bench {

namespace {

struct PageText
{
    double x;
    double y;
    QString text;
};

// Reads a page back through its text dump and skips lines of another form. The pattern must follow
// the format of report::dumpPage(): if that changed, nothing would match and shown() would report
// no total.
QList<PageText> textsOf(const report::ReportPage &page)
{
    static const QRegularExpression pattern(
        QStringLiteral("^text x=(\\S+) y=(\\S+) w=\\S+ h=\\S+ align=\\S+ font=\\S+ \"(.*)\"$"));
    QList<PageText> texts;
    for (const QString &line : report::dumpPage(page)) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            texts << PageText{match.captured(1).toDouble(), match.captured(2).toDouble(),
                              match.captured(3)};
    }
    return texts;
}

// A weight printed with three decimals ("1.234,567" or "1,234.567") in grams.
qint64 gramsOf(const QString &text)
{
    // Keeping only the digits works for both separator styles because the text has three decimals:
    // "1.234,567" gives 1234567. With two decimals the result would be ten times too small. A text
    // without digits gives -1.
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits.isEmpty() ? -1 : digits.toLongLong();
}

} // namespace

// Each reader number gives its own PDF name, so readers sharing a folder do not write over one
// another.
ClerkReader::ClerkReader(const QString &database, int reader, const QString &folder)
    : m_session(BenchSupport::openDemoSession(database, QStringLiteral("DEMO"), 1)),
      m_database(std::make_unique<db::Database>(QStringLiteral("Data_Base"))), m_reader(reader),
      m_pdf(QDir(folder).filePath(QStringLiteral("clerk-%1.pdf").arg(reader)))
{
    m_database->adoptHandle(m_session->handle());
    m_loadLists = loadLists(*m_session);
}

ClerkReader::~ClerkReader()
{
    // The component only borrowed the session's handle, so it lets go before the members are
    // destroyed, m_database first and m_session last.
    m_database->adoptHandle(nullptr);
}

QList<int> ClerkReader::loadLists(db::Session &session)
{
    db::Database component(QStringLiteral("LoadLists"));
    // The query finds its connection by the component's name, so the handle must be in place
    // before open(); it is given back before the local component goes out of scope.
    component.adoptHandle(session.handle());
    db::Query query;
    query.setDatabaseName(component.name());
    // Load lists with invoiced boxes: the report has rows to print for them.
    query.setSql({QStringLiteral("SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R"),
                  QStringLiteral(" WHERE R.CODIGO_EMPRESA = 1 AND EXISTS (SELECT 1"),
                  QStringLiteral("   FROM KORVA_MAT.NOTA_SAIDA N, KORVA_VEN.ITEM_PEDIDO IP,"),
                  QStringLiteral("        KORVA_VEN.ITEM_PEDIDO_LOTE IPL"),
                  QStringLiteral("  WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"),
                  QStringLiteral("    AND IP.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO"),
                  QStringLiteral("    AND IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)"),
                  QStringLiteral(" ORDER BY R.SEQUENCIAL_ROMANEIO")});
    QList<int> lists;
    for (query.open(); !query.eof(); query.next())
        lists << int(query.field(0).asInteger());
    query.close();
    component.adoptHandle(nullptr);
    return lists;
}

ClerkReader::Shown ClerkReader::shown(const report::ReportDocument &document)
{
    Shown result;
    // The grand total and the slaughter summary close the report: read the
    // pages back from the last to the one with the grand total.
    for (int number = document.pageCount(); number >= 1 && result.grams < 0; --number) {
        const std::shared_ptr<const report::ReportPage> page = document.page(number);
        if (!page)
            break;
        // Lots are gathered before the total is looked for, so the page holding the total counts
        // as well as those after it.
        const QList<PageText> texts = textsOf(*page);
        for (const PageText &text : texts) {
            bool isNumber = false;
            const qint64 value = text.text.toLongLong(&isNumber);
            // Whole numbers from 900000 to 989999 pass, wherever they stand on the page; the set
            // drops repeats.
            if (isNumber && ClerkWriter::isWritersLot(value))
                result.lots.insert(value);
        }
        const auto total = std::find_if(texts.cbegin(), texts.cend(), [](const PageText &t) {
            return t.text == QLatin1String("Total Geral:");
        });
        if (total == texts.cend())
            continue;
        // The first figure right of the caption on its line is the net weight.
        const PageText *first = nullptr;
        for (const PageText &text : texts) {
            if (qAbs(text.y - total->y) < 0.5 && text.x > total->x && (!first || text.x < first->x))
                first = &text;
        }
        // Without a figure beside the caption grams stays -1, and the loop goes on to the page
        // before.
        if (first)
            result.grams = gramsOf(first->text);
    }
    return result;
}

int ClerkReader::run(qint64 deadline, QTextStream &log)
{
    int failed = 0;
    // One report at least, however long the start took on a busy machine.
    for (int turn = 0; turn == 0 || QDateTime::currentMSecsSinceEpoch() < deadline; ++turn) {
        // Readers start on different lists: with five lists, reader 3 takes indexes 3, 4, 0, 1 and
        // so on.
        const int loadList = m_loadLists.at((turn + m_reader) % m_loadLists.size());
        // Readers 0 and 1 start with the analytic report, 2 and 3 with the synthetic one, and each
        // then alternates.
        const bool synthetic = (turn + m_reader / 2) % 2 == 1;
        dispatch::DispatchFilters filters;
        filters.company = 1;
        filters.loadList = true;
        filters.loadListNumber = loadList;
        if (synthetic) {
            filters.type = dispatch::DispatchFilters::ReportType::Synthetic;
            filters.title = QStringLiteral("Conferência de Expedição - Sintético");
        }
        QElapsedTimer clock;
        clock.start();
        try {
            batch::DispatchBatch report(filters);
            Shown seen;
            const int pages =
                report.writePdf(m_pdf, {}, nullptr, [&](const report::ReportDocument &document) {
                    seen = shown(document);
                });
            // A QSet has no fixed order; sorting makes the lots of two log lines comparable.
            QList<qint64> lots(seen.lots.cbegin(), seen.lots.cend());
            std::sort(lots.begin(), lots.end());
            // The clock is read after the callback and the sorting, so the time includes reading
            // the pages back.
            log << loadList << (synthetic ? " S " : " A ") << seen.grams << ' '
                << double(clock.nsecsElapsed()) / 1e6 << ' ' << pages;
            for (const qint64 lot : lots)
                log << ' ' << lot;
            log << '\n';
        } catch (const dispatch::RunStop &stop) {
            // A failed report is counted and the loop goes on; simplified() folds line breaks so
            // that the message stays on one log line.
            ++failed;
            log << "ERROR " << stop.message().simplified() << '\n';
        } catch (const db::DbError &error) {
            ++failed;
            log << "ERROR " << error.message().simplified() << '\n';
        } catch (const std::exception &error) {
            ++failed;
            log << "ERROR " << error.what() << '\n';
        }
        log.flush();
    }
    return failed;
}

} // namespace korva::bench

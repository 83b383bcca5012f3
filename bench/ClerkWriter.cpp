/*
 * Writes made-up dispatches to the demo database, one transaction each, until a deadline, and logs
 * each outcome. The constructor reads the load lists and products to choose from and finds the
 * first unused sequence number; run() counts up from there and dispatchOne() derives every id,
 * weight and date from the writer and sequence numbers. Writers therefore need no coordination as
 * long as each has its own number, since their id ranges do not overlap. An owner session must
 * have called grantDispatchRights() for the inserts to be allowed.
 */
#include "bench/ClerkWriter.h"

#include "bench/BenchSupport.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QElapsedTimer>
#include <cstdio>

namespace korva::bench {

// Table and user names cannot be bound as parameters, so they are put into the statement text;
// both come from constants.
void ClerkWriter::grantDispatchRights(db::Session &owner)
{
    for (const char *table :
         {"KORVA_VEN.PEDIDO", "KORVA_VEN.ITEM_PEDIDO", "KORVA_VEN.ITEM_PEDIDO_LOTE",
          "KORVA_PCP.LOTE_ENTRADA", "KORVA_MAT.NOTA_SAIDA"})
        owner.execute(QStringLiteral("GRANT INSERT ON %1 TO %2")
                          .arg(QLatin1String(table), QLatin1String(kClerk)));
}

ClerkWriter::ClerkWriter(const QString &database, int writer)
    : m_session(BenchSupport::openDemoSession(database, QLatin1String(kClerk), 1)), m_writer(writer)
{
    db::Database component(QStringLiteral("Writer"));
    // The component borrows the session's handle for the two queries below and gives it back
    // before the check that may throw.
    component.adoptHandle(m_session->handle());
    db::Query query;
    query.setDatabaseName(component.name());
    query.setSql({QStringLiteral("SELECT SEQUENCIAL_ROMANEIO, SEQUENCIAL_REGIAO_VENDA, DATA"),
                  QStringLiteral("  FROM KORVA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1"),
                  QStringLiteral(" ORDER BY SEQUENCIAL_ROMANEIO")});
    for (query.open(); !query.eof(); query.next())
        m_loadLists << LoadList{int(query.field(0).asInteger()), int(query.field(1).asInteger()),
                                query.field(2).asDateTime()};
    query.close();
    query.setSql({QStringLiteral(
        "SELECT SEQUENCIAL_PRODUTO FROM KORVA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO")});
    for (query.open(); !query.eof(); query.next())
        m_products << int(query.field(0).asInteger());
    query.close();
    component.adoptHandle(nullptr);
    // dispatchOne() takes remainders by the sizes of both lists, so neither may be empty.
    if (m_loadLists.isEmpty() || m_products.isEmpty())
        throw db::DbError(db::ErrorNotFound,
                          QStringLiteral("no load list or product of company 1"));
    // A database used before: go on after the last dispatch of this writer.
    const qint64 first = kOrderBase + qint64(writer) * 1'000'000;
    // Without earlier orders NVL() yields :F itself and the result is 1. If writer 2 last
    // committed order 12000041, the result is 42. Only this writer's million ids are searched.
    m_firstSequence =
        m_session
            ->queryValue(QStringLiteral("SELECT NVL(MAX(SEQUENCIAL_PEDIDO), :F) - :F + 1"
                                        "  FROM KORVA_VEN.PEDIDO"
                                        " WHERE SEQUENCIAL_PEDIDO BETWEEN :F AND :F + 999999"),
                         {{QStringLiteral("F"), first}})
            .toInt();
}

// Defined here, where db::Session is a complete type: the unique_ptr in the header could not
// delete a type that is only declared.
ClerkWriter::~ClerkWriter() = default;

int ClerkWriter::run(qint64 deadline, QTextStream &log)
{
    int failed = 0;
    // One dispatch at least, however long the login took on a busy machine.
    for (int sequence = m_firstSequence;
         sequence == m_firstSequence || QDateTime::currentMSecsSinceEpoch() < deadline;
         ++sequence) {
        // Sequence 10000 of writer 0 would get lot 910000, which is the lot of writer 1 with
        // sequence 0. The throw lies outside the try block, so it ends the run instead of counting
        // as a failed dispatch.
        if (sequence >= kDispatchesPerWriter)
            throw db::DbError(db::ErrorUsage, QStringLiteral("the database holds this writer's "
                                                             "%1 dispatches already: make a "
                                                             "new one")
                                                  .arg(kDispatchesPerWriter));
        QElapsedTimer clock;
        clock.start();
        try {
            dispatchOne(sequence, log);
        } catch (const db::DbError &error) {
            ++failed;
            log << "FAILED " << double(clock.nsecsElapsed()) / 1e6 << ' ' << error.message()
                << '\n';
            log.flush();
            try {
                // Removes the rows already inserted, so that the next commit cannot include half a
                // dispatch. An error of the rollback itself is dropped, as the failure is already
                // counted and logged. The loop then moves on to a new sequence number.
                m_session->rollback();
            } catch (const db::DbError &) {
            }
        }
    }
    return failed;
}

// Inserts parents before children: order, item, each box with its lot entry, then the invoice.
// Nothing is committed until the end, and errors are left to run(), which rolls back.
void ClerkWriter::dispatchOne(int sequence, QTextStream &log)
{
    const LoadList &list = m_loadLists.at((sequence + m_writer) % m_loadLists.size());
    // The step of 7 spreads the products: with ten of them, writer 0 takes indexes 7, 4 and 1 for
    // sequences 1, 2 and 3.
    const int product = m_products.at((sequence * 7 + m_writer) % m_products.size());
    // For writer 3 and sequence 25 the order is 13000025, the lot 930025 and the number of boxes
    // 2. The order id also serves as the id of the item and of the invoice, so there is one of
    // each per order.
    const qint64 order = kOrderBase + qint64(m_writer) * 1'000'000 + sequence;
    const qint64 lot = lotOf(m_writer, sequence);
    const int boxes = 1 + sequence % 3;
    // Dates hang on the load list's day: produced two days before, ordered one day before,
    // invoiced on the day itself.
    const QDateTime produced = list.day.addDays(-2);

    QElapsedTimer clock;
    clock.start();
    m_session->execute(
        QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA,"
                       " SEQUENCIAL_ROMANEIO, DATA_EMISSAO, DATA_FATURAMENTO, CODIGO_CLIENTE,"
                       " CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA)"
                       " VALUES (:ID, 1, :ROMANEIO, :EMISSAO, :FATURAMENTO, 1, 1, :REGIAO, 1)"),
        {{QStringLiteral("ID"), order},
         {QStringLiteral("ROMANEIO"), list.id},
         {QStringLiteral("EMISSAO"), list.day.addDays(-1)},
         {QStringLiteral("FATURAMENTO"), list.day},
         {QStringLiteral("REGIAO"), list.region}});
    m_session->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO,"
                                      " SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE)"
                                      " VALUES (:ID, :ID, :PRODUTO, :QUANTIDADE)"),
                       {{QStringLiteral("ID"), order},
                        {QStringLiteral("PRODUTO"), product},
                        {QStringLiteral("QUANTIDADE"), boxes}});
    qint64 grams = 0;
    for (int j = 0; j < boxes; ++j) {
        // Four ids are set aside per dispatch though at most three are used. Writer 3 with
        // sequence 25 gets boxes 130000100 and 130000101.
        const qint64 box = kBoxBase + qint64(m_writer) * 10'000'000 + qint64(sequence) * 4 + j;
        // The weight follows from the box id alone and lies between 8000 and 31999 grams: boxes
        // 130000100 and 130000101 weigh 15900 and 23819, together 39719. The product needs the 64
        // bits of box.
        const int boxGrams = 8000 + int((box * 7919) % 24000);
        grams += boxGrams;
        // The writer takes a single digit, which holds for numbers below kMaxWriters, and the box
        // counter is padded to six: sequence 25 with j = 1 gives 000101. Both keep the parts at
        // fixed positions.
        const QString number = QStringLiteral("01%1%2%3099")
                                   .arg(produced.toString(QStringLiteral("yyMMdd")))
                                   .arg(m_writer)
                                   .arg(sequence * 4 + j, 6, 10, QLatin1Char('0'));
        // Weights are stored in kilograms but summed in grams as integers, so the logged total has
        // no rounding error. Each box moves one second after the one before it, from 08:00 if the
        // list's day starts at midnight.
        m_session->execute(
            QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE,"
                           " SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO,"
                           " QUANTIDADE, DATA_PRODUCAO, DATA_MOVIMENTACAO)"
                           " VALUES (:ID, :ITEM, :PRODUTO, :CAIXA, :PESO, 1, :PRODUCAO,"
                           " :MOVIMENTO)"),
            {{QStringLiteral("ID"), box},
             {QStringLiteral("ITEM"), order},
             {QStringLiteral("PRODUTO"), product},
             {QStringLiteral("CAIXA"), number},
             {QStringLiteral("PESO"), boxGrams / 1000.0},
             {QStringLiteral("PRODUCAO"), produced},
             {QStringLiteral("MOVIMENTO"), list.day.addSecs(8 * 3600 + j)}});
        // The lot entry shares its box's id, product and weight, and all entries of the dispatch
        // carry the same lot number. That is what ties a lot in a report back to one transaction.
        m_session->execute(
            QStringLiteral("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA,"
                           " ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PRODUTO, NUMERO_LOTE, DATA_IMPRESSA,"
                           " DATA_ETIQUETA, DATA_VALIDADE, PESO, QUANTIDADE, ORIGEM)"
                           " VALUES (:ID, :ID, :PRODUTO, :LOTE, :PRODUCAO, :ETIQUETA, :VALIDADE,"
                           " :PESO, 1, 'P')"),
            {{QStringLiteral("ID"), box},
             {QStringLiteral("PRODUTO"), product},
             {QStringLiteral("LOTE"), lot},
             {QStringLiteral("PRODUCAO"), produced},
             {QStringLiteral("ETIQUETA"), produced.addSecs(10 * 3600)},
             {QStringLiteral("VALIDADE"), produced.addDays(90)},
             {QStringLiteral("PESO"), boxGrams / 1000.0}});
    }
    // The order's invoice, on the load list it left on.
    m_session->execute(
        QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,"
                       " NUMERO_NOTA, SERIE, DATA_EMISSAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO)"
                       " VALUES (:ID, 1, :NUMERO, '1', :EMISSAO, :ID, :ROMANEIO)"),
        {{QStringLiteral("ID"), order},
         {QStringLiteral("NUMERO"), order % 1'000'000'000},
         {QStringLiteral("EMISSAO"), list.day},
         {QStringLiteral("ROMANEIO"), list.id}});
    // The single commit makes the whole dispatch visible to other sessions at once. The time
    // includes it, and the line is logged only afterwards, so a line with a lot stands for
    // committed rows.
    m_session->commit();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    log << list.id << ' ' << lot << ' ' << boxes << ' ' << grams << ' ' << ms << '\n';
    log.flush();
}

} // namespace korva::bench

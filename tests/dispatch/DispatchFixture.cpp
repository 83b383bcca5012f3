/*
 * Builds one populated database per engine on first use, lets tests add orders and their boxes to
 * it, and runs the dispatch statements as a chosen user. The current engine is shared program
 * state: it selects the database, and a Scenario remembers the one it was made under. Scenario
 * rows are written through the owner's session and committed at once, so the separate user
 * sessions can read them. They are built downwards: an order, a box on it, a lot entry on the box,
 * then slaughter records. Reading lends a user's cached session to a Data_Base component while a
 * query runs.
 */
#include "DispatchFixture.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchClosing.h"
#include "hostdb/Schema.h"

#include <QScopeGuard>
#include <QUuid>
#include <map>

namespace korva::dispatch::test {

namespace {

// A throw-away password for the fixture's users, made at run time.
QString randomPassword()
{
    // Id128 gives 32 hex digits without braces or hyphens and may start with a digit; the prefix
    // makes the password start with a letter.
    return QStringLiteral("p") + QUuid::createUuid().toString(QUuid::Id128);
}

// Passwords of the fixture's users and role. Roles of the test cluster are
// shared by every test program running on it, so there they are the same in
// every program; a file gets new ones.
QString userPassword(TestEngine engine)
{
    // Being static, the random value is made once per program, so repeated calls for a file agree
    // with each other.
    static const QString password = randomPassword();
    return engine == TestEngine::File ? password : QStringLiteral("Fixture2026");
}

QString rolePassword(TestEngine engine)
{
    // Unlike userPassword, the file case gives a new value on each call.
    return engine == TestEngine::File ? randomPassword() : QStringLiteral("ROLE4TESTS");
}

TestEngine &currentEngine()
{
    // A function-local static returned by reference: setEngine assigns through it, and instance()
    // and engine() read it.
    static TestEngine engine = TestEngine::File;
    return engine;
}

QVariant nullable(const QString &text)
{
    // An invalid QVariant is bound as NULL, so a spec field left empty becomes a null column
    // instead of an empty text.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// Members are destroyed in reverse order, so the user sessions and the owner's session go before
// the database they are connected to. Keep database declared first.
struct FixtureDatabase::Private
{
    explicit Private(TestEngine engine) : database(engine), password(userPassword(engine)) {}

    korva::test::EngineDatabase database;
    QString password;
    std::unique_ptr<db::Session> owner;
    // Filled by sessionFor, one entry per user name.
    std::map<QString, std::unique_ptr<db::Session>> sessions;
};

FixtureDatabase &FixtureDatabase::instance()
{
    static std::map<TestEngine, std::unique_ptr<FixtureDatabase>> databases;
    // A new engine gets an empty slot here. If the constructor throws, the slot stays empty and
    // the next call tries again.
    std::unique_ptr<FixtureDatabase> &database = databases[currentEngine()];
    if (!database)
        database.reset(new FixtureDatabase(currentEngine()));
    return *database;
}

void FixtureDatabase::setEngine(TestEngine engine)
{
    // Changes which database instance() returns from now on; databases already built stay in its
    // map and are found again when the engine is switched back.
    currentEngine() = engine;
}

TestEngine FixtureDatabase::engine()
{
    return currentEngine();
}

namespace {

// These tests check the statements' own access rules, company by company
// and mode by mode, beside the file. On the server the row rules by company,
// region and team (tested with the host database) would hide those cases
// first: here every business row is read once the role is enabled.
void keepOnlyTheRoleGuard(db::Session &owner)
{
    const QString name = QStringLiteral("korva_dispatch_fixture_rules");
    db::Database database(name);
    // Borrows the owner's open session, so the policies are altered with the owner's rights.
    database.adoptHandle(owner.handle());
    // The guard is declared before the query, so the query is destroyed first, and it also runs
    // when execSql throws.
    const auto release = qScopeGuard([&database] { database.close(); });
    db::Query query;
    query.setDatabaseName(name);
    // The block below is PostgreSQL's own DO syntax, unlike the Oracle-style SQL (NVL, DUAL) used
    // elsewhere in the fixture.
    query.setNative(true);
    query.setSqlText(
        QStringLiteral("DO $$ DECLARE t RECORD; BEGIN"
                       " FOR t IN SELECT schemaname, tablename FROM pg_catalog.pg_policies"
                       " WHERE policyname = 'korva_user_reach' LOOP"
                       " EXECUTE pg_catalog.format('ALTER POLICY korva_user_reach ON %I.%I USING"
                       " ((SELECT korva_ora.role_enabled()) IS DISTINCT FROM FALSE)', t.schemaname,"
                       " t.tablename); END LOOP; END $$"));
    query.execSql();
}

} // namespace

// The steps depend on each other: Private makes the database, the owner connects to it, the schema
// comes before the role and users, and the master rows come last. No company is created here; each
// Scenario adds its own.
FixtureDatabase::FixtureDatabase(TestEngine engine) : d(std::make_unique<Private>(engine))
{
    d->owner = db::Session::createAsOwner(d->database.address());
    db::Session &s = *d->owner;
    s.setFastPasswordHashing(true); // test accounts: cheap hashes keep the run short
    // Kept as a lambda so that both engines run the same steps, on the server inside the cluster
    // lock and for a file directly.
    const auto schemaAndAccounts = [&] {
        hostdb::createSchema(s);
        hostdb::createUserRole(s, rolePassword(engine));
        for (const QString &user : kUsers)
            hostdb::createUser(s, user, d->password);
    };
    if (engine == TestEngine::Server) {
        // Fixtures built at once on one cluster change its shared catalogs
        // (roles, their members and the objects that name them) one at a time.
        korva::test::TestCluster::withRolesLocked([&] {
            schemaAndAccounts();
            keepOnlyTheRoleGuard(s);
        });
    } else {
        schemaAndAccounts();
    }

    // Rows referred to by number come before those that use them, such as lines before products.
    // Several inserts have no column list and so depend on the tables' column order. Line ids 1, 2
    // and 3 carry the codes 5, 7 and 12, so a statement that mixes up id and code gives a visibly
    // different result. Employee 900 has no user and serves as the driver in addOrder; NO_EMPLOYEE
    // has a region but deliberately no FUNCIONARIO row.
    const QStringList master = {
        "INSERT INTO KORVA_FIN.REGIAO_VENDA VALUES (10, 'Sul')",
        "INSERT INTO KORVA_FIN.REGIAO_VENDA VALUES (11, 'Norte')",
        "INSERT INTO KORVA_VEN.EQUIPE_VENDA VALUES (20, 'Equipe Varejo')",
        "INSERT INTO KORVA_VEN.EQUIPE_VENDA VALUES (21, 'Equipe Atacado')",
        "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1, 'Açougue Bom "
        "Corte')",
        "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (2, 'Mercado "
        "Central')",
        "INSERT INTO KORVA_FIN.REPRESENTANTE VALUES (1, 'Agente Sul')",
        "INSERT INTO KORVA_FIN.REPRESENTANTE VALUES (2, 'Agente Norte')",
        "INSERT INTO KORVA_RH.FUNCIONARIO VALUES (900, 'José Motorista', NULL, NULL)",
        "INSERT INTO KORVA_RH.FUNCIONARIO VALUES (901, 'Ana', 'ALL_REGIONS', 1)",
        "INSERT INTO KORVA_RH.FUNCIONARIO VALUES (902, 'Bia', 'SOME_REGIONS', 0)",
        "INSERT INTO KORVA_RH.FUNCIONARIO VALUES (903, 'Caio', 'NO_REGIONS', 0)",
        "INSERT INTO KORVA_RH.FUNCIONARIO VALUES (904, 'Davi', 'NULL_FLAG', NULL)",
        "INSERT INTO KORVA_FIN.REGIAO_USUARIO VALUES (10, 'SOME_REGIONS')",
        "INSERT INTO KORVA_FIN.REGIAO_USUARIO VALUES (10, 'NULL_FLAG')",
        "INSERT INTO KORVA_FIN.REGIAO_USUARIO VALUES (10, 'NO_EMPLOYEE')",
        "INSERT INTO KORVA_VEN.EQUIPE_VENDA_USUARIO VALUES (20, 'ALL_REGIONS')",
        "INSERT INTO KORVA_VEN.EQUIPE_VENDA_USUARIO VALUES (21, 'SOME_REGIONS')",
        "INSERT INTO KORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 5, "
        "'Cortes Traseiros')",
        "INSERT INTO KORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, 7, "
        "'Miúdos')",
        "INSERT INTO KORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (3, 12, "
        "'Quartos')",
        "INSERT INTO KORVA_VEN.PRODUTO VALUES (1, 1001, 'Picanha', 1, 1, NULL)",
        "INSERT INTO KORVA_VEN.PRODUTO VALUES (2, 2002, 'Fígado', 2, NULL, 'MIU')",
        "INSERT INTO KORVA_VEN.PRODUTO VALUES (3, 3003, 'Traseiro', 3, 4, 'CCO')",
        "INSERT INTO KORVA_VEN.PRODUTO VALUES (4, 4004, 'Dianteiro', 3, 4, NULL)",
        "INSERT INTO KORVA_VEN.PRODUTO VALUES (5, 95, 'Cupim', 1, 1, NULL)",
    };
    for (const QString &statement : master)
        s.execute(statement);
    // One commit for the whole set; until then other sessions would not see the master rows.
    s.commit();
}

// Defaulted here because Private is an incomplete type in the header, and unique_ptr needs the
// full type to delete it.
FixtureDatabase::~FixtureDatabase() = default;

void FixtureDatabase::exec(const QString &sql, const QVariantMap &params)
{
    d->owner->execute(sql, params);
    // Without the commit, the sessions from sessionFor, which are separate connections, would not
    // see the change.
    d->owner->commit();
}

QVariant FixtureDatabase::value(const QString &sql, const QVariantMap &params)
{
    // Reads through the owner's session, so the result does not depend on a fixture user's view of
    // the orders.
    return d->owner->queryValue(sql, params);
}

db::Session &FixtureDatabase::owner()
{
    return *d->owner;
}

korva::test::EngineDatabase &FixtureDatabase::database()
{
    return d->database;
}

db::Session &FixtureDatabase::sessionFor(const QString &user)
{
    // The reference points into the map, so assigning to it below stores the session for later
    // calls. The user must be one of kUsers, since those are the accounts created with this
    // password.
    auto &session = d->sessions[user];
    if (!session) {
        session = db::Session::connect(d->database.address(), user, d->password);
        // On a server business rows are seen only with the role enabled.
        if (session->isServer())
            session->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") +
                             rolePassword(engine()));
    }
    return *session;
}

Scenario::Scenario(const QVariant &exhibitDispatched, int sif) : m_engine(FixtureDatabase::engine())
{
    // Shared by the scenarios of both engines, so a company number is not used twice in one
    // program. Ids are derived from it, which keeps the rows of different tests apart.
    static int lastCompany = 0;
    m_company = ++lastCompany;
    auto &database = this->database();
    database.exec("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) "
                  "VALUES (:C, :NOME, :SIF)",
                  {{"C", m_company},
                   {"NOME", QStringLiteral("Frigorífico %1").arg(m_company)},
                   {"SIF", sif}});
    // The 'R' is the filter mode a company starts with, which setFilterMode replaces. An invalid
    // exhibitDispatched is stored as null.
    database.exec("INSERT INTO KORVA_VEN.PARAMETROS VALUES (:C, 'R', :EXIBE)",
                  {{"C", m_company}, {"EXIBE", exhibitDispatched}});
}

FixtureDatabase &Scenario::database() const
{
    // Selects the scenario's own engine for the lookup and then puts the current one back. A
    // scenario made on the server thus keeps writing there after a test has switched to the file,
    // and the file stays current for the rest of the program.
    const TestEngine current = FixtureDatabase::engine();
    FixtureDatabase::setEngine(m_engine);
    FixtureDatabase &database = FixtureDatabase::instance();
    FixtureDatabase::setEngine(current);
    return database;
}

void Scenario::allowEveryUser()
{
    // Adds five rows, one per fixture user; revokeCompany takes a single one away again.
    for (const QString &user : kUsers)
        database().exec("INSERT INTO KORVA.USUARIO_EMPRESA VALUES (:U, :C)",
                        {{"U", user}, {"C", m_company}});
}

void Scenario::setFilterMode(const QVariant &mode)
{
    // Changes this company's row alone, so other scenarios in the same database keep their mode.
    database().exec(
        "UPDATE KORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = :M WHERE CODIGO_EMPRESA = :C",
        {{"M", mode}, {"C", m_company}});
}

void Scenario::revokeCompany(const QString &user)
{
    database().exec("DELETE FROM KORVA.USUARIO_EMPRESA WHERE USERNAME = :U AND CODIGO_EMPRESA = :C",
                    {{"U", user}, {"C", m_company}});
}

int Scenario::loadListOf(int order) const
{
    // NVL turns the null of an order without a load list into 0, the same value OrderSpec uses for
    // no shared list.
    return database()
        .value("SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM KORVA_VEN.PEDIDO WHERE "
               "SEQUENCIAL_PEDIDO = :P",
               {{"P", order}})
        .toInt();
}

// Ids come from nextId as company * 1000 plus a counter: in a new scenario of company 3 the order
// is 3001 and its own load list 3002. A scenario has room for 1000 ids before it reaches the next
// company's numbers.
int Scenario::addOrder(const OrderSpec &spec)
{
    auto &database = this->database();
    const int order = nextId();
    // Stays invalid, and so is bound as null, when the spec asks for neither a shared nor a new
    // load list.
    QVariant loadList;
    if (spec.sharedLoadList != 0) {
        // A shared list wins over the loadList flag. No ROMANEIO row is written, so the driver and
        // container of this spec have no effect; pass the result of loadListOf for an earlier
        // order.
        loadList = spec.sharedLoadList;
    } else if (spec.loadList) {
        loadList = nextId();
        database.exec("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, "
                      "SEQUENCIAL_REGIAO_VENDA, CODIGO_MOTORISTA, PLACA_VEICULO, "
                      "NUMERO_CONTAINER) VALUES (:R, :C, :D, :REG, :MOT, 'ABC1D23', :CONT)",
                      {{"R", loadList},
                       {"C", m_company},
                       {"D", QDateTime(QDate(2026, 3, 10), QTime(0, 0))},
                       {"REG", spec.region},
                       {"MOT", spec.driver ? QVariant(900) : QVariant()},
                       {"CONT", nullable(spec.container)}});
    }
    // Written after the load list it refers to. The region goes to both rows, while team, client
    // and agent belong to the order alone.
    database.exec("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
                  "SEQUENCIAL_ROMANEIO, DATA_EMISSAO, DATA_FATURAMENTO, CODIGO_CLIENTE, "
                  "CODIGO_REPRESENTANTE, SEQUENCIAL_REGIAO_VENDA, ID_EQUIPE_VENDA, OBSERVACAO) "
                  "VALUES (:P, :C, :R, :EM, :FAT, :CLI, :REP, :REG, :EQ, :OBS)",
                  {{"P", order},
                   {"C", m_company},
                   {"R", loadList},
                   {"EM", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                   {"FAT", spec.billing},
                   {"REG", spec.region},
                   {"EQ", spec.team},
                   {"OBS", nullable(spec.remarks)},
                   {"CLI", spec.client},
                   {"REP", spec.agent}});
    return order;
}

// Each call adds an order item of its own, so two boxes on one order never share an item. The
// ordered product goes to the item and the dispatched one to the box; giving them different values
// makes a substituted product.
int Scenario::addBox(int order, const BoxSpec &spec)
{
    auto &database = this->database();
    const int item = nextId();
    const int box = nextId();
    database.exec("INSERT INTO KORVA_VEN.ITEM_PEDIDO VALUES (:I, :P, :PROD, 1)",
                  {{"I", item}, {"P", order}, {"PROD", spec.orderedProduct}});
    database.exec("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, "
                  "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE, "
                  "DATA_PRODUCAO, DATA_MOVIMENTACAO) "
                  "VALUES (:ID, :I, :PROD, :CX, :PESO, :QT, :DP, :DM)",
                  {{"ID", box},
                   {"I", item},
                   {"PROD", spec.dispatchedProduct},
                   {"CX", spec.box},
                   {"PESO", spec.weight},
                   {"QT", spec.quantity},
                   {"DP", QDateTime(QDate(2026, 3, 8), QTime(0, 0))},
                   {"DM", spec.movement}});
    // The box id, not the item id, is what addLotEntry expects.
    return box;
}

int Scenario::addLotEntry(int box, const LotSpec &spec)
{
    auto &database = this->database();
    // Without a production table item this stays null and spec.pcpCode is not used. With an item
    // but an empty code, the row exists and its code is null, which is a separate case for the
    // statements.
    QVariant pcpItem;
    if (spec.pcpItem) {
        pcpItem = nextId();
        // Items of one scenario share its production order, company * 100 + 7, which is 307 for
        // company 3.
        database.exec("INSERT INTO KORVA_PCP.ITEM_TABELA_PCP VALUES (:ID, :TAB, :PROD, :COD)",
                      {{"ID", pcpItem},
                       {"TAB", productionOrder()},
                       {"PROD", spec.product},
                       {"COD", nullable(spec.pcpCode)}});
    }
    const int entry = nextId();
    // The label time keeps its time of day, while expiry and slaughter date are set to midnight.
    // Weights, tare and lot number left invalid in the spec become null. The weight here is
    // separate from the box's own weight in addBox.
    database.exec(
        "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, "
        "SEQUENCIAL_PRODUTO, DATA_IMPRESSA, DATA_ETIQUETA, DATA_VALIDADE, DATA_ABATE, TARA_TOTAL, "
        "PESO_PADRAO_REAL, PESO, QUANTIDADE, ID_ITEM_TABELA_PCP, ORIGEM, NUMERO_LOTE) VALUES (:ID, "
        ":BOX, :PROD, :IMP, :ETQ, :VAL, :ABATE, :TARA, :PADRAO, :PESO, :QT, :PCP, :ORIGEM, :LOTE)",
        {{"ID", entry},
         {"BOX", box},
         {"PROD", spec.product},
         {"IMP", spec.printDate},
         {"ETQ", spec.labelTime},
         {"VAL", QDateTime(spec.expiry, QTime(0, 0))},
         {"ABATE", spec.slaughterDate.isValid()
                       ? QVariant(QDateTime(spec.slaughterDate.toDate(), QTime(0, 0)))
                       : QVariant()},
         {"TARA", spec.tare},
         {"PADRAO", spec.standardWeight},
         {"PESO", spec.weight},
         {"QT", spec.pieces},
         {"PCP", pcpItem},
         {"ORIGEM", spec.origin},
         {"LOTE", spec.lotNumber}});
    return entry;
}

void Scenario::addQuartering(int lotEntry, bool tracked, const QDate &slaughterDate)
{
    // Uses lot number 1 and a null origin for tests that care only about the tracked flag and the
    // date.
    addSlaughterLot(lotEntry, slaughterDate, 1, QString(), tracked);
}

// Links the lot entry to a slaughter lot through three new rows: the lot, a slaughter record in
// it, and a quartering row that joins the record to the entry. Calling it again for the same entry
// adds another lot to that entry. The DATA_ABATE of the lot entry itself is not touched.
int Scenario::addSlaughterLot(int lotEntry, const QDate &slaughterDate, int lotNumber,
                              const QString &origin, bool tracked)
{
    auto &database = this->database();
    const QDateTime day(slaughterDate, QTime(0, 0));
    const int lot = nextId();
    const int record = nextId();
    database.exec("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, NUMERO_LOTE, DATA_ABATE, "
                  "RASTREADO, ORIGEM) VALUES (:ID, :NUM, :D, :R, :ORIG)",
                  {{"ID", lot},
                   {"NUM", lotNumber},
                   {"D", day},
                   {"R", tracked ? 1 : 0},
                   {"ORIG", nullable(origin)}});
    database.exec("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                  "DATA_ABATE) VALUES (:ID, :LOTE, :D)",
                  {{"ID", record}, {"LOTE", lot}, {"D", day}});
    database.exec("INSERT INTO KORVA_PCP.QUARTEIO VALUES (:ID, :LE, :REG, :PROD)",
                  {{"ID", nextId()}, {"LE", lotEntry}, {"REG", record}, {"PROD", kTraseiro}});
    // Hands back the caller's lot number, not the generated ID_LOTE_ABATE.
    return lotNumber;
}

// Puts the SQL together in the order body, filter lines, closing, then binds the parameters and
// copies the result. The traceability argument affects analytic components only, and breakBy
// synthetic ones only.
QList<Row> Scenario::run(DispatchStatements::Component component, const QString &user, int breakBy,
                         bool traceability, bool orderDetails, const QStringList &filters,
                         const QVariantMap &filterParams) const
{
    db::Session &session = this->database().sessionFor(user);
    db::Database database(QStringLiteral("Data_Base"));
    // The statement runs in the user's own session, so the result depends on what that user may
    // see.
    database.adoptHandle(session.handle());

    const bool analytic = DispatchStatements::isAnalytic(component);
    db::Query query;
    // Filter lines have to be added before the closing, which ends the statement.
    query.setSql(DispatchStatements::text(component) + filters);
    if (orderDetails)
        DispatchClosing::replaceOrderDetails(query);
    if (analytic) {
        DispatchClosing::appendAnalytic(query, traceability);
    } else {
        // The traceability variants always run with the traceability option on.
        const bool traced = component == DispatchStatements::Component::SinteticoRast ||
                            component == DispatchStatements::Component::SinteticoEquipeRast;
        // The closing follows the component, not the caller's traceability argument, which is
        // ignored on this path.
        DispatchClosing::appendSynthetic(query, traced, orderDetails);
        // QUEBRA is bound for synthetic components alone; the analytic path leaves breakBy unused.
        query.param(QStringLiteral("QUEBRA")).setFloat(breakBy);
    }
    query.param(QStringLiteral("EMPRESA")).setFloat(m_company);
    for (auto it = filterParams.cbegin(); it != filterParams.cend(); ++it)
        query.param(it.key()).setValue(it.value());
    query.open();

    QList<Row> rows;
    for (query.first(); !query.eof(); query.next()) {
        Row row;
        // Upper-case keys give tests one spelling of a column name on both engines. If two columns
        // had the same name, the later value would replace the earlier.
        for (int i = 0; i < query.fieldCount(); ++i)
            row.insert(query.field(i).name().toUpper(), query.field(i).value());
        rows << row;
    }
    // The query is closed before the session is taken back from the component. The session itself
    // stays open in the fixture for the next call.
    query.close();
    database.adoptHandle(nullptr);
    return rows;
}

QVariant Scenario::reformatted(const QVariant &code) const
{
    // Calls the database's own function as the owner, so tests can compare a printed code with
    // what the package makes of the raw one.
    return database().value(
        "SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(:E, :C) FROM DUAL",
        {{"E", m_company}, {"C", code}});
}

void withDataBase(const QString &user, const std::function<void()> &work)
{
    // Takes the database of the engine current at the call, not that of a particular scenario.
    db::Session &session = FixtureDatabase::instance().sessionFor(user);
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session.handle());
    // A destructor takes the session back even when work throws, so the cached session is not left
    // attached to a component that is going away.
    struct Release
    {
        db::Database &database;
        ~Release() { database.adoptHandle(nullptr); }
    } release{database};
    work();
}

QList<Row> openRows(const QString &user, const std::function<void(db::Query &)> &prepare)
{
    QList<Row> rows;
    withDataBase(user, [&] {
        // The query lives inside the callback and is destroyed before withDataBase detaches the
        // session; rows is declared outside so that the copied values outlast both.
        db::Query query;
        prepare(query);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            Row row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row.insert(query.field(i).name().toUpper(), query.field(i).value());
            rows << row;
        }
    });
    return rows;
}

} // namespace korva::dispatch::test

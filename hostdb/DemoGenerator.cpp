/*
 * Builds a complete demo database in an open session: schema, role, user accounts, master data
 * and, through DemoDispatch, the orders and boxes that move through it. The steps share a catalog
 * in which they record the ids and counts they created, and later steps pick from it at random
 * instead of querying the tables, so their order matters. One random source, started from the
 * seed, serves them all. The work is committed by a single call at the end of generate().
 */
#include "hostdb/DemoGenerator.h"

#include "db/Session.h"
#include "hostdb/DemoCatalog.h"
#include "hostdb/DemoDispatch.h"
#include "hostdb/DemoLogo.h"
#include "hostdb/DemoNames.h"
#include "hostdb/DemoRandom.h"
#include "hostdb/Schema.h"
#include "hostdb/TableInserter.h"

#include <QDateTime>
#include <stdexcept>

namespace korva::hostdb {

namespace {

// An invalid QVariant, used in the rows below for a column without a value.
QVariant nullValue()
{
    return QVariant();
}

// Who sees what: region flag, linked regions, teams and companies.
struct DemoUser
{
    // Plain ASCII, since it is converted as Latin-1. It is both the account name and the key in
    // the link tables.
    const char *name;
    const char *employee; // null: no employee row
    // Written unchanged to VISUALIZAR_REGIOES, so it is 1 or 0 and not a bool.
    int seesAllRegions;
    QList<int> regions;
    QList<int> teams;
    QList<int> companies;
};

// The one source for userNames() and createUsers(), so the names in the credentials file match the
// accounts. The rows cover different access cases: a flag for all regions, linked regions, no
// region at all, teams only, and an account without an employee. The region, team and company
// numbers must exist in createPeople() and createCompanies(). The list is built on the first call
// and then reused.
const QList<DemoUser> &demoUsers()
{
    static const QList<DemoUser> users = {
        {"DEMO", "Administrador Demonstração", 1, {}, {1, 2, 3, 4}, {1, 2, 3}},
        {"REGIONAL", "Regina Vendas Sul", 0, {1, 2}, {}, {1, 2, 3}},
        {"SEMREGIAO", "Sérgio Sem Região", 0, {}, {}, {1, 2, 3}},
        {"EQUIPE", "Ester Equipe Atacado", 0, {}, {1, 3}, {2, 3}},
        {"SEMCADASTRO", nullptr, 0, {}, {}, {1}},
    };
    return users;
}

} // namespace

// Nothing is written until generate(); the session must outlive this object.
DemoGenerator::DemoGenerator(db::Session &session) : m_session(session) {}

// Defined here because destroying the catalog and the random source through their unique pointers
// needs the full types, which are included above.
DemoGenerator::~DemoGenerator() = default;

// Accepts both limits, 1 and 1000000. The upper one still fits the seven digits DemoDispatch
// reserves in a box number. A refused value leaves the earlier count in place.
void DemoGenerator::setBoxCount(int boxes)
{
    if (boxes < 1 || boxes > 1000000)
        throw std::invalid_argument("the number of boxes must be between 1 and 1000000");
    m_boxes = boxes;
}

// Needs no generator object, so DemoDatabaseFile::create() can name the users in the credentials
// before the accounts exist.
QStringList DemoGenerator::userNames()
{
    QStringList names;
    for (const DemoUser &user : demoUsers())
        names << QLatin1String(user.name);
    return names;
}

void DemoGenerator::generate()
{
    // Checked before the session is touched, so a refused password leaves the database as it was.
    if (!isValidPassword(m_credentials.password()) ||
        !isValidPassword(m_credentials.rolePassword()))
        throw std::invalid_argument("the demo passwords are missing or unusable");
    // Made anew on each run, so no ids or counts of an earlier run remain in the catalog.
    m_catalog = std::make_unique<DemoCatalog>();
    // Must be set before the steps below, which count their dates from this day.
    m_catalog->firstDay = m_firstDay;
    m_random = std::make_unique<DemoRandom>(m_seed);

    // Comes before the role and the users, because those calls hand their passwords to the
    // session.
    if (m_fastPasswordHashing)
        m_session.setFastPasswordHashing(true);
    // The tables must exist before anything is inserted. Of the steps that follow,
    // createStorageAndProduction() reads the companies and products recorded earlier, and
    // DemoDispatch reads the whole set: people, shelves, production items and slaughter lots too.
    createSchema(m_session);
    createUserRole(m_session, m_credentials.rolePassword());
    createCompanies();
    createPeople();
    createUsers();
    createProducts();
    createStorageAndProduction();
    createSlaughter();
    DemoDispatch(m_session, *m_catalog, *m_random).generate(m_boxes);
    createPendingInconsistencies();
    // An exception in a step above skips this commit and goes to the caller.
    m_session.commit();
}

// Writes three companies with different settings, so that order modes and a missing logo can all
// be seen.
void DemoGenerator::createCompanies()
{
    TableInserter companies(m_session, QStringLiteral("KORVA_FIS.EMPRESA"),
                            {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "UF", "CIDADE", "SIF", "LOGOTIPO"});
    TableInserter parameters(m_session, QStringLiteral("KORVA_VEN.PARAMETROS"),
                             {"CODIGO_EMPRESA", "FILTRO_DIGITACAO_PEDIDO", "EXIBE_PROD_EXPEDICAO"});
    // 1: orders by sales region, ordered product shown; 2: by sales team,
    // dispatched product shown; 3: no mode set (team mode), no logo.
    companies.insert({1, QStringLiteral("Frigorífico Korva Ltda"), QStringLiteral("MS"),
                      QStringLiteral("Campo Grande"), 1234, drawDemoLogo(0)});
    companies.insert({2, QStringLiteral("Korva Alimentos S.A."), QStringLiteral("GO"),
                      QStringLiteral("Goiânia"), 567, drawDemoLogo(1)});
    companies.insert({3, QStringLiteral("Indústria Alimentícia Korva Norte"), QStringLiteral("PA"),
                      QStringLiteral("Marabá"), 89, nullValue()});
    parameters.insert({1, QStringLiteral("R"), 0});
    parameters.insert({2, QStringLiteral("E"), 1});
    parameters.insert({3, nullValue(), nullValue()});
    m_catalog->companies = {1, 2, 3};
    // Repeats the SIF numbers of the rows above, and createStorageAndProduction() puts them into
    // traceability codes. Change both together.
    m_catalog->siteOfCompany = {{1, 1234}, {2, 567}, {3, 89}};
}

// Regions, teams, clients and agents are numbered from 1 without gaps. The catalog keeps only
// their counts, and DemoDispatch draws an id between 1 and the count, so a gap would produce
// references to rows that do not exist.
void DemoGenerator::createPeople()
{
    const QStringList regions = {"Sul", "Sudeste", "Centro-Oeste", "Nordeste", "Norte"};
    TableInserter regionRows(m_session, QStringLiteral("KORVA_FIN.REGIAO_VENDA"),
                             {"SEQUENCIAL_REGIAO_VENDA", "NOME"});
    for (int i = 0; i < regions.size(); ++i)
        regionRows.insert({i + 1, regions.at(i)});
    m_catalog->regionCount = int(regions.size());

    // The position gives the id, and demoUsers() refers to it: teams 1 and 3 of the user EQUIPE
    // are the first and third names here. Reordering changes what that user is linked to.
    const QStringList teams = {"Equipe Atacado", "Equipe Varejo", "Equipe Exportação",
                               "Equipe Food Service"};
    TableInserter teamRows(m_session, QStringLiteral("KORVA_VEN.EQUIPE_VENDA"),
                           {"ID_EQUIPE_VENDA", "DESCRICAO"});
    for (int i = 0; i < teams.size(); ++i)
        teamRows.insert({i + 1, teams.at(i)});
    m_catalog->teamCount = int(teams.size());

    DemoNames names(*m_random);
    TableInserter clients(m_session, QStringLiteral("KORVA_FIN.CLIENTE"),
                          {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "CIDADE", "UF"});
    m_catalog->clientCount = 60;
    for (int code = 1; code <= m_catalog->clientCount; ++code) {
        // Drawn once per client, so that city and state come from the same pair.
        const auto city = names.city();
        clients.insert({code, names.business(), city.first, city.second});
    }

    TableInserter agents(m_session, QStringLiteral("KORVA_FIN.REPRESENTANTE"),
                         {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL"});
    m_catalog->agentCount = 12;
    for (int code = 1; code <= m_catalog->agentCount; ++code)
        agents.insert({code, names.person() + QStringLiteral(" Representações")});

    TableInserter employees(m_session, QStringLiteral("KORVA_RH.FUNCIONARIO"),
                            {"CODIGO_FUNCIONARIO", "NOME", "USERNAME", "VISUALIZAR_REGIOES"});
    // Drivers get codes 101 to 112, clear of the employee codes that createUsers() counts from 1.
    // They have no user name. As the codes do not start at 1, the catalog keeps the codes
    // themselves and not a count.
    for (int i = 0; i < 12; ++i) {
        const int code = 101 + i;
        employees.insert({code, names.person(), nullValue(), 0});
        m_catalog->drivers << code;
    }
}

// Creates the accounts, all with the same password, and links them to regions, teams and
// companies. A user with an empty list simply gets no rows in that link table.
void DemoGenerator::createUsers()
{
    TableInserter employees(m_session, QStringLiteral("KORVA_RH.FUNCIONARIO"),
                            {"CODIGO_FUNCIONARIO", "NOME", "USERNAME", "VISUALIZAR_REGIOES"});
    TableInserter regions(m_session, QStringLiteral("KORVA_FIN.REGIAO_USUARIO"),
                          {"SEQUENCIAL_REGIAO_VENDA", "USUARIO"});
    TableInserter teams(m_session, QStringLiteral("KORVA_VEN.EQUIPE_VENDA_USUARIO"),
                        {"ID_EQUIPE_VENDA", "USERNAME"});
    TableInserter companies(m_session, QStringLiteral("KORVA.USUARIO_EMPRESA"),
                            {"USERNAME", "CODIGO_EMPRESA"});
    // Advances only for users with an employee row: DEMO gets 1 and EQUIPE 4, while SEMCADASTRO
    // takes no number.
    int code = 1;
    QStringList created;
    for (const DemoUser &user : demoUsers()) {
        const QString name = QLatin1String(user.name);
        createUser(m_session, name, m_credentials.password());
        created << name;
        if (user.employee)
            employees.insert({code++, QString::fromUtf8(user.employee), name, user.seesAllRegions});
        for (int region : user.regions)
            regions.insert({region, name});
        for (int team : user.teams)
            teams.insert({team, name});
        // Values follow the column order given to the inserter: here the name comes first, in the
        // region and team links it comes last.
        for (int company : user.companies)
            companies.insert({name, company});
    }
    m_credentials.setUsers(created);
}

// Writes the product lines and two products per cut, and mirrors the products in the catalog.
// DemoDispatch and createStorageAndProduction() pick from that mirror, so a property they rely on
// must be set in both places.
void DemoGenerator::createProducts()
{
    struct LineDef
    {
        int code;
        const char *description;
        const char *abbreviation;
    };
    static const LineDef lines[] = {
        {10, "Dianteiro", "DIA"},
        {20, "Traseiro", "TRA"},
        {30, "Miúdos", "MIU"},
        {40, "Cortes Especiais", "ESP"},
        {50, "Desossa Exportação", "EXP"},
        {60, "Carcaça e Quartos", "CAR"},
        {70, "Subprodutos", "SUB"},
        {80, "Porcionados", "POR"},
    };
    TableInserter lineRows(m_session, QStringLiteral("KORVA_VEN.LINHA"),
                           {"SEQUENCIAL_LINHA", "CODIGO_LINHA", "DESCRICAO", "SIGLA"});
    int sequence = 1;
    for (const LineDef &line : lines)
        lineRows.insert({sequence++, line.code, QString::fromUtf8(line.description),
                         QLatin1String(line.abbreviation)});

    // Line (1-based), piece type and class of each cut; type 4 is a hind
    // quarter, class "CCO" a quartered carcass product.
    struct CutDef
    {
        const char *name;
        int line;
        // 0 means unknown and becomes a null in the table.
        int pieceType;
        const char *classification;
    };
    // The order fixes the product numbers, so a cut inserted in the middle renumbers the ones
    // after it. At least one cut needs piece type 4, which DemoDispatch looks for to start its
    // first order.
    static const CutDef cuts[] = {
        {"Acém", 1, 1, "DES"},
        {"Paleta", 1, 1, "DES"},
        {"Peito", 1, 1, "DES"},
        {"Músculo Dianteiro", 1, 1, "DES"},
        {"Picanha", 2, 1, "DES"},
        {"Alcatra", 2, 1, "DES"},
        {"Contrafilé", 2, 1, "DES"},
        {"Coxão Mole", 2, 1, "DES"},
        {"Coxão Duro", 2, 1, "DES"},
        {"Patinho", 2, 1, "DES"},
        {"Fígado", 3, 2, "MIU"},
        {"Coração", 3, 2, "MIU"},
        {"Língua", 3, 2, "MIU"},
        {"Rabo", 3, 2, nullptr},
        {"Filé Mignon", 4, 1, "DES"},
        {"Maminha", 4, 1, "DES"},
        {"Fraldinha", 4, 1, "DES"},
        {"Cupim", 4, 1, nullptr},
        {"Capa de Filé Exportação", 5, 1, "EXP"},
        {"Lagarto Exportação", 5, 1, "EXP"},
        {"Quarto Traseiro", 6, 4, "CCO"},
        {"Quarto Dianteiro", 6, 3, "CCO"},
        {"Ponta de Agulha", 6, 3, "CCO"},
        {"Traseiro Especial Serrote", 6, 4, "CCO"},
        {"Sebo Industrial", 7, 0, nullptr},
        {"Osso Serrado", 7, 0, nullptr},
        {"Bife de Alcatra Porcionado", 8, 1, "POR"},
        {"Picanha Porcionada", 8, 1, "POR"},
    };
    TableInserter products(m_session, QStringLiteral("KORVA_VEN.PRODUTO"),
                           {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "SEQUENCIAL_LINHA",
                            "TIPO_PECA", "TIPO_CLASSIFICACAO"});
    int product = 1;
    for (const CutDef &cut : cuts) {
        // Each cut gives a chilled and then a frozen product. The 21st cut, Quarto Traseiro,
        // becomes products 41 and 42 with codes 1287 and 1294; the 28 cuts make 56 products.
        for (int frozen = 0; frozen < 2; ++frozen) {
            const QString description =
                QString::fromUtf8(cut.name) +
                (frozen ? QStringLiteral(" Congelado") : QStringLiteral(" Resfriado"));
            // Piece type unknown (null) for some by-products.
            const QVariant pieceType = cut.pieceType > 0 ? QVariant(cut.pieceType) : nullValue();
            const QVariant classification =
                cut.classification ? QVariant(QLatin1String(cut.classification)) : nullValue();
            products.insert(
                {product, 1000 + product * 7, description, cut.line, pieceType, classification});
            DemoCatalog::Product entry;
            entry.sequencial = product;
            entry.line = cut.line;
            // The class may be null, so the pointer is tested before the text is compared.
            entry.quartered = cut.classification && qstrcmp(cut.classification, "CCO") == 0;
            entry.frozen = frozen == 1;
            // Keeps the 0 that the table stores as null; the search for type 4 passes over it.
            entry.pieceType = cut.pieceType;
            // Appended in number order, so product n is at index n - 1. DemoDispatch works with
            // the index and translates it back through sequencial.
            m_catalog->products << entry;
            ++product;
        }
    }
}

void DemoGenerator::createStorageAndProduction()
{
    TableInserter shelves(m_session, QStringLiteral("KORVA_PCP.PRATELEIRA"),
                          {"ID_PRATELEIRA", "CORREDOR", "NUMERO_PRATELEIRA"});
    TableInserter positions(m_session, QStringLiteral("KORVA_PCP.ITEM_PRATELEIRA"),
                            {"ID_ITEM_PRATELEIRA", "ID_PRATELEIRA", "NIVEL", "POSICAO"});
    int shelf = 1;
    int position = 1;
    for (const char *corridor : {"A", "B", "C", "D"}) {
        // The shelf number restarts in each corridor while the id runs on: shelf 1 of corridor B
        // has id 4.
        for (int number = 1; number <= 3; ++number, ++shelf) {
            shelves.insert({shelf, QLatin1String(corridor), number});
            for (int level = 1; level <= 4; ++level) {
                for (int slot = 1; slot <= 10; ++slot)
                    positions.insert({position++, shelf, level, slot});
            }
        }
    }
    // The counter holds the next free number, hence the minus one: 4 corridors, 3 shelves, 4
    // levels and 10 slots make 480 positions.
    m_catalog->shelfPositionCount = position - 1;

    TableInserter tables(m_session, QStringLiteral("KORVA_PCP.TABELA_PCP"),
                         {"ID_TABELA_PCP", "CODIGO_EMPRESA", "DESCRICAO", "DATA"});
    TableInserter items(
        m_session, QStringLiteral("KORVA_PCP.ITEM_TABELA_PCP"),
        {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "SEQUENCIAL_PRODUTO", "RASTREABILIDADE"});
    const QStringList kinds = {"Desossa", "Embalagem", "Porcionamento", "Quarteio"};
    int table = 1;
    int item = 1;
    for (int company : m_catalog->companies) {
        // Six production tables per company, nine days apart, from day 0 to day 45. Table numbers
        // run on across companies, so company 2 starts with table 7, described as 0007. The four
        // kinds repeat from the fifth table on.
        for (int n = 0; n < 6; ++n, ++table) {
            const QDate day = m_catalog->firstDay.addDays(n * 9);
            tables.insert({table, company,
                           QStringLiteral("OP %1/%2 - %3")
                               .arg(day.year())
                               .arg(table, 4, 10, QLatin1Char('0'))
                               .arg(kinds.at(n % kinds.size())),
                           demoMoment(day)});
            for (int k = 0; k < 5; ++k, ++item) {
                const auto &product = m_catalog->products.at(
                    m_random->between(0, int(m_catalog->products.size()) - 1));
                // Every other item carries its own traceability code.
                QVariant code;
                // Items 1, 3 and 5 of a table get a code; the others keep a null. The site and the
                // item number are padded to four digits around a six-digit day: the first item of
                // company 2 is item 31, giving 0567, the day and 0031.
                if (k % 2 == 0)
                    code =
                        QStringLiteral("%1%2%3")
                            .arg(m_catalog->siteOfCompany.value(company), 4, 10, QLatin1Char('0'))
                            .arg(day.toString(QStringLiteral("ddMMyy")))
                            .arg(item, 4, 10, QLatin1Char('0'));
                items.insert({item, table, product.sequencial, code});
                // The index operator creates the company's list on first use. DemoDispatch looks
                // up the order's company here, so a box refers only to production of its own
                // company.
                m_catalog->productionItems[company] << item;
            }
        }
    }
}

void DemoGenerator::createSlaughter()
{
    TableInserter lots(m_session, QStringLiteral("KORVA_PEC.LOTE_ABATE"),
                       {"ID_LOTE_ABATE", "NUMERO_LOTE", "DATA_ABATE", "RASTREADO", "ORIGEM"});
    TableInserter carcasses(m_session, QStringLiteral("KORVA_PEC.REGISTRO_ABATE"),
                            {"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "DATA_ABATE", "SEQUENCIA"});
    DemoNames names(*m_random);
    int carcass = 1;
    for (int lot = 1; lot <= 24; ++lot) {
        // Lot 1 falls ten days before the first day, lot 6 on it and lot 24 on day 36, so there
        // are slaughter lots from before the first loading day.
        const QDate day = m_catalog->firstDay.addDays(lot * 2 - 12);
        const int number = 500 + lot;
        // Odd lots come from traceable (registered) farms.
        lots.insert({lot, number, demoMoment(day), lot % 2, names.farm()});
        m_catalog->slaughterLotNumbers << number;
        // Ten carcasses per lot, with ids running on over the lots while the sequence restarts at
        // 1. The modulo keeps the third argument of demoMoment() below 60.
        for (int k = 1; k <= 10; ++k)
            carcasses.insert({carcass++, lot, demoMoment(day, 6 + k / 2, (k * 7) % 60), k});
    }
    // One less than the next free id: 24 lots of 10 give 240 carcasses.
    m_catalog->carcassCount = carcass - 1;
}

// Adds fixed records for companies 1 and 2; company 3 has none. Document numbers and keys are
// literals and are not looked up among the generated invoices or load lists. Only the day depends
// on the catalog.
void DemoGenerator::createPendingInconsistencies()
{
    TableInserter pending(
        m_session, QStringLiteral("KORVA_FIS.INCONSISTENCIA_PENDENTE"),
        {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"});
    const QDate day = m_catalog->firstDay.addDays(20);
    pending.insert({1, demoMoment(day), 1001, QStringLiteral("Nota Fiscal de Saída"),
                    QStringLiteral("NF 10231/1"),
                    QStringLiteral("Conta contábil do cliente não cadastrada para o "
                                   "histórico de vendas.")});
    pending.insert({1, demoMoment(day), 1002, QStringLiteral("Nota Fiscal de Saída"),
                    QStringLiteral("NF 10232/1"),
                    QStringLiteral("Centro de custo inativo na data do lançamento.")});
    // The sentence is repeated four times to give a long description, and trimmed() removes the
    // blank left after the last copy.
    pending.insert({2, demoMoment(day.addDays(1)), 2001, QStringLiteral("Romaneio"),
                    QStringLiteral("ROM 77"),
                    QStringLiteral("Lançamento sem contrapartida: débito de 1.250,000 sem "
                                   "crédito correspondente. ")
                        .repeated(4)
                        .trimmed()});
}

} // namespace korva::hostdb

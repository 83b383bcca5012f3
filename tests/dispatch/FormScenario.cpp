/*
 * Fills the fixture database with two companies for the form tests. The constructor sets the
 * company's parameter and user permissions first, then adds the orders, and then looks up their
 * load lists, because addOrder() hands back just the order number. Seals, the invoice and the
 * production tables build on those numbers.
 */
#include "FormScenario.h"

namespace korva::dispatch::test {

FormScenario::FormScenario(const QVariant &modo)
{
    auto &db = FixtureDatabase::instance();
    db.exec("UPDATE KORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = :M "
            "WHERE CODIGO_EMPRESA = :C",
            {{"M", modo}, {"C", s.company()}});
    for (const QString &user : {kUserAll, kUserSome, kUserNone, kUserNullFlag, kUserNoEmployee})
        db.exec("INSERT INTO KORVA.USUARIO_EMPRESA VALUES (:U, :C)",
                {{"U", user}, {"C", s.company()}});
    a = s.addOrder({.region = 10, .team = 20});
    s.addBox(a, {.orderedProduct = kPicanha, .dispatchedProduct = kPicanha});
    b = s.addOrder({.region = 11, .team = 21});
    s.addBox(b, {.orderedProduct = kFigado, .dispatchedProduct = kFigado});
    c = s.addOrder({.region = 10, .team = 20});
    s.addBox(c);
    // Deliberately gets no box, unlike the three orders before it.
    d = s.addOrder({.region = 10, .team = 20});
    romA = loadList(a);
    romB = loadList(b);
    romC = loadList(c);
    romD = loadList(d);
    // romC is left out, which makes c the order whose load list has no seal.
    for (int rom : {romA, romB, romD})
        db.exec("UPDATE KORVA_VEN.ROMANEIO SET NUMERO_LACRE = 'L1' WHERE SEQUENCIAL_ROMANEIO = :R",
                {{"R", rom}});
    // Order a's number also serves as the key of its invoice.
    db.exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
            "NUMERO_NOTA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO) VALUES (:ID, :C, 1, :P, :R)",
            {{"ID", a}, {"C", s.company()}, {"P", a}, {"R", romA}});
    // For company 7 the ids are 7 * 100 + 50 + 1 = 751 and 752.
    for (int i : {1, 2})
        db.exec("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, DESCRICAO) "
                "VALUES (:ID, :C, :D)",
                {{"ID", s.company() * 100 + 50 + i},
                 {"C", s.company()},
                 {"D", QStringLiteral("OP %1").arg(i)}});
    // Same region and team as a, so neither value can tell the two apart; the company alone does.
    const int otherOrder = otherCompany.addOrder({.region = 10, .team = 20});
    otherCompany.addBox(otherOrder);
}

int FormScenario::loadList(int order)
{
    return FixtureDatabase::instance()
        .value("SELECT SEQUENCIAL_ROMANEIO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
               {{"P", order}})
        .toInt();
}

} // namespace korva::dispatch::test

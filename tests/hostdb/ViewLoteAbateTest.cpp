#include "DemoDatabase.h"

#include "db/Session.h"

#include <gtest/gtest.h>

using korva::hostdb::test::DemoDatabase;

namespace {

const char kView[] = "KORVA_VEN.V_LOTE_ABATE_ROMANEIO V";

// A demo database whose seed gives dispatched lots to every company (the
// shared one has none in company 1).
QString viewDatabase()
{
    static const QString path = [] {
        const QString p = DemoDatabase::scratchPath(QStringLiteral("view.db"));
        DemoDatabase::build(p, 3);
        return p;
    }();
    return path;
}

qint64 count(const QString &user, const QString &where = QStringLiteral("1 = 1"))
{
    auto session = korva::db::Session::connect(viewDatabase(), user, DemoDatabase::password());
    return session
        ->queryValue(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(kView), where))
        .toLongLong();
}

} // namespace

// The slaughter lots view shows a user no more than the dispatch report
// would: company 1 orders by sales region, companies 2 and 3 by sales team.
TEST(ViewLoteAbateRomaneio, ShowsOnlyTheLotsOfTheUsersCompaniesAndRegionsOrTeams)
{
    const qint64 all = count(QStringLiteral("DEMO"));
    ASSERT_GT(all, 0);

    struct Case
    {
        QString user;
        QString visible; // the rows DEMO sees that the user must see, and no others
    };
    const QList<Case> cases = {
        {"REGIONAL", "V.CODIGO_EMPRESA = 1 AND V.SEQUENCIAL_REGIAO_VENDA IN (SELECT "
                     "RU.SEQUENCIAL_REGIAO_VENDA FROM KORVA_FIN.REGIAO_USUARIO RU WHERE "
                     "RU.USUARIO = 'REGIONAL')"},
        {"EQUIPE", "V.CODIGO_EMPRESA IN (2, 3) AND V.ID_EQUIPE_VENDA IN (SELECT "
                   "EU.ID_EQUIPE_VENDA FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE "
                   "EU.USERNAME = 'EQUIPE')"},
        {"SEMREGIAO", "1 = 0"},
        {"SEMCADASTRO", "1 = 0"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.user.toStdString());
        const qint64 expected = count(QStringLiteral("DEMO"), k.visible);
        EXPECT_LT(expected, all);
        EXPECT_EQ(count(k.user), expected);
        EXPECT_EQ(count(k.user, QStringLiteral("NOT (%1)").arg(k.visible)), 0);
        if (k.user == QLatin1String("REGIONAL") || k.user == QLatin1String("EQUIPE")) {
            EXPECT_GT(expected, 0);
        }
    }
}

#include "dispatch/DispatchLookups.h"

#include <cmath>

namespace korva::dispatch {

namespace {

using Pesquisa = DispatchLookups::Pesquisa;

const QString kPrg344 = QStringLiteral(" SELECT /*PRG# 344*/");

// The user's row of the employees, for the region visibility.
const QString kFuncionario = QStringLiteral(
    "        (SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = USER) FU");

// C = DECODE(v,0,C,v): the optional equality of a column with a code.
QString opcional(const QString &dateCaption, double valor)
{
    const QString v = DispatchLookups::numero(valor);
    return QStringLiteral("    AND %1 = DECODE(%2,0,%1,%2)").arg(dateCaption, v);
}

// Region or team choice of nEdit6; regionColumn is the region column of the
// searched rows (the team column is always the order's).
QString regiaoOuEquipe(const DispatchFilters &f, const QString &regionColumn)
{
    if (f.regionMode())
        return opcional(regionColumn, f.regionCode);
    return opcional(QStringLiteral("PED.ID_EQUIPE_VENDA"), f.regionCode);
}

// Visibility of the rows to the user; alias is the table holding the region
// (region mode) - the team is always the order's.
QString visibilidade(const DispatchFilters &f, const QString &alias)
{
    if (f.regionMode()) {
        return QStringLiteral(
                   "    AND (((FU.VISUALIZAR_REGIOES = 0) AND EXISTS (SELECT 1 FROM "
                   "KORVA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                   "%1.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER)) OR (FU.VISUALIZAR_REGIOES "
                   "= 1))")
            .arg(alias);
    }
    return QStringLiteral("    AND EXISTS (SELECT 1 FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE "
                          "EU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA AND EU.USERNAME = USER)");
}

QString company(const DispatchFilters &f, const QString &alias)
{
    return QStringLiteral("    AND %1.CODIGO_EMPRESA = %2")
        .arg(alias, DispatchLookups::numero(f.company));
}

QStringList romaneios(const DispatchFilters &f)
{
    QStringList l;
    if (f.regionMode()) {
        l << kPrg344 + QStringLiteral(" ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",")
          << QStringLiteral("        TRUNC(ROM.DATA) \"Data\",")
          << QStringLiteral("        REG.NOME \"Região Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_FIN.REGIAO_VENDA REG,") << kFuncionario
          << QStringLiteral("  WHERE ROM.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA");
    } else {
        l << kPrg344 + QStringLiteral(" DISTINCT ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",")
          << QStringLiteral("        TRUNC(ROM.DATA) \"Data\",")
          << QStringLiteral("        E.DESCRICAO \"Equipe Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_VEN.PEDIDO PED,")
          << QStringLiteral("        KORVA_VEN.EQUIPE_VENDA E")
          << QStringLiteral("  WHERE ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO")
          << QStringLiteral("    AND PED.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA");
    }
    l << regiaoOuEquipe(f, QStringLiteral("ROM.SEQUENCIAL_REGIAO_VENDA"))
      << QStringLiteral("    AND ROM.PLACA_VEICULO IS NOT NULL")
      << QStringLiteral("    AND ROM.NUMERO_LACRE IS NOT NULL") << company(f, QStringLiteral("ROM"))
      << visibilidade(f, QStringLiteral("ROM"))
      << QStringLiteral("  ORDER BY ROM.SEQUENCIAL_ROMANEIO DESC");
    return l;
}

QStringList pedidos(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" PED.SEQUENCIAL_PEDIDO \"Pedido\",")
      << QStringLiteral("        ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",");
    if (f.regionMode()) {
        l << QStringLiteral("        REG.NOME \"Região Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_VEN.PEDIDO PED,")
          << QStringLiteral("        KORVA_FIN.REGIAO_VENDA REG,") << kFuncionario
          << QStringLiteral("  WHERE PED.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA");
    } else {
        l << QStringLiteral("        E.DESCRICAO \"Equipe Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_VEN.PEDIDO PED,")
          << QStringLiteral("        KORVA_VEN.EQUIPE_VENDA E")
          << QStringLiteral("  WHERE PED.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA");
    }
    l << QStringLiteral("    AND ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO")
      << opcional(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << regiaoOuEquipe(f, QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA"))
      << company(f, QStringLiteral("PED")) << visibilidade(f, QStringLiteral("PED"))
      << QStringLiteral("    AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL, "
                        "KORVA_VEN.ITEM_PEDIDO IP WHERE IPL.SEQUENCIAL_ITEM_PEDIDO = "
                        "IP.SEQUENCIAL_ITEM_PEDIDO AND IP.SEQUENCIAL_PEDIDO = "
                        "PED.SEQUENCIAL_PEDIDO )")
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO DESC");
    return l;
}

QStringList agentes(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" DISTINCT PED.CODIGO_REPRESENTANTE \"Agente\",")
      << QStringLiteral("        REP.razao_social \"Descrição\",")
      << QStringLiteral("        PED.SEQUENCIAL_ROMANEIO \"Romaneio\",")
      << QStringLiteral("        PED.SEQUENCIAL_PEDIDO \"Pedido\"")
      << QStringLiteral("   FROM KORVA_VEN.PEDIDO PED,");
    if (f.regionMode())
        l << QStringLiteral("        KORVA_FIN.REPRESENTANTE REP,") << kFuncionario;
    else
        l << QStringLiteral("        KORVA_FIN.REPRESENTANTE REP");
    l << QStringLiteral("  WHERE PED.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE")
      << regiaoOuEquipe(f, QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA"))
      << opcional(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << opcional(QStringLiteral("PED.SEQUENCIAL_PEDIDO"), f.orderNumber)
      << company(f, QStringLiteral("PED")) << visibilidade(f, QStringLiteral("PED"))
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO DESC");
    return l;
}

QStringList clientes(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" DISTINCT CLI.CODIGO_CLIENTE \"Código\",")
      << QStringLiteral("        CLI.RAZAO_SOCIAL \"Cliente\",")
      << QStringLiteral("        PED.SEQUENCIAL_ROMANEIO \"Romaneio\",")
      << QStringLiteral("        PED.SEQUENCIAL_PEDIDO \"Pedido\",")
      << QStringLiteral("        ped.codigo_representante \"Agente\"")
      << QStringLiteral("   FROM KORVA_VEN.PEDIDO PED,")
      << QStringLiteral("        KORVA_FIN.CLIENTE CLI,");
    if (f.regionMode())
        l << QStringLiteral("        korva_fin.representante rep,") << kFuncionario;
    else
        l << QStringLiteral("        korva_fin.representante rep");
    l << QStringLiteral("  WHERE PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE")
      << QStringLiteral("    AND ped.codigo_representante = rep.codigo_representante")
      << regiaoOuEquipe(f, QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA"))
      << opcional(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << opcional(QStringLiteral("PED.SEQUENCIAL_PEDIDO"), f.orderNumber)
      << opcional(QStringLiteral("PED.CODIGO_REPRESENTANTE"), f.agentCode)
      << company(f, QStringLiteral("PED")) << visibilidade(f, QStringLiteral("PED"))
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO DESC");
    return l;
}

QStringList produtos(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" DISTINCT PRD.CODIGO_PRODUTO \"Produto\",")
      << QStringLiteral("        PRD.DESCRICAO \"Descrição\",")
      << QStringLiteral("        PED.SEQUENCIAL_PEDIDO \"Pedido\"")
      << QStringLiteral("   FROM KORVA_VEN.PEDIDO PED,")
      << QStringLiteral("        KORVA_VEN.ITEM_PEDIDO IPE,")
      << QStringLiteral("        KORVA_VEN.ITEM_PEDIDO_LOTE IPL,");
    if (f.regionMode())
        l << QStringLiteral("        KORVA_VEN.PRODUTO PRD,") << kFuncionario;
    else
        l << QStringLiteral("        KORVA_VEN.PRODUTO PRD");
    l << QStringLiteral("  WHERE PED.SEQUENCIAL_PEDIDO = IPE.SEQUENCIAL_PEDIDO")
      << QStringLiteral("    AND IPE.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO")
      << QStringLiteral("    AND IPL.SEQUENCIAL_PRODUTO = PRD.SEQUENCIAL_PRODUTO")
      << opcional(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << opcional(QStringLiteral("PED.SEQUENCIAL_PEDIDO"), f.orderNumber)
      << company(f, QStringLiteral("PED")) << visibilidade(f, QStringLiteral("PED"))
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO, PRD.CODIGO_PRODUTO");
    return l;
}

// Not limited by company: the user's teams, every region, or the user's regions.
QStringList regioes(const DispatchFilters &f)
{
    if (!f.regionMode()) {
        return {
            QStringLiteral("select /*PRG #6134*/ e.id_equipe_venda \"Código\", "
                           "e.Descricao \"Descricao\""),
            QStringLiteral("  from korva_ven.equipe_venda e, korva_ven.equipe_venda_usuario eu"),
            QStringLiteral(" where e.id_equipe_venda = eu.id_equipe_venda"),
            QStringLiteral("   and eu.username = user")};
    }
    if (f.visibleRegions == 1) {
        return {QStringLiteral("SELECT /*PRG #6134*/ SEQUENCIAL_REGIAO_VENDA \"Código\", "
                               "NOME \"Nome\""),
                QStringLiteral("  FROM KORVA_FIN.REGIAO_VENDA")};
    }
    return {QStringLiteral("select /*PRG #6134*/ rv.sequencial_regiao_venda \"Código\", "
                           "rv.nome \"Descricao\""),
            QStringLiteral("  from korva_fin.regiao_venda rv, korva_fin.regiao_usuario ru"),
            QStringLiteral(" where rv.sequencial_regiao_venda = ru.sequencial_regiao_venda"),
            QStringLiteral("   and ru.usuario = user")};
}

QStringList ops(const DispatchFilters &f)
{
    return {QStringLiteral(" SELECT /*PRG #7852*/ T.ID_TABELA_PCP \"Número\","),
            QStringLiteral("        T.DESCRICAO \"Descrição\""),
            QStringLiteral("   FROM KORVA_PCP.TABELA_PCP T"),
            QStringLiteral("  WHERE T.codigo_empresa = ") + DispatchLookups::numero(f.company)};
}

} // namespace

QList<Pesquisa> DispatchLookups::todas()
{
    return {Pesquisa::Regiao,  Pesquisa::Romaneio, Pesquisa::Pedido, Pesquisa::Agente,
            Pesquisa::Cliente, Pesquisa::Produto,  Pesquisa::Op};
}

QString DispatchLookups::botao(Pesquisa pesquisa)
{
    switch (pesquisa) {
    case Pesquisa::Regiao:
        return QStringLiteral("B_Regiao");
    case Pesquisa::Romaneio:
        return QStringLiteral("B_Romaneio");
    case Pesquisa::Pedido:
        return QStringLiteral("B_Pedido");
    case Pesquisa::Agente:
        return QStringLiteral("B_Agente");
    case Pesquisa::Cliente:
        return QStringLiteral("B_Cliente");
    case Pesquisa::Produto:
        return QStringLiteral("B_Produto");
    case Pesquisa::Op:
        return QStringLiteral("b_Op");
    }
    return {};
}

QStringList DispatchLookups::lines(Pesquisa pesquisa, const DispatchFilters &filtros)
{
    switch (pesquisa) {
    case Pesquisa::Regiao:
        return regioes(filtros);
    case Pesquisa::Romaneio:
        return romaneios(filtros);
    case Pesquisa::Pedido:
        return pedidos(filtros);
    case Pesquisa::Agente:
        return agentes(filtros);
    case Pesquisa::Cliente:
        return clientes(filtros);
    case Pesquisa::Produto:
        return produtos(filtros);
    case Pesquisa::Op:
        return ops(filtros);
    }
    return {};
}

QString DispatchLookups::sql(Pesquisa pesquisa, const DispatchFilters &filtros)
{
    return lines(pesquisa, filtros).join(QLatin1Char('\n'));
}

int DispatchLookups::colunaPadrao(Pesquisa pesquisa)
{
    switch (pesquisa) {
    case Pesquisa::Romaneio:
    case Pesquisa::Pedido:
        return 3;
    default:
        return 2;
    }
}

int DispatchLookups::operadorPadrao(Pesquisa pesquisa)
{
    switch (pesquisa) {
    case Pesquisa::Regiao:
        return 2;
    case Pesquisa::Romaneio:
    case Pesquisa::Pedido:
    case Pesquisa::Produto:
        return 1;
    default:
        return 3;
    }
}

QString DispatchLookups::numero(double valor)
{
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    const double inteiro = std::round(valor);
    if (inteiro == 0)
        return QStringLiteral("0"); // never "-0"
    return QString::number(inteiro, 'f', 0);
}

} // namespace korva::dispatch

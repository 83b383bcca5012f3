/*
 * Builds names and remarks from random picks out of fixed word lists, keeping no state but the
 * shared random source, which every call moves on. A pick depends on the list's length and order,
 * so editing a list changes what an old seed yields. Repeats are possible, as no method remembers
 * what it returned.
 */
#include "hostdb/DemoNames.h"

#include "hostdb/DemoRandom.h"

#include <QStringList>

namespace korva::hostdb {

namespace {

// Entries need the form "city/state" with one slash: city() splits at it, while farm() prints the
// entry whole.
const QStringList &cities()
{
    static const QStringList list = {
        "Campo Grande/MS", "Dourados/MS", "Goiânia/GO",    "Anápolis/GO",
        "São Paulo/SP",    "Campinas/SP", "Curitiba/PR",   "Londrina/PR",
        "Porto Alegre/RS", "Belém/PA",    "Marabá/PA",     "Cuiabá/MT",
        "Recife/PE",       "Salvador/BA", "Uberlândia/MG", "Belo Horizonte/MG",
    };
    return list;
}

} // namespace

QString DemoNames::person()
{
    static const QStringList first = {
        "João",  "Maria",    "José",      "Ana",    "Antônio",  "Francisca", "Carlos",  "Luíza",
        "Paulo", "Fernanda", "Sebastião", "Márcia", "Raimundo", "Cláudia",   "Geraldo", "Patrícia"};
    static const QStringList middle = {"Batista", "Aparecida", "Carlos",   "Helena",
                                       "Eduardo", "Cristina",  "Henrique", "Beatriz"};
    static const QStringList last = {"Souza",     "Oliveira", "Pereira",   "Lima",
                                     "Carvalho",  "Ferreira", "Rodrigues", "Almeida",
                                     "Gonçalves", "Araújo",   "Ribeiro",   "Martins"};
    // Three picks give 16 * 8 * 12 = 1536 possible names; "Carlos" is in two of the lists, so
    // "Carlos Carlos Lima" can occur.
    return m_random.pick(first) + QLatin1Char(' ') + m_random.pick(middle) + QLatin1Char(' ') +
           m_random.pick(last);
}

QString DemoNames::business()
{
    static const QStringList kinds = {"Supermercado", "Açougue",       "Casa de Carnes",
                                      "Churrascaria", "Distribuidora", "Restaurante",
                                      "Mercado",      "Empório"};
    static const QStringList names = {"Bom Preço",   "São Jorge", "Boi Gordo",     "Pantanal",
                                      "Santa Luzia", "Gaúcho",    "Central",       "Estrela",
                                      "Ipê Amarelo", "Aurora",    "Nossa Senhora", "Três Irmãos"};
    static const QStringList suffixes = {"Ltda", "ME", "EIRELI", "S.A."};
    // There are 8 * 12 * 4 = 384 possible names, so a larger set of businesses must contain
    // duplicates.
    return m_random.pick(kinds) + QLatin1Char(' ') + m_random.pick(names) + QLatin1Char(' ') +
           m_random.pick(suffixes);
}

QPair<QString, QString> DemoNames::city()
{
    // "Belém/PA" becomes {"Belém", "PA"}; an entry without a slash would leave no second part for
    // at(1).
    const QStringList parts = m_random.pick(cities()).split(QLatin1Char('/'));
    return {parts.at(0), parts.at(1)};
}

QString DemoNames::farm()
{
    static const QStringList farms = {"Santa Fé",   "Boa Vista",  "São João",   "Três Lagoas",
                                      "Bela Vista", "Água Limpa", "Ouro Verde", "Primavera"};
    return QStringLiteral("Fazenda ") + m_random.pick(farms) + QStringLiteral(" - ") +
           m_random.pick(cities());
}

QString DemoNames::remark()
{
    static const QStringList remarks = {
        "Entregar até as 10h; recebimento pela doca 2.",
        "Cliente exige temperatura máxima de 4 °C na chegada.",
        "  Carga paletizada, não empilhar acima de 1,80 m.",
        "Agendar descarga com o Sr. Raimundo (setor de compras).",
        "Pedido de reposição: conferir lacres na entrega.",
        "Exportação: acompanhar certificado sanitário internacional.",
    };
    // The text comes back as listed, with the leading spaces of one entry kept.
    return m_random.pick(remarks);
}

} // namespace korva::hostdb

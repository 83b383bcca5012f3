#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>

namespace korva::hostdb {

// Master data the demo generator created first, which the dispatch data
// refers to by key.
struct DemoCatalog
{
    struct Product
    {
        int sequencial = 0;
        int line = 0;
        bool quartered = false; // class "CCO"
        bool frozen = false;
        int pieceType = 0;
    };

    QDate firstDay;               // first day of the simulated period
    QList<int> companies;         // CODIGO_EMPRESA
    QMap<int, int> siteOfCompany; // company -> SIF
    QList<Product> products;
    int regionCount = 0;                   // SEQUENCIAL_REGIAO_VENDA 1..n
    int teamCount = 0;                     // ID_EQUIPE_VENDA 1..n
    int clientCount = 0;                   // CODIGO_CLIENTE 1..n
    int agentCount = 0;                    // CODIGO_REPRESENTANTE 1..n
    QList<int> drivers;                    // CODIGO_FUNCIONARIO of drivers
    int shelfPositionCount = 0;            // ID_ITEM_PRATELEIRA 1..n
    QMap<int, QList<int>> productionItems; // company -> ID_ITEM_TABELA_PCP
    int carcassCount = 0;                  // ID_REGISTRO_ABATE 1..n
    QList<int> slaughterLotNumbers;        // NUMERO_LOTE of the slaughter lots
};

// A moment of a demo day (local time).
inline QDateTime demoMoment(const QDate &day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(day, QTime(hour, minute, second));
}

} // namespace korva::hostdb

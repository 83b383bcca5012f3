#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace korva::db {
class Query;
class ReadSnapshot;
} // namespace korva::db

// Questions the dispatch report asks the database outside its searches, as
// plain functions on "Data_Base": the report form, the run and a program
// without windows share them. Each call runs its own query, freed on return.
namespace korva::dispatch {

// Filtro_Digitacao_Pedido of a company: FILTRO_DIGITACAO_PEDIDO of
// korva_ven.parametros as text ("" when null), or "R" when the company has
// no row. "R" means orders are visible by sales region, anything else by
// sales team. Throws db::DbError.
QString loadOrderEntryFilter(double company);

// True when the order and/or the load list has dispatched items (boxes of
// its order items, the load list reached through the order's invoice); 0
// stands for any order or any load list. No company restriction. Throws
// db::DbError.
bool hasDispatchedItems(double order, double loadList);

// The statement of Q_Empresa: the companies the user may see, RAZAO_SOCIAL
// being the two-digit code in parentheses and the name, as the company box
// lists them and the report header prints them.
QStringList companiesText();

// RAZAO_SOCIAL of the company as companiesText() lists it; empty when the
// user may not see it. Throws db::DbError.
QString listedCompany(double company);

// The message of a load list or order without dispatched items.
QString noDispatchedItemsMessage();

// A read snapshot of the session of the database component the query
// names (see db::ReadSnapshot). Throws db::DbError when no such component
// is registered.
std::unique_ptr<db::ReadSnapshot> beginReadSnapshot(const db::Query &query);

} // namespace korva::dispatch

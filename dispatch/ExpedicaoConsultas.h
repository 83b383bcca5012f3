#pragma once

#include <QString>

// Questions the dispatch report asks the database outside its searches, as
// plain functions on "Data_Base": the report form, the run and a program
// without windows share them. Each call runs its own query, freed on return.
namespace korva::dispatch {

// Filtro_Digitacao_Pedido of a company: FILTRO_DIGITACAO_PEDIDO of
// korva_ven.parametros as text ("" when null), or "R" when the company has
// no row. "R" means orders are visible by sales region, anything else by
// sales team. Throws db::DbError.
QString carregaFiltroDigitacao(double empresa);

// True when the order and/or the load list has dispatched items (boxes of
// its order items, the load list reached through the order's invoice); 0
// stands for any order or any load list. No company restriction. Throws
// db::DbError.
bool temItensExpedidos(double pedido, double romaneio);

// The message of a load list or order without dispatched items.
QString mensagemSemItensExpedidos();

} // namespace korva::dispatch

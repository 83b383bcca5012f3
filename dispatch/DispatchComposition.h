#pragma once

#include "dispatch/DispatchFilters.h"
#include "dispatch/DispatchStatements.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::dispatch {

// What a run changes on the chosen layout before it prints, decided from the
// filter panel alone. The layouts apply it; nothing here touches a widget.
struct DispatchLayoutAdjustments
{
    // Expiry or traceability column (ppLabel95 / ppLabel96 and
    // ppDBText19 / ppDBText20): "Validade" reading VALIDADE, or
    // "Rastreabilidade - Abate" reading RASTREABILIDADE.
    QString expiryCaption = QStringLiteral("Validade");
    QString expiryField = QStringLiteral("VALIDADE");
    // Production-date column caption (ppLabel16 / ppLabel117), from cxColuna.
    QString productionDateCaption = QStringLiteral("Desossa/Embalagem");

    // Synthetic only: the order-details region ppRegion1 of ppHeaderBand2.
    bool orderDetailsVisible = false;
    double orderDetailsTopMm = 0;  // from the top of the header band
    double headerHeightMm = 43.13; // height of ppHeaderBand2
    // Data fields of the region, ppDBText31..ppDBText38 in that order:
    // CODIGO_CLIENTE, RAZAO_CLIENTE, CODIGO_AGENTE, DESCRIÇÃO_AGENTE,
    // CODIGO_MOTORISTA, MOTORISTA, PLACA, NUMERO_CONTAINER; all empty when
    // the region is hidden.
    QStringList orderDetailsFields;
    // ppLabel141 / ppDBMemo2: the order remark inside the region.
    bool orderRemarkVisible = false;

    // Synthetic only: the load-list remarks region ppRegion2. When visible,
    // the run fills loadListRemarks from ObservacoesRomaneio for
    // remarksLoadList (the composer does no database work).
    bool loadListRemarksVisible = false;
    double remarksLoadList = 0;
    QString loadListRemarks;
};

// One composed statement of the dispatch report: the base text with its
// filter lines and closing, the values to bind by name, and the layout
// adaptations of the run.
struct DispatchComposition
{
    DispatchStatements::Component component = DispatchStatements::Component::Analitico;
    bool synthetic = false;
    QStringList lines;
    // Parameter values by name, in the order they were bound: double for
    // floats, QString for texts, QDate for dates, QDateTime for date-times.
    QList<QPair<QString, QVariant>> binds;
    DispatchLayoutAdjustments layout;
};

} // namespace korva::dispatch

/*
 * Presents the rows of another cursor as a fixed list of captioned columns, converting each value
 * by its column's kind. The constructor looks up every listed field in the source once; value()
 * then goes through that table of indexes, and text() formats what value() returns. The row
 * position lives in the source alone, so moving this cursor moves the source too.
 */
#include "recall/RegulatorCursor.h"

#include <QDateTime>
#include <stdexcept>

namespace korva::recall {

using report::FieldKind;

const QList<RegulatorCursor::Column> &RegulatorCursor::columns()
{
    // The order here is the field numbering that the other methods take, and m_sourceIndex is
    // filled in the same order. The kind picks the conversion in value() and the written form in
    // text().
    static const QList<Column> list = {
        {QStringLiteral("Código do produto"), QStringLiteral("COD_PRODUTO"), FieldKind::Float},
        {QStringLiteral("Descrição do produto"), QStringLiteral("DESC_PRODUTO"), FieldKind::Other},
        {QStringLiteral("Caixas"), QStringLiteral("CAIXAS"), FieldKind::Float},
        {QStringLiteral("Peso líquido (kg)"), QStringLiteral("PESO"), FieldKind::Float},
        {QStringLiteral("Expedidor"), QStringLiteral("RAZAO_EMPRESA"), FieldKind::Other},
        {QStringLiteral("Endereço do expedidor"), QStringLiteral("ENDERECO_EMPRESA"),
         FieldKind::Other},
        {QStringLiteral("SIF do expedidor"), QStringLiteral("SIF"), FieldKind::Float},
        {QStringLiteral("Destinatário"), QStringLiteral("RAZAO_CLIENTE"), FieldKind::Other},
        {QStringLiteral("Endereço do destinatário"), QStringLiteral("ENDERECO_CLIENTE"),
         FieldKind::Other},
        {QStringLiteral("Lote de abate"), QStringLiteral("LOTE_ABATE"), FieldKind::Float},
        {QStringLiteral("Rastreabilidade"), QStringLiteral("RASTREABILIDADE"), FieldKind::Other},
        {QStringLiteral("Data de expedição"), QStringLiteral("DATA_ROMANEIO"), FieldKind::Date},
        {QStringLiteral("Tipo do documento"), QStringLiteral("TIPO_DOCUMENTO"), FieldKind::Other},
        {QStringLiteral("Número do documento"), QStringLiteral("NUMERO_DOCUMENTO"),
         FieldKind::Other},
        {QStringLiteral("Romaneio"), QStringLiteral("NUMERO_ROMANEIO"), FieldKind::Float},
    };
    return list;
}

RegulatorCursor::RegulatorCursor(report::DataCursor &source) : m_source(source)
{
    for (const Column &column : columns()) {
        const int index = source.fieldIndex(column.field);
        // Stopping here keeps -1 out of m_sourceIndex, so value() never asks the source for a
        // field it lacks.
        if (index < 0)
            throw std::runtime_error("the consignment rows lack the column " +
                                     column.field.toStdString());
        m_sourceIndex.push_back(index);
    }
}

int RegulatorCursor::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        // Names are matched against captions, not statement columns: "caixas" finds field 2, while
        // "PESO" gives -1.
        if (columns().at(i).caption.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant RegulatorCursor::value(int field) const
{
    const QVariant raw = m_source.value(m_sourceIndex.at(size_t(field)));
    if (!raw.isValid() || raw.isNull())
        return {};
    switch (columns().at(field).kind) {
    case FieldKind::Float:
    case FieldKind::Integer32:
        return raw.toDouble();
    case FieldKind::Date:
    case FieldKind::DateTime:
        // The time of day is dropped, so 14:30 becomes 00:00 of the same day.
        return QDateTime(raw.toDateTime().date(), QTime(0, 0));
    case FieldKind::Other:
        break;
    }
    return raw.toString();
}

bool RegulatorCursor::isDateTimeField(int field) const
{
    return columns().at(field).kind == FieldKind::Date;
}

QString RegulatorCursor::text(int field) const
{
    const QVariant v = value(field);
    if (!v.isValid())
        return QString();
    switch (columns().at(field).kind) {
    case FieldKind::Float:
    case FieldKind::Integer32: {
        // Three decimals are always written first, so the point stops the zero trimming before the
        // whole part: 12.5 goes from "12.500" to "12.5", and 1200 from "1200.000" through "1200."
        // to "1200".
        QString number = QString::number(v.toDouble(), 'f', 3);
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(QLatin1Char('.')))
            number.chop(1);
        return number;
    }
    case FieldKind::Date:
    case FieldKind::DateTime:
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldKind::Other:
        break;
    }
    return v.toString();
}

} // namespace korva::recall

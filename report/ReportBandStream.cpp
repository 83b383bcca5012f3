/*
 * Walks a cursor and delivers the report's bands in print order: title, group headers, details,
 * group footers and summary. begin() must come first; it collects the fields in use and rewinds
 * the cursor. next() then calls advance(), which handles one step or one row at a time, until a
 * band is queued. Two row buffers are kept because a group's end shows only once the following row
 * is read, while its footer must still print the row before. The layouter reads values back
 * through m_active, which has to point to the right buffer before a band is laid out.
 */
#include "report/ReportBandStream.h"

#include "report/DataCursor.h"
#include "report/ReportDBText.h"
#include "report/ReportDocument.h"
#include "report/ReportImage.h"
#include "report/ReportMemo.h"
#include "report/ReportRegion.h"
#include "report/ReportSum.h"
#include "report/ReportTemplate.h"

namespace korva::report {

// The layouter gets this object as its value source while it is still being built, which works
// because it just stores the reference.
ReportBandStream::ReportBandStream(const ReportTemplate &report, DataCursor &cursor,
                                   ReportDocument &document, const QDateTime &printTime)
    : m_report(report), m_cursor(cursor), m_document(document),
      m_layouter(document, *this, printTime, report.locale())
{}

ReportBandStream::~ReportBandStream() = default;

void ReportBandStream::begin()
{
    m_phase = Phase::Title;
    m_rows = 0;
    m_queue.clear();
    m_slotByName.clear();
    m_slotBySpelling.clear();
    m_slots.clear();
    m_breakSlots.clear();
    m_sums.clear();
    // The slots have to exist before the first capture(), which reads one value per slot. Break
    // fields get slots too, as they need not be printed anywhere.
    for (const ReportBand *band : m_report.bands())
        collect(band->elements());
    for (int g = 0; g < m_report.groupCount(); ++g)
        m_breakSlots.push_back(slotFor(m_report.group(g)->breakField()));
    m_cursor.first();
    m_current.assign(m_slots.size(), QVariant());
    m_previous.assign(m_slots.size(), QVariant());
    // Page bands of the first page see the first row.
    if (!m_cursor.eof())
        capture(m_previous);
}

// Descends into regions. Sub-reports are passed over because they collect their fields in a stream
// of their own.
void ReportBandStream::collect(const ReportElementList &list)
{
    for (const auto &element : list.elements()) {
        switch (element->kind()) {
        case ReportElement::Kind::DBText:
            slotFor(static_cast<const ReportDBText &>(*element).field());
            break;
        case ReportElement::Kind::Sum: {
            const auto &sum = static_cast<const ReportSum &>(*element);
            m_sums.push_back({&sum, slotFor(sum.field()), 0.0});
            break;
        }
        case ReportElement::Kind::Memo:
            slotFor(static_cast<const ReportMemo &>(*element).field());
            break;
        case ReportElement::Kind::Image:
            slotFor(static_cast<const ReportImage &>(*element).field());
            break;
        case ReportElement::Kind::Region:
            collect(static_cast<const ReportRegion &>(*element).children());
            break;
        default:
            break;
        }
    }
}

// Returns the slot of a field, adding it on first use, or -1 for an empty name. Spellings that
// differ in case share a slot; the map by spelling saves the upper-casing on later calls. A field
// the cursor lacks also gets a slot, which reads as a null value.
int ReportBandStream::slotFor(const QString &field)
{
    if (field.isEmpty())
        return -1;
    const auto spelt = m_slotBySpelling.constFind(field);
    if (spelt != m_slotBySpelling.constEnd())
        return spelt.value();
    const QString key = field.toUpper();
    auto it = m_slotByName.constFind(key);
    if (it == m_slotByName.constEnd()) {
        const int cursorField = m_cursor.fieldIndex(field);
        const bool dateTime = cursorField >= 0 && m_cursor.isDateTimeField(cursorField);
        m_slots.push_back({cursorField, dateTime});
        it = m_slotByName.insert(key, int(m_slots.size() - 1));
    }
    m_slotBySpelling.insert(field, it.value());
    return it.value();
}

void ReportBandStream::capture(std::vector<QVariant> &row)
{
    row.resize(m_slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i)
        row[i] = m_slots[i].cursorField >= 0 ? m_cursor.value(m_slots[i].cursorField) : QVariant();
}

QVariant ReportBandStream::fieldValue(const QString &field)
{
    const int slot = slotFor(field);
    if (slot < 0)
        return {};
    // The row was captured before this slot existed. The cursor can fill the gap just while it
    // still stands on the active row; otherwise the value stays null.
    if (size_t(slot) >= m_active->size()) {
        // A field first named by a before-print handler: read it where the cursor stands.
        m_active->resize(m_slots.size());
        if (m_activeIsLive && !m_cursor.eof() && m_slots[size_t(slot)].cursorField >= 0)
            (*m_active)[size_t(slot)] = m_cursor.value(m_slots[size_t(slot)].cursorField);
    }
    return (*m_active)[size_t(slot)];
}

bool ReportBandStream::isDateTimeField(const QString &field) const
{
    const auto spelt = m_slotBySpelling.constFind(field);
    if (spelt != m_slotBySpelling.constEnd())
        return m_slots[size_t(spelt.value())].dateTime;
    auto it = m_slotByName.constFind(field.toUpper());
    return it != m_slotByName.constEnd() && m_slots[size_t(it.value())].dateTime;
}

double ReportBandStream::sumValue(const ReportSum *sum) const
{
    for (const Sum &entry : m_sums) {
        if (entry.element == sum)
            return entry.value;
    }
    return 0.0;
}

bool ReportBandStream::next(ReportBandLayout &out)
{
    // A step may queue nothing, for instance when its bands are hidden, so several may be needed.
    while (m_queue.empty() && m_phase != Phase::Done)
        advance();
    if (m_queue.empty())
        return false;
    // Swapping hands the caller's old layout to the spares, where queueBand() reuses its storage.
    // Whatever out held before is lost to the caller.
    std::swap(out, m_queue.front());
    m_spare.push_back(std::move(m_queue.front()));
    m_queue.pop_front();
    return true;
}

bool ReportBandStream::layoutPageBand(const ReportBand &band, ReportBandLayout &out)
{
    // The handler runs before the visibility test, so it can show or hide the band.
    if (band.beforePrint)
        band.beforePrint();
    if (!band.isVisible() || band.isEmpty())
        return false;
    m_active = &m_previous;
    m_activeIsLive = false;
    m_layouter.layoutBand(band, out);
    return true;
}

void ReportBandStream::queueBand(const ReportBand &band)
{
    if (band.beforePrint)
        band.beforePrint();
    if (!band.isVisible() || band.isEmpty())
        return;
    if (!m_spare.empty()) {
        m_queue.push_back(std::move(m_spare.back()));
        m_spare.pop_back();
    } else {
        m_queue.emplace_back();
    }
    // The band is laid out now, not when next() delivers it, so sums may be reset and rows swapped
    // right afterwards.
    m_layouter.layoutBand(band, m_queue.back());
}

// Returns the outermost group whose break field changed, or the number of groups when none did.
// With region as group 0 and customer as group 1, a new customer in the same region gives 1. A
// group without a break field does not cause a break.
int ReportBandStream::breakLevel() const
{
    for (size_t g = 0; g < m_breakSlots.size(); ++g) {
        const int slot = m_breakSlots[g];
        if (slot >= 0 && m_current[size_t(slot)] != m_previous[size_t(slot)])
            return int(g);
    }
    return int(m_breakSlots.size());
}

void ReportBandStream::resetSums(int group)
{
    const ReportGroup *resetGroup = m_report.group(group);
    for (Sum &sum : m_sums) {
        if (sum.element->resetGroup() == resetGroup)
            sum.value = 0.0;
    }
}

void ReportBandStream::advance()
{
    const int groups = m_report.groupCount();
    if (m_phase == Phase::Title) {
        m_phase = Phase::Rows;
        m_active = &m_previous;
        m_activeIsLive = false;
        queueBand(*m_report.title());
        return;
    }
    if (m_cursor.eof()) {
        m_active = &m_previous;
        m_activeIsLive = false;
        // Without rows no group was opened, so there are no footers to close.
        if (m_rows > 0) {
            for (int g = groups - 1; g >= 0; --g) {
                queueBand(*m_report.group(g)->footer());
                resetSums(g);
            }
        }
        queueBand(*m_report.summary());
        m_phase = Phase::Done;
        return;
    }
    capture(m_current);
    // The first row opens the groups from the outermost on, as there is no earlier row to compare
    // it with.
    const int level = m_rows == 0 ? 0 : breakLevel();
    if (m_rows > 0) {
        m_active = &m_previous;
        m_activeIsLive = false;
        // Footers close from the innermost group outwards, each before its sums are reset. With
        // three groups and a break at level 1, footers 2 and 1 print, then headers 1 and 2.
        for (int g = groups - 1; g >= level; --g) {
            queueBand(*m_report.group(g)->footer());
            resetSums(g);
        }
    }
    m_active = &m_current;
    m_activeIsLive = true;
    for (int g = level; g < groups; ++g)
        queueBand(*m_report.group(g)->header());
    // Added after the headers and before the detail: a sum in a header leaves this row out, one in
    // the detail includes it. Values that are not numeric count as 0.
    for (Sum &sum : m_sums) {
        if (sum.slot >= 0 && size_t(sum.slot) < m_current.size())
            sum.value += m_current[size_t(sum.slot)].toDouble();
    }
    queueBand(*m_report.detail());
    // The row just printed becomes the previous one, for later footers and page bands. m_active
    // follows it, and the live flag must be off before the cursor moves on.
    std::swap(m_current, m_previous);
    m_active = &m_previous;
    m_activeIsLive = false;
    ++m_rows;
    m_cursor.next();
}

} // namespace korva::report

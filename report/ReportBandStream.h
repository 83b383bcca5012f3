#pragma once

#include "report/ReportBandLayout.h"
#include "report/ReportBandLayouter.h"
#include "report/ReportValueSource.h"

#include <QDateTime>
#include <QHash>

#include <deque>
#include <vector>

namespace korva::report {

class DataCursor;
class ReportBand;
class ReportDocument;
class ReportElementList;
class ReportSum;
class ReportTemplate;

// Walks the rows of a cursor through a template and yields, one at a time,
// the bands that print between the page header and footer: title, group
// headers, detail, group footers and summary, with group breaks and running
// sums. Knows nothing of pages (the generator paginates; a sub-report stacks
// them). Rows are read lazily, so the first bands come at once.
class ReportBandStream : public ReportValueSource
{
public:
    ReportBandStream(const ReportTemplate &report, DataCursor &cursor, ReportDocument &document,
                     const QDateTime &printTime);
    ~ReportBandStream() override;

    // Rewinds the cursor and prepares the field and sum tables.
    void begin();
    // The next band in printing order; false when the summary has been given.
    bool next(ReportBandLayout &out);
    // Lays out a page header or footer with the values of the last row read.
    // Returns false when the band is hidden or empty.
    bool layoutPageBand(const ReportBand &band, ReportBandLayout &out);

    int rowsRead() const { return m_rows; }

    QVariant fieldValue(const QString &field) override;
    bool isDateTimeField(const QString &field) const override;
    double sumValue(const ReportSum *sum) const override;

private:
    enum class Phase
    {
        Title,
        Rows,
        Done
    };
    struct Slot
    {
        int cursorField;
        bool dateTime;
    };
    struct Sum
    {
        const ReportSum *element;
        int slot;
        double value;
    };

    void advance();
    void queueBand(const ReportBand &band);
    int slotFor(const QString &field);
    void collect(const ReportElementList &list);
    void capture(std::vector<QVariant> &row);
    int breakLevel() const;
    void resetSums(int group);

    const ReportTemplate &m_report;
    DataCursor &m_cursor;
    ReportDocument &m_document;
    ReportBandLayouter m_layouter;
    Phase m_phase = Phase::Title;
    int m_rows = 0;
    QHash<QString, int> m_slotByName; // upper-case field name -> slot
    // The same by the name as the elements spell it: every text of every
    // row finds its slot without making an upper-case copy.
    QHash<QString, int> m_slotBySpelling;
    std::vector<Slot> m_slots;
    std::vector<int> m_breakSlots;
    std::vector<Sum> m_sums;
    std::vector<QVariant> m_current;
    std::vector<QVariant> m_previous;
    std::vector<QVariant> *m_active = &m_current;
    bool m_activeIsLive = false;
    std::deque<ReportBandLayout> m_queue;
    std::vector<ReportBandLayout> m_spare;
};

} // namespace korva::report

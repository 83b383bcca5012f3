#pragma once

#include <QtGlobal>

#include <deque>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace korva::report {

class ReportDocument;
class ReportPage;

// Where a document keeps its finished pages: in memory up to a budget of
// bytes, the oldest beyond it in a temporary file of their own, read back on
// demand. A report of any length then holds about the budget in memory.
// When the temporary file cannot be created or written, pages stay in memory.
// An output that takes every page as it is made (a PDF file written while
// the report is generated) needs no page twice: pages beyond the budget are
// then dropped instead of stored (setOverflowKept(false)).
class ReportPageStore
{
public:
    // About what a busy report page takes in memory is a few tens of KiB.
    static constexpr qsizetype kDefaultResidentBytes = 32 * 1024 * 1024;

    explicit ReportPageStore(const ReportDocument *document);
    ~ReportPageStore();
    ReportPageStore(const ReportPageStore &) = delete;
    ReportPageStore &operator=(const ReportPageStore &) = delete;

    int count() const { return int(m_slots.size()); }
    // Appends the next page (numbered count() + 1).
    void append(std::unique_ptr<ReportPage> page);
    // Page by 1-based number; nullptr when out of range or when a stored
    // page cannot be read back. The page stays valid while it is held.
    std::shared_ptr<const ReportPage> page(int number) const;

    // Bytes of pages kept in memory before older ones go to the file; pages
    // already stored stay where they are.
    void setResidentLimit(qsizetype bytes) { m_residentLimit = bytes; }
    qsizetype residentLimit() const { return m_residentLimit; }
    // false: pages beyond the budget are dropped, not stored, and page()
    // returns nullptr for them; the newest page always stays. Pages already
    // stored stay readable.
    void setOverflowKept(bool kept) { m_overflowKept = kept; }
    bool isOverflowKept() const { return m_overflowKept; }
    // Heap bytes of the pages kept in memory.
    qsizetype residentBytes() const { return m_residentBytes; }
    int storedPageCount() const { return m_storedPages; }
    int droppedPageCount() const { return m_droppedPages; }

private:
    struct Slot
    {
        std::shared_ptr<const ReportPage> page; // null once stored in the file
        qsizetype bytes = 0;                    // heap bytes while in memory
        qint64 offset = -1;                     // in the file, once stored
        qint64 size = 0;
    };

    // Moves the slot's page out of memory: into the file, or dropped when
    // overflow pages are not kept. false when it has to stay.
    bool evict(Slot &slot);
    bool store(Slot &slot);
    bool openFile();

    const ReportDocument *m_document;
    std::vector<Slot> m_slots;
    size_t m_firstResident = 0; // pages before it are in the file or dropped
    qsizetype m_residentBytes = 0;
    qsizetype m_residentLimit = kDefaultResidentBytes;
    bool m_overflowKept = true;
    int m_storedPages = 0;
    int m_droppedPages = 0;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_fileEnd = 0;
    bool m_fileFailed = false;
    // Pages read back lately, so that painting one page twice reads it once.
    mutable std::deque<std::shared_ptr<const ReportPage>> m_recent;
};

} // namespace korva::report

/*
 * Keeps the pages of a document within a memory limit. When append() exceeds it, the oldest
 * resident pages leave first, either written to a temporary file or dropped, as m_overflowKept
 * decides. page() then answers from memory, from a few recently read pages, or from the file.
 */
#include "report/ReportPageStore.h"

#include "report/ReportPage.h"

#include <QDir>
#include <QTemporaryFile>

namespace korva::report {

namespace {

constexpr size_t kRecentPages = 4;

} // namespace

ReportPageStore::ReportPageStore(const ReportDocument *document) : m_document(document) {}

ReportPageStore::~ReportPageStore() = default;

void ReportPageStore::append(std::unique_ptr<ReportPage> page)
{
    Slot slot;
    slot.bytes = page->memoryBytes();
    slot.page = std::move(page);
    m_residentBytes += slot.bytes;
    m_slots.push_back(std::move(slot));
    // Dropping spares the newest page: its output has not taken it yet.
    const size_t spared = m_overflowKept ? 0 : 1;
    // With a limit of 100 and pages of 40, the third append reaches 120 and evicts page 1, leaving
    // 80. The loop also stops when an eviction fails, and m_firstResident then still points at
    // that page.
    while (m_residentBytes > m_residentLimit && m_firstResident + spared < m_slots.size() &&
           evict(m_slots[m_firstResident]))
        ++m_firstResident;
}

bool ReportPageStore::evict(Slot &slot)
{
    if (m_overflowKept)
        return store(slot);
    // Nothing is written, so page() cannot bring this page back.
    slot.page.reset();
    m_residentBytes -= slot.bytes;
    slot.bytes = 0;
    ++m_droppedPages;
    return true;
}

bool ReportPageStore::openFile()
{
    if (m_file)
        return true;
    // A failed open is remembered and not tried again for later pages.
    if (m_fileFailed)
        return false;
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/korva-report-XXXXXX.pages"));
    if (!file->open()) {
        m_fileFailed = true;
        return false;
    }
    m_file = std::move(file);
    return true;
}

bool ReportPageStore::store(Slot &slot)
{
    if (!openFile())
        return false;
    const QByteArray bytes = slot.page->toBytes();
    const qint64 offset = m_fileEnd;
    if (!m_file->seek(offset) || m_file->write(bytes) != bytes.size()) {
        // A full disk: what is stored stays readable, the rest stays in memory.
        m_fileFailed = true;
        return false;
    }
    // Advanced only after a complete write, and the page is released only then, so a failed write
    // loses nothing.
    m_fileEnd += bytes.size();
    slot.offset = offset;
    slot.size = bytes.size();
    slot.page.reset();
    m_residentBytes -= slot.bytes;
    slot.bytes = 0;
    ++m_storedPages;
    return true;
}

std::shared_ptr<const ReportPage> ReportPageStore::page(int number) const
{
    if (number < 1 || number > count())
        return nullptr;
    const Slot &slot = m_slots[size_t(number - 1)];
    if (slot.page)
        return slot.page;
    // Pages read back are not counted in m_residentBytes; kRecentPages bounds them instead.
    for (const auto &recent : m_recent) {
        if (recent->number() == number)
            return recent;
    }
    // Reading moves the position of the shared file, so calls must not overlap, although the
    // method is const.
    if (slot.offset < 0 || !m_file || !m_file->seek(slot.offset))
        return nullptr;
    const QByteArray bytes = m_file->read(slot.size);
    std::shared_ptr<const ReportPage> page = ReportPage::fromBytes(m_document, number, bytes);
    if (!page)
        return nullptr;
    m_recent.push_front(page);
    // The page read longest ago goes, even if used since; callers that hold it keep it alive.
    if (m_recent.size() > kRecentPages)
        m_recent.pop_back();
    return page;
}

} // namespace korva::report

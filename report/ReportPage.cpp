/*
 * Holds the primitives of one page and turns them into bytes and back. The text of the runs lies
 * in one shared UTF-8 buffer that each run addresses by offset and length, so runs stay small and
 * can be copied as raw memory. Page numbers and the page count are filled in on reading, because
 * the count is unknown while pages are still being made.
 */
#include "report/ReportPage.h"

#include "report/ReportDocument.h"
#include "report/ReportFonts.h"

#include <cstring>

namespace korva::report {

ReportPage::ReportPage(const ReportDocument *document, int number)
    : m_document(document), m_number(number)
{}

QString ReportPage::rawText(const TextRun &run) const
{
    return QString::fromUtf8(m_textData.constData() + run.textOffset, run.textLength);
}

QString ReportPage::text(const TextRun &run) const
{
    QString text = rawText(run);
    // Only flagged runs are searched, so a "%1" that belongs to ordinary text prints as it is. A
    // flagged "%1/%2" on page 3 of 12 gives "3/12", or "3/?" until the document is complete.
    if (run.flags & TextRun::PageDependent) {
        text.replace(QLatin1String("%1"), QString::number(m_number));
        text.replace(QLatin1String("%2"), m_document->isComplete()
                                              ? QString::number(m_document->pageCount())
                                              : QStringLiteral("?"));
    }
    return text;
}

double ReportPage::textLeft(const TextRun &run, const QString &text) const
{
    // The stored textX holds for a fixed text. A run with page tokens changes width once they are
    // filled in, so it is measured and aligned again from the text passed in.
    if (!(run.flags & TextRun::PageDependent))
        return run.textX;
    const ReportTextStyle &style = m_document->style(run.style);
    const double width = style.textWidth(text) / ReportFonts::kUnitsPerMm;
    // In a box at x 10 mm and 50 mm wide, a 20 mm text starts at 25 mm when centred and at 40 mm
    // when aligned right.
    switch (style.alignment) {
    case TextAlignment::Left:
        break;
    case TextAlignment::Center:
        return run.x + (run.w - width) / 2.0;
    case TextAlignment::Right:
        return run.x + run.w - width;
    }
    return run.x;
}

void ReportPage::addText(const QRectF &box, double textX, const QString &text, quint16 style,
                         bool pageDependent)
{
    const QByteArray utf8 = text.toUtf8();
    TextRun run{}; // zeroed padding: pages are stored as bytes
    run.x = float(box.x());
    run.y = float(box.y());
    run.w = float(box.width());
    run.h = float(box.height());
    run.textX = float(textX);
    // The run starts where the buffer ends now, so this must be taken before the append below.
    run.textOffset = quint32(m_textData.size());
    // The length field has 16 bits, so at most 65535 bytes are kept; the append copies the same
    // number, which keeps offsets and buffer in step.
    run.textLength = quint16(std::min<qsizetype>(utf8.size(), 0xffff));
    run.style = style;
    run.flags = pageDependent ? TextRun::PageDependent : 0;
    m_textData.append(utf8.constData(), run.textLength);
    m_texts.push_back(run);
}

void ReportPage::squeeze()
{
    m_texts.shrink_to_fit();
    m_lines.shrink_to_fit();
    m_images.shrink_to_fit();
    m_textData.squeeze();
}

qsizetype ReportPage::memoryBytes() const
{
    // Counts capacity rather than size, so calling squeeze() first lowers the result.
    return qsizetype(sizeof(ReportPage) + m_texts.capacity() * sizeof(TextRun) +
                     m_lines.capacity() * sizeof(LineRun) +
                     m_images.capacity() * sizeof(ImageRun)) +
           m_textData.capacity();
}

namespace {

// Bytes of a page: four counts (texts, lines, images, text bytes), then the
// three arrays of runs as they lie in memory, then the text.
struct PageCounts
{
    quint32 texts, lines, images, textBytes;
};

// Copies the runs with their padding, so T must be trivially copyable and the bytes suit only a
// reader with the same struct layout.
template <typename T> void appendRaw(QByteArray &out, const std::vector<T> &items)
{
    if (!items.empty())
        out.append(reinterpret_cast<const char *>(items.data()),
                   qsizetype(items.size() * sizeof(T)));
}

template <typename T>
bool readRaw(const char *&at, const char *end, std::vector<T> &items, quint32 n)
{
    const size_t bytes = size_t(n) * sizeof(T);
    // Checked before the resize, so a count larger than the data allows fails without allocating
    // for it.
    if (size_t(end - at) < bytes)
        return false;
    items.resize(n);
    // An empty vector's data() may be null, which memcpy must not see.
    if (bytes != 0)
        std::memcpy(items.data(), at, bytes);
    at += bytes;
    return true;
}

} // namespace

QByteArray ReportPage::toBytes() const
{
    const PageCounts counts{quint32(m_texts.size()), quint32(m_lines.size()),
                            quint32(m_images.size()), quint32(m_textData.size())};
    QByteArray out;
    out.reserve(qsizetype(sizeof counts + m_texts.size() * sizeof(TextRun) +
                          m_lines.size() * sizeof(LineRun) + m_images.size() * sizeof(ImageRun)) +
                m_textData.size());
    out.append(reinterpret_cast<const char *>(&counts), sizeof counts);
    appendRaw(out, m_texts);
    appendRaw(out, m_lines);
    appendRaw(out, m_images);
    out.append(m_textData);
    return out;
}

std::unique_ptr<ReportPage> ReportPage::fromBytes(const ReportDocument *document, int number,
                                                  const QByteArray &bytes)
{
    PageCounts counts;
    if (size_t(bytes.size()) < sizeof counts)
        return nullptr;
    std::memcpy(&counts, bytes.constData(), sizeof counts);
    const char *at = bytes.constData() + sizeof counts;
    const char *end = bytes.constData() + bytes.size();
    auto page = std::make_unique<ReportPage>(document, number);
    // The order must match toBytes(). What remains after the three arrays has to be exactly the
    // text, neither shorter nor longer.
    if (!readRaw(at, end, page->m_texts, counts.texts) ||
        !readRaw(at, end, page->m_lines, counts.lines) ||
        !readRaw(at, end, page->m_images, counts.images) || end - at != qint64(counts.textBytes))
        return nullptr;
    page->m_textData = QByteArray(at, counts.textBytes);
    for (const TextRun &run : page->m_texts) {
        // Keeps rawText() inside the buffer: with 100 text bytes, a run at offset 90 and length 20
        // is refused. The 64-bit sum cannot wrap around.
        if (quint64(run.textOffset) + run.textLength > counts.textBytes)
            return nullptr;
    }
    return page;
}

} // namespace korva::report

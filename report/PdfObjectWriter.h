#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

class QIODevice;
struct libdeflate_compressor;

namespace korva::report {

// The bottom layer of the PDF writer: numbered indirect objects written one
// after another to a device, their offsets kept for the cross-reference
// stream that close() writes. Streams are compressed with libdeflate
// (FlateDecode) at the level given. Object numbers may be reserved before
// the object is written (a page names its parent before the page tree
// exists). Every method that writes throws std::runtime_error when the
// device does not take all the bytes.
class PdfObjectWriter
{
public:
    // The deflate level used unless told otherwise, chosen by measurement
    // (bench_report, 467 analytic pages): level 1 wrote 1.58 MB at 7,300
    // pages/s of the writing thread's CPU, level 3 1.55 MB at 6,300, level 6
    // 1.39 MB at 5,000, level 9 1.35 MB at 2,000. Level 6 makes files 12%
    // smaller than level 1 and stays well above the 3,000 pages/s aimed at.
    static constexpr int kDefaultLevel = 6;
    // The level of files written without one given: the environment's
    // KORVA_PDF_DEFLATE_LEVEL (1 to 12) when set to one, else kDefaultLevel.
    // Read once per process.
    static int defaultLevel();

    // device: open for writing, not owned, must outlive the writer.
    explicit PdfObjectWriter(QIODevice &device, int deflateLevel = defaultLevel());
    ~PdfObjectWriter();
    PdfObjectWriter(const PdfObjectWriter &) = delete;
    PdfObjectWriter &operator=(const PdfObjectWriter &) = delete;

    // Writes the file header. Call once, first.
    void begin();
    // A new object number, to be written later with beginObject().
    int reserve();
    // Starts object `number` (reserved before) or a new one (number 0);
    // returns its number. Follow with raw writes and endObject().
    int beginObject(int number = 0);
    void endObject();
    // A whole object holding `body` (a dictionary, an array, ...).
    int writeObject(std::string_view body, int number = 0);
    // A whole stream object: `dictionary` holds the entries without the
    // brackets and without /Length or /Filter; data is deflated when
    // compress is true.
    int writeStream(std::string_view dictionary, std::string_view data, bool compress = true,
                    int number = 0);
    // Raw bytes inside the current object.
    void write(std::string_view bytes);
    // The cross-reference stream and the trailer naming root and info.
    void close(int rootObject, int infoObject);

    // Bytes written so far (some may still wait in the writer's buffer
    // until close()).
    qint64 offset() const { return m_offset; }
    // Deflates data (zlib format), as FlateDecode reads it.
    QByteArray deflate(std::string_view data);

private:
    void flush();

    QIODevice &m_device;
    std::string m_buffer; // written to the device in large blocks
    qint64 m_offset = 0;
    std::vector<qint64> m_offsets; // by object number; 0 = not yet written
    libdeflate_compressor *m_compressor = nullptr;
    QByteArray m_deflated;
};

} // namespace korva::report

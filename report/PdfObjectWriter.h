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
    // end to end (bench_expedicao, 100,000 boxes, two runs each): level 1
    // took the writing thread 330 ms of CPU against 540 ms at level 6 and
    // the whole analytic report 1.92-2.02 s of CPU against 2.11-2.15 s, for
    // files 10% larger (9.5 MiB against 8.6 MiB); the synthetic report
    // likewise (2.04 MiB against 1.85). On two cores the writing thread
    // competes with generation, so the faster level is the default; level 6
    // (KORVA_PDF_DEFLATE_LEVEL) gives the smaller files.
    static constexpr int kDefaultLevel = 1;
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

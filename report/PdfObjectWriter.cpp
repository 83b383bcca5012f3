/*
 * Writes numbered PDF objects and streams one after another and records where each begins, so that
 * close() can list them in a cross-reference stream. m_offsets is indexed by object number; above
 * object 0, an offset of 0 means that no body was written yet. begin() must come first, as its
 * header also puts every object at an offset above 0. Numbers can be reserved early and their
 * bodies written in any order before close().
 */
#include "report/PdfObjectWriter.h"

#include <QIODevice>

#include <libdeflate.h>

#include <stdexcept>
#include <string>

namespace korva::report {

PdfObjectWriter::PdfObjectWriter(QIODevice &device, int deflateLevel)
    : m_device(device), m_compressor(libdeflate_alloc_compressor(deflateLevel))
{
    if (!m_compressor)
        throw std::runtime_error("the PDF compressor could not be created");
    m_offsets.push_back(0); // object 0 is the head of the free list
}

int PdfObjectWriter::defaultLevel()
{
    // Read once per process. A value that is not a number or lies outside 1 to 12 leaves
    // kDefaultLevel in force.
    static const int level = [] {
        bool ok = false;
        const int chosen = qEnvironmentVariableIntValue("KORVA_PDF_DEFLATE_LEVEL", &ok);
        return ok && chosen >= 1 && chosen <= 12 ? chosen : kDefaultLevel;
    }();
    return level;
}

// Does not flush: the last buffered bytes reach the device through close().
PdfObjectWriter::~PdfObjectWriter()
{
    libdeflate_free_compressor(m_compressor);
}

namespace {
constexpr size_t kBlockBytes = 1 << 20;
} // namespace

void PdfObjectWriter::write(std::string_view bytes)
{
    m_buffer.append(bytes);
    // Buffered bytes count as well, so offsets hold whether or not the data has reached the
    // device.
    m_offset += qint64(bytes.size());
    if (m_buffer.size() >= kBlockBytes)
        flush();
}

void PdfObjectWriter::flush()
{
    if (m_buffer.empty())
        return;
    if (m_device.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        throw std::runtime_error("the PDF file could not be written: " +
                                 m_device.errorString().toStdString());
    m_buffer.clear();
}

void PdfObjectWriter::begin()
{
    // The second line's bytes above 127 mark the file as binary.
    write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

int PdfObjectWriter::reserve()
{
    m_offsets.push_back(0);
    return int(m_offsets.size() - 1);
}

int PdfObjectWriter::beginObject(int number)
{
    if (number <= 0)
        number = reserve();
    m_offsets[size_t(number)] = m_offset;
    write(std::to_string(number));
    write(" 0 obj\n");
    return number;
}

void PdfObjectWriter::endObject()
{
    write("\nendobj\n");
}

int PdfObjectWriter::writeObject(std::string_view body, int number)
{
    number = beginObject(number);
    write(body);
    endObject();
    return number;
}

QByteArray PdfObjectWriter::deflate(std::string_view data)
{
    const size_t bound = libdeflate_zlib_compress_bound(m_compressor, data.size());
    // The scratch buffer only grows, up to the largest bound so far. The result is copied out of
    // it, so the next call may overwrite it.
    if (m_deflated.size() < qsizetype(bound))
        m_deflated.resize(qsizetype(bound));
    const size_t size =
        libdeflate_zlib_compress(m_compressor, data.data(), data.size(), m_deflated.data(), bound);
    if (size == 0)
        throw std::runtime_error("a PDF stream could not be compressed");
    return QByteArray(m_deflated.constData(), qsizetype(size));
}

int PdfObjectWriter::writeStream(std::string_view dictionary, std::string_view data, bool compress,
                                 int number)
{
    QByteArray deflated;
    // Compressed before the object begins: Length precedes the data and must give the compressed
    // size, and a failure here leaves no half-written object.
    if (compress) {
        deflated = deflate(data);
        data = std::string_view(deflated.constData(), size_t(deflated.size()));
    }
    number = beginObject(number);
    write("<<");
    write(dictionary);
    if (compress)
        write("/Filter/FlateDecode");
    write("/Length ");
    write(std::to_string(data.size()));
    write(">>\nstream\n");
    write(data);
    write("\nendstream");
    endObject();
    return number;
}

void PdfObjectWriter::close(int rootObject, int infoObject)
{
    // A cross-reference stream: per object a type byte (0 free, 1 in use)
    // and a five-byte offset; far smaller than the classic table once
    // deflated.
    const int xref = reserve();
    // The stream lists itself, so its offset is needed before the entries are built. beginObject()
    // later stores the same value, as nothing is written in between.
    m_offsets[size_t(xref)] = m_offset;
    std::string entries;
    entries.reserve(m_offsets.size() * 6);
    for (size_t number = 0; number < m_offsets.size(); ++number) {
        const qint64 at = m_offsets[number];
        if (number > 0 && at == 0)
            throw std::logic_error("a reserved PDF object was never written");
        // Six bytes per object: offset 1000 (0x3E8) becomes 01 00 00 00 03 E8.
        entries.push_back(number == 0 ? '\0' : '\1');
        for (int shift = 32; shift >= 0; shift -= 8)
            entries.push_back(char((at >> shift) & 0xff));
    }
    // W gives the field widths; the 0 leaves out the generation number.
    const std::string dictionary = "/Type/XRef/W[1 5 0]/Size " + std::to_string(m_offsets.size()) +
                                   "/Root " + std::to_string(rootObject) + " 0 R/Info " +
                                   std::to_string(infoObject) + " 0 R";
    const qint64 start = m_offset;
    writeStream(dictionary, entries, true, xref);
    write("startxref\n" + std::to_string(start) + "\n%%EOF\n");
    flush();
}

} // namespace korva::report

/*
 * Rebuilds a TrueType file from the tables Qt has loaded, opens it with HarfBuzz, encodes text as
 * glyph numbers and finally writes the glyphs used as a PDF font. m_advance ties these steps
 * together: encode() stores a glyph's width when it first meets it, and a value of 0 or more then
 * marks the glyph for the subset, the name tag and the width list. writeTo() therefore has to
 * follow the last encode(); a glyph first met later would be absent from the embedded font.
 */
#include "report/PdfFont.h"

#include "report/PdfBuffer.h"
#include "report/PdfObjectWriter.h"

#include <QFont>
#include <QRawFont>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korva::report {

namespace {

// The tables a TrueType font needs to be drawn and subset; layout tables
// (GSUB, GPOS, kern) are left out: reports place glyphs without shaping.
constexpr const char *kTables[] = {"cmap", "cvt ", "fpgm", "gasp", "glyf", "head", "hhea",
                                   "hmtx", "loca", "maxp", "name", "OS/2", "post", "prep"};

// Font files are big-endian: 0x00010000 in 4 bytes gives 00 01 00 00. Bits above the given width
// are dropped.
void putBig(std::string &out, quint32 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

// An sfnt file made of the tables Qt's font engine reads: the font the
// report was measured with, whichever file it came from.
std::string sfntFromTables(const QRawFont &font)
{
    struct Table
    {
        const char *tag;
        QByteArray data;
    };
    std::vector<Table> tables;
    for (const char *tag : kTables) {
        QByteArray data = font.fontTable(tag);
        if (!data.isEmpty())
            tables.push_back({tag, std::move(data)});
    }
    const auto has = [&](const char *tag) {
        return std::any_of(tables.begin(), tables.end(),
                           [&](const Table &t) { return std::strcmp(t.tag, tag) == 0; });
    };
    // Fonts with PostScript (CFF) outlines have no glyf or loca table and are refused here, before
    // the constructor owns any HarfBuzz object.
    if (!has("glyf") || !has("loca") || !has("head") || !has("hmtx"))
        throw std::runtime_error("the font \"" + font.familyName().toStdString() +
                                 "\" has no TrueType outlines and cannot be embedded in a PDF");
    const quint32 count = quint32(tables.size());
    // The header wants the largest power of two not above the table count, its logarithm and the
    // remainder, the first and last in units of 16 bytes: 14 tables give 8 and 3, hence 128, 3 and
    // 224 - 128 = 96.
    quint32 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string out;
    putBig(out, 0x00010000, 4);
    putBig(out, count, 2);
    putBig(out, power * 16, 2);
    putBig(out, log2, 2);
    putBig(out, count * 16 - power * 16, 2);
    quint32 offset = 12 + 16 * count;
    for (const Table &table : tables) { // kTables is in tag order
        // The checksum adds up the table as big-endian 32-bit words, wrapping on overflow, with
        // zeros in place of bytes past the end.
        quint32 sum = 0;
        for (qsizetype i = 0; i < table.data.size(); i += 4) {
            quint32 word = 0;
            for (int b = 0; b < 4; ++b)
                word =
                    (word << 8) | (i + b < table.data.size() ? quint8(table.data.at(i + b)) : 0u);
            sum += word;
        }
        out.append(table.tag, 4);
        putBig(out, sum, 4);
        putBig(out, offset, 4);
        putBig(out, quint32(table.data.size()), 4);
        // Must advance exactly as the padding below does: a table of 10 bytes is listed with
        // length 10 but takes up 12, and the next one starts after those.
        offset += (quint32(table.data.size()) + 3) & ~3u;
    }
    for (const Table &table : tables) {
        out.append(table.data.constData(), size_t(table.data.size()));
        out.append(size_t((4 - table.data.size() % 4) % 4), '\0');
    }
    return out;
}

QString postScriptName(hb_face_t *face, const QRawFont &font)
{
    char buffer[128];
    unsigned int size = sizeof buffer;
    QString name;
    if (hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size,
                            buffer) > 0)
        name = QString::fromUtf8(buffer, int(size));
    if (name.isEmpty())
        name = font.familyName() + QLatin1Char('-') + font.styleName();
    // A PDF name of plain letters, digits and hyphens.
    QString clean;
    // Spaces, slashes and brackets would end a PDF name, so they are dropped with the rest: "Noto
    // Sans-Bold" becomes "NotoSans-Bold".
    for (QChar c : name) {
        if (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('-')))
            clean += c;
    }
    return clean.isEmpty() ? QStringLiteral("Font") : clean;
}

// U+0041 gives 0041. U+1F600 needs a surrogate pair: v is 0xF600, so the units are 0xD800 + 0x3D
// and 0xDC00 + 0x200, written as D83DDE00.
void appendUtf16Hex(std::string &out, char32_t codePoint)
{
    static const char kHex[] = "0123456789ABCDEF";
    const auto put16 = [&](quint32 unit) {
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(kHex[(unit >> shift) & 0xf]);
    };
    if (codePoint >= 0x10000) {
        const quint32 v = codePoint - 0x10000;
        put16(0xd800 + (v >> 10));
        put16(0xdc00 + (v & 0x3ff));
    } else {
        put16(codePoint);
    }
}

} // namespace

PdfFont::PdfFont(const QRawFont &font)
{
    const std::string sfnt = sfntFromTables(font);
    // Duplicated because sfnt is gone when the constructor returns, while the face goes on reading
    // the data until it is destroyed.
    m_blob = hb_blob_create(sfnt.data(), unsigned(sfnt.size()), HB_MEMORY_MODE_DUPLICATE, nullptr,
                            nullptr);
    m_face = hb_face_create(m_blob, 0);
    m_font = hb_font_create(m_face); // scale: font units
    m_unitsPerEm = int(hb_face_get_upem(m_face));
    m_postScriptName = postScriptName(m_face, font);
    m_bold = font.weight() >= QFont::DemiBold;
    m_italic = font.style() != QFont::StyleNormal;
    const size_t glyphs = hb_face_get_glyph_count(m_face);
    m_unicodeOf.assign(glyphs, 0);
    m_advance.assign(glyphs, -1);
}

PdfFont::~PdfFont()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
    hb_blob_destroy(m_blob);
}

quint16 PdfFont::glyphFor(char32_t codePoint)
{
    if (codePoint < 0x10000) {
        // The table of 65536 entries (256 KiB) is created with the first BMP character. Storing
        // glyph + 1 leaves 0 to mean not looked up yet, so a character the font lacks is cached
        // too, as 1, and is not searched for again.
        if (m_bmpGlyphs.empty())
            m_bmpGlyphs.assign(0x10000, 0);
        qint32 &cached = m_bmpGlyphs[codePoint];
        if (cached == 0) {
            hb_codepoint_t glyph = 0;
            hb_font_get_nominal_glyph(m_font, codePoint, &glyph);
            cached = qint32(glyph) + 1;
        }
        return quint16(cached - 1);
    }
    const auto found = m_other.find(codePoint);
    if (found != m_other.end())
        return found->second;
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(m_font, codePoint, &glyph);
    m_other.emplace(codePoint, quint16(glyph));
    return quint16(glyph);
}

qint64 PdfFont::encode(const QString &text, std::string &out)
{
    qint64 advance = 0;
    m_used = m_used || !text.isEmpty();
    const QChar *chars = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t codePoint = chars[i].unicode();
        if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
            ++i;
        }
        const quint16 glyph = glyphFor(codePoint);
        out.push_back(char(glyph >> 8));
        out.push_back(char(glyph & 0xff));
        // The two bytes are already out, but a number outside the font has no entry to read or
        // mark, so it adds no width.
        if (glyph >= m_advance.size())
            continue;
        // First use of this glyph. Its code point is kept for text extraction, so a later
        // character that shares the glyph extracts as this first one. Glyph 0 stands for every
        // missing character and gets no code point.
        if (m_advance[glyph] < 0) {
            m_advance[glyph] = hb_font_get_glyph_h_advance(m_font, glyph);
            if (glyph != 0)
                m_unicodeOf[glyph] = codePoint;
        }
        advance += m_advance[glyph];
    }
    return advance;
}

// The number comes from the writer passed first and is kept, so a font belongs to one document.
int PdfFont::objectNumber(PdfObjectWriter &writer)
{
    if (m_object == 0)
        m_object = writer.reserve();
    return m_object;
}

std::string PdfFont::subsetProgram()
{
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    if (!input)
        throw std::runtime_error("the font subset could not be prepared");
    hb_set_t *glyphs = hb_subset_input_glyph_set(input);
    for (size_t glyph = 0; glyph < m_advance.size(); ++glyph) {
        if (m_advance[glyph] >= 0)
            hb_set_add(glyphs, hb_codepoint_t(glyph));
    }
    // Glyph numbers stay as they are: the pages already refer to them.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_face_t *subset = hb_subset_or_fail(m_face, input);
    hb_subset_input_destroy(input);
    if (!subset)
        throw std::runtime_error("the font \"" + m_postScriptName.toStdString() +
                                 "\" could not be subset");
    // The bytes belong to the blob, so they are copied into program before the blob and the subset
    // face are released.
    hb_blob_t *blob = hb_face_reference_blob(subset);
    unsigned int length = 0;
    const char *data = hb_blob_get_data(blob, &length);
    std::string program(data, length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    if (program.empty())
        throw std::runtime_error("the font subset is empty");
    return program;
}

void PdfFont::writeTo(PdfObjectWriter &writer)
{
    const int type0 = objectNumber(writer);
    const std::string program = subsetProgram();

    // Subset fonts carry a six-letter tag before their name, the same for
    // the same glyphs.
    quint32 hash = 2166136261u;
    for (size_t glyph = 0; glyph < m_advance.size(); ++glyph) {
        if (m_advance[glyph] >= 0)
            hash = (hash ^ quint32(glyph)) * 16777619u;
    }
    std::string name;
    // Six base-26 digits, lowest first: a hash of 27 gives B, B and then four times A.
    for (int i = 0; i < 6; ++i) {
        name.push_back(char('A' + hash % 26));
        hash /= 26;
    }
    name += '+' + m_postScriptName.toStdString();

    // PDF states glyph measures in thousandths of the font size: at 2048 units per em, an advance
    // of 1024 becomes 500.
    const double scale = 1000.0 / m_unitsPerEm;
    hb_font_extents_t extents{};
    hb_font_get_h_extents(m_font, &extents);
    hb_position_t capHeight = extents.ascender;
    hb_ot_metrics_get_position(m_font, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight);
    const float italicAngle = hb_style_get_value(m_font, HB_STYLE_TAG_SLANT_ANGLE);
    hb_blob_t *head = hb_face_reference_table(m_face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned int headLength = 0;
    const auto *headData =
        reinterpret_cast<const unsigned char *>(hb_blob_get_data(head, &headLength));
    // These values stand when the head table is too short to hold bytes 36 to 43, where the font
    // keeps its bounding box as four signed big-endian numbers; the bytes FF 38 read as -200.
    qint16 box[4] = {0, qint16(extents.descender), qint16(m_unitsPerEm), qint16(extents.ascender)};
    if (headLength >= 44) {
        for (int i = 0; i < 4; ++i)
            box[i] = qint16((headData[36 + 2 * i] << 8) | headData[37 + 2 * i]);
    }
    hb_blob_destroy(head);

    std::string dictionary = "/Length1 " + std::to_string(program.size());
    const int file = writer.writeStream(dictionary, program);

    PdfBuffer n;
    // StemV is picked by weight, not read from the font. The other measures are scaled from font
    // units.
    n << "<</Type/FontDescriptor/FontName/" << name << "/Flags " << (32 + (m_italic ? 64 : 0))
      << "/FontBBox[" << box[0] * scale << ' ' << box[1] * scale << ' ' << box[2] * scale << ' '
      << box[3] * scale << "]/ItalicAngle " << double(italicAngle) << "/Ascent "
      << extents.ascender * scale << "/Descent " << extents.descender * scale << "/CapHeight "
      << capHeight * scale << "/StemV " << (m_bold ? 120 : 80) << "/FontFile2 " << file << " 0 R>>";
    const int descriptor = writer.writeObject(n.take());

    n << "<</Type/Font/Subtype/CIDFontType2/BaseFont/" << name
      << "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>/FontDescriptor "
      << descriptor << " 0 R/CIDToGIDMap/Identity/W[";
    // Neighbouring used glyphs share one list: widths 500, 520 and 600 for glyphs 5, 6 and 9 come
    // out as "5[500 520]9[600]". The inner loop advances the same index as the outer one.
    for (size_t glyph = 0; glyph < m_advance.size();) {
        if (m_advance[glyph] < 0) {
            ++glyph;
            continue;
        }
        n << int(glyph) << '[';
        for (bool first = true; glyph < m_advance.size() && m_advance[glyph] >= 0; ++glyph) {
            if (!first)
                n << ' ';
            n << m_advance[glyph] * scale;
            first = false;
        }
        n << ']';
    }
    n << "]>>";
    const int cidFont = writer.writeObject(n.take());

    std::string cmap = "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                       "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";
    std::vector<quint16> mapped;
    for (size_t glyph = 0; glyph < m_unicodeOf.size(); ++glyph) {
        if (m_unicodeOf[glyph] != 0)
            mapped.push_back(quint16(glyph));
    }
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    // An entry pairs the character code with its text: glyph 5 printed for A is <0005><0041>.
    for (size_t start = 0; start < mapped.size(); start += 100) {
        const size_t end = std::min(mapped.size(), start + 100);
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += '<';
            appendUtf16Hex(cmap, mapped[i]);
            cmap += "><";
            appendUtf16Hex(cmap, m_unicodeOf[mapped[i]]);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
    const int toUnicode = writer.writeStream({}, cmap);

    n << "<</Type/Font/Subtype/Type0/BaseFont/" << name << "/Encoding/Identity-H/DescendantFonts["
      << cidFont << " 0 R]/ToUnicode " << toUnicode << " 0 R>>";
    // Written last, under the number the font table refers to, once the numbers of the parts it
    // names are known.
    writer.writeObject(n.take(), type0);
}

} // namespace korva::report

#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <unordered_map>
#include <vector>

class QRawFont;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace korva::report {

class PdfObjectWriter;

// A TrueType font as the PDF writer embeds it: a Type 0 font with Identity-H
// encoding whose character codes are the font's own glyph numbers, so the
// glyph a report measured is the glyph printed. The font program is
// embedded as a subset of the glyphs used (HarfBuzz's subsetter keeps the
// glyph numbers), with the advance widths of the font and a ToUnicode map
// so text extracts as it was written.
//
// Made from a QRawFont on the thread that owns it (the font's tables are
// copied out); after that it is used by one thread at a time, with no Qt
// font object involved. Throws std::runtime_error when the font has no
// TrueType outlines.
class PdfFont
{
public:
    explicit PdfFont(const QRawFont &font);
    ~PdfFont();
    PdfFont(const PdfFont &) = delete;
    PdfFont &operator=(const PdfFont &) = delete;

    // Appends the text's glyph numbers as two big-endian bytes each and
    // records them as used (code points missing from the font become glyph
    // 0, as on screen). Returns the advance of the text in font units.
    qint64 encode(const QString &text, std::string &out);
    // Font units per em: a text of `size` points advances
    // units * size / unitsPerEm points.
    int unitsPerEm() const { return m_unitsPerEm; }
    // Whether any text was encoded with the font.
    bool isUsed() const { return m_used; }

    // The object number the font is written under; reserved on the first
    // call.
    int objectNumber(PdfObjectWriter &writer);
    // Writes the font with the glyphs used so far. Call once, at the end.
    void writeTo(PdfObjectWriter &writer);

private:
    quint16 glyphFor(char32_t codePoint);
    std::string subsetProgram();

    hb_blob_t *m_blob = nullptr;
    hb_face_t *m_face = nullptr;
    hb_font_t *m_font = nullptr;
    int m_unitsPerEm = 1000;
    QString m_postScriptName;
    bool m_bold = false;
    bool m_italic = false;
    int m_object = 0;
    bool m_used = false;
    std::vector<qint32> m_bmpGlyphs;               // glyph + 1 per BMP code point; 0 = unknown
    std::unordered_map<char32_t, quint16> m_other; // beyond the BMP
    std::vector<char32_t> m_unicodeOf;             // by glyph: first code point printed, 0 none
    std::vector<qint32> m_advance;                 // by glyph, font units; -1 not yet read
};

} // namespace korva::report

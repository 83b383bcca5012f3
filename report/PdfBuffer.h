#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

namespace korva::report {

// Builds PDF syntax fast: texts as they are, whole numbers, and real numbers
// with at most three decimals and no trailing zeros ("12.5", "-0.25", "7").
// Content streams are made of hundreds of thousands of these.
class PdfBuffer
{
public:
    PdfBuffer &operator<<(std::string_view text)
    {
        m_data.append(text);
        return *this;
    }
    PdfBuffer &operator<<(const std::string &text)
    {
        m_data.append(text);
        return *this;
    }
    PdfBuffer &operator<<(const char *text)
    {
        m_data.append(text);
        return *this;
    }
    PdfBuffer &operator<<(char c)
    {
        m_data.push_back(c);
        return *this;
    }
    PdfBuffer &operator<<(int value) { return appendInteger(value); }
    PdfBuffer &operator<<(qint64 value) { return appendInteger(value); }
    PdfBuffer &operator<<(double value);

    // Bytes of a PDF literal string, with its brackets; ( ) \ and line ends
    // escaped.
    void appendLiteral(std::string_view bytes);

    const std::string &data() const { return m_data; }
    bool empty() const { return m_data.empty(); }
    void clear() { m_data.clear(); }
    // The text so far; the buffer is empty afterwards.
    std::string take();

private:
    PdfBuffer &appendInteger(qint64 value);

    std::string m_data;
};

} // namespace korva::report

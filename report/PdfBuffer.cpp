/*
 * Collects PDF syntax in one byte string, in call order, until take() hands it over. Real numbers
 * are rounded to thousandths and use the integer writer for their whole part.
 */
#include "report/PdfBuffer.h"

#include <cmath>

namespace korva::report {

PdfBuffer &PdfBuffer::appendInteger(qint64 value)
{
    char digits[24];
    int at = sizeof digits;
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest qint64, whose positive value does not fit a
    // signed one.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    // Digits fill the array from its end; the loop runs at least once, so zero gives "0".
    do {
        digits[--at] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits[--at] = '-';
    m_data.append(digits + at, size_t(int(sizeof digits) - at));
    return *this;
}

PdfBuffer &PdfBuffer::operator<<(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    const qint64 thousandths = std::llround(value * 1000.0);
    // For -0.25 the count is -250: the sign is written here, then "0", then ".25".
    if (thousandths < 0 && thousandths > -1000)
        m_data.push_back('-'); // -0.xxx: the integer part alone loses the sign
    appendInteger(thousandths / 1000);
    int fraction = int(std::abs(thousandths % 1000));
    if (fraction != 0) {
        char digits[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                          char('0' + fraction % 10)};
        int length = 4;
        while (digits[length - 1] == '0')
            --length;
        m_data.append(digits, size_t(length));
    }
    return *this;
}

void PdfBuffer::appendLiteral(std::string_view bytes)
{
    m_data.push_back('(');
    for (char c : bytes) {
        switch (c) {
        case '(':
        case ')':
        case '\\':
            m_data.push_back('\\');
            m_data.push_back(c);
            break;
        case '\r':
            m_data.append("\\r");
            break;
        case '\n':
            m_data.append("\\n");
            break;
        default:
            m_data.push_back(c);
        }
    }
    m_data.push_back(')');
}

std::string PdfBuffer::take()
{
    // The swap leaves the buffer empty for further use.
    std::string out;
    out.swap(m_data);
    return out;
}

} // namespace korva::report

#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>
#include <string>
#include <vector>

namespace korva::db::oracle {

// A date format of TO_CHAR / TO_DATE ('DD/MM/YYYY HH24:MI:SS', 'FMDAY', ...)
// read once into its elements, so that a statement that applies one format
// to many values scans it once. Dates are day numbers (see DayNumber.h).
class DateFormat
{
public:
    // UTF-8 text of a rendered date; no allocation up to 128 bytes.
    using Text = QVarLengthArray<char, 128>;

    // The longest format text accepted; a longer one is refused (ORA-01801).
    static constexpr qsizetype MaxLength = 64;

    explicit DateFormat(QStringView format);

    // True when the format holds only date elements, quoted text, blanks and
    // punctuation (Oracle refuses any other letter or digit with ORA-01821).
    bool isValid() const { return m_valid; }
    bool isTooLong() const { return m_tooLong; }

    // TO_CHAR(date, format) appended to out; false (out unchanged) for a
    // value outside the years 1..9999.
    bool render(double dayNumber, Text &out) const;
    QString toString(double dayNumber) const; // null outside the years 1..9999

    // TO_DATE(text, format). Elements missing at the end of the text keep
    // their defaults (day 1 of the current month and year, midnight); the
    // current date is read only when a default needs it. On failure returns
    // nothing and sets error to the ORA- text.
    std::optional<double> parse(QStringView text, QString *error) const;

    enum class Element
    {
        Literal, // text copied as it is (quoted text or one other character)
        FillMode,
        Year4,
        RoundYear4,
        Year3,
        Year2,
        RoundYear2,
        Year1,
        MonthName,
        MonthAbbreviation,
        Month,
        Minute,
        DayOfYear,
        Day,
        DayName,
        DayAbbreviation,
        DayOfWeek,
        Hour24,
        Hour12,
        Hour,
        SecondOfDay,
        Second,
        Meridian,       // AM / PM
        MeridianDotted, // A.M. / P.M.
        Quarter
    };

private:
    struct Item
    {
        Element element = Element::Literal;
        bool fill = false; // FM in effect: no padding
        bool quoted = false;
        int width = 0;  // characters the element names in the format
        int offset = 0; // Literal: its UTF-8 bytes in m_literals
        int length = 0;
        QString text; // Literal: its text (for parsing)
    };

    std::vector<Item> m_items;
    std::string m_literals;
    bool m_valid = true;
    bool m_tooLong = false;
};

} // namespace korva::db::oracle

/*
 * Checks how ReportFormat turns numbers, dates and variants into report text. A parameterised
 * table and a bulk comparison with Qt's fixed notation exercise formatFloat, and the tests after
 * them cover formatDateTime, formatValue and shortDate. A default ReportFormat writes a decimal
 * comma and a dot between thousands; a test that needs something else fills a ReportLocale and
 * hands it to the constructor. Formatters are built where they are used, so no check depends on an
 * earlier one.
 */
#include "report/ReportFormat.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using korva::report::ReportFormat;
using korva::report::ReportLocale;

namespace {

// Semicolons split a format into sections for positive, negative and zero values, so
// "0.0;(0.0);'zero'" gives (2,0) for -2 and zero for 0. With a single section a negative value
// gets a plain minus: -12.5 under "#,0.000" is -12,500.
struct FloatCase
{
    const char *format;
    double value;
    const char *expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase>
{};

TEST_P(FormatFloatTest, FormatsLikeTheReportsPrintNumbers)
{
    const FloatCase &c = GetParam();
    EXPECT_EQ(ReportFormat().formatFloat(QString::fromUtf8(c.format), c.value),
              QString::fromUtf8(c.expected));
}

// In a pattern, 0 prints a digit even where the number has none and # leaves it out: 7 under "000"
// is 007, 0.5 under "#.##" is ,5. The minus goes when rounding leaves just zeros, as for -0.0001.
// Padding zeros are grouped too, so 1234 under "#,000000" is 001.234, and integer digits beyond
// the pattern are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    ::testing::Values(
        FloatCase{"#,0.000;-#,0.000", 1234.5, "1.234,500"},
        FloatCase{"#,0.000;-#,0.000", -1234.5, "-1.234,500"},
        FloatCase{"#,0.000;-#,0.000", 0.0, "0,000"},
        FloatCase{"#,0.000;-#,0.000", 1234567.0004, "1.234.567,000"},
        FloatCase{"#,0.000;-#,0.000", 0.0005, "0,001"}, FloatCase{"#,0.000", -12.5, "-12,500"},
        FloatCase{"#,0.000", -0.0001, "0,000"}, FloatCase{"#,0", 999.0, "999"},
        FloatCase{"#,0", 1000.0, "1.000"}, FloatCase{"0.00", 3.14159, "3,14"},
        FloatCase{"#.##", 0.5, ",5"}, FloatCase{"0.0#", 2.0, "2,0"}, FloatCase{"000", 7.0, "007"},
        FloatCase{"0.0;(0.0);'zero'", -2.0, "(2,0)"}, FloatCase{"0.0;(0.0);'zero'", 0.0, "zero"},
        FloatCase{"'R$ '#,0.00", 1500.0, "R$ 1.500,00"}, FloatCase{"0 kg", 12.0, "12 kg"},
        FloatCase{"", 2.5, "2,5"}, FloatCase{"", 10.0, "10"}, FloatCase{"", -0.125, "-0,125"},
        // Decimals rounded from the value's exact binary form: 2.675 is a hair
        // below the half, 1.0625 exactly on it, 999.9995 a hair above, -987654.3215
        // a hair below.
        FloatCase{"0.00", 2.675, "2,67"}, FloatCase{"#,0.000", 1.0625, "1,063"},
        FloatCase{"#,0.000", 999.9995, "1.000,000"}, FloatCase{"#,0.000", 0.1 + 0.2, "0,300"},
        FloatCase{"#,0.000;-#,0.000", -987654.3215, "-987.654,321"},
        FloatCase{"#,0.000", 123456789012.345678, "123.456.789.012,346"},
        FloatCase{"#,0", 1e20, "100.000.000.000.000.000.000"}, FloatCase{"0.000", 1e-9, "0,000"},
        FloatCase{"#,0.000", -0.0, "0,000"}, FloatCase{"000.0", 12345.25, "12345,3"},
        FloatCase{"#,000000", 1234.0, "001.234"},
        // General form: whole numbers as their digits up to 15 of them, then
        // in exponent form.
        FloatCase{"", 123456789012345.0, "123456789012345"}, FloatCase{"", -42.0, "-42"},
        FloatCase{"", 0.0, "0"}, FloatCase{"", -0.0, "0"}, FloatCase{"", 1e15, "1E+15"},
        FloatCase{"", 1e-5, "1E-05"}, FloatCase{"", 0.1 + 0.2, "0,3"}));

TEST(ReportFormatTest, DecimalsRoundAsQtWritesThemOverManyValues)
{
    // Halves and near-halves of the last place, and values spread over many
    // magnitudes, against Qt's own fixed notation.
    std::vector<double> values;
    // An odd number of half thousandths, from 0.0005 for k = 0 to 19.9995, is a tie at three
    // decimals on paper, but its binary form often lies slightly to one side. nextafter adds the
    // closest doubles below and above, where rounding that scales the value first could go the
    // wrong way.
    for (int k = 0; k < 20000; ++k) {
        const double half = (2 * k + 1) / 2000.0;
        values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9),
                                     k * 1.0001, k / 7.0, k * 12345.6789});
    }
    for (int exponent = -12; exponent <= 15; ++exponent)
        values.push_back(std::pow(10.0, exponent) * 1.2345678901234);
    for (int decimals = 0; decimals <= 4; ++decimals) {
        // Without decimals the pattern must have no point at all; otherwise it gets one 0 per
        // decimal, so 3 gives "0.000".
        const QString format = decimals == 0
                                   ? QStringLiteral("0")
                                   : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
        for (const double value : values) {
            QString expected = QString::number(value, 'f', decimals);
            expected.replace(QLatin1Char('.'), QLatin1Char(','));
            // Stops at the first mismatch, since one rounding error could otherwise repeat through
            // some 600,000 comparisons.
            ASSERT_EQ(ReportFormat().formatFloat(format, value), expected)
                << qPrintable(format) << ' ' << value;
        }
    }
}

// The letters mm mean the month unless they follow an hour, where they mean minutes, while nn is
// minutes in either place. Upper and lower case count alike, and text in single or double quotes
// is copied as it stands.
TEST(ReportFormatTest, DateTimeFormatsWriteEachPart)
{
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QDateTime earlyYear(QDate(5, 11, 23), QTime(0, 0));
    // The last two rows pass an invalid QDateTime. Padded parts then print nothing and the
    // separators stay, while unpadded parts print the numbers Qt returns for an invalid date and
    // time: 0 for day and month, -1 for hour and minute.
    const struct
    {
        const char *format;
        QDateTime value;
        const char *expected;
    } cases[] = {
        {"dd/mm/yyyy hh:nn:ss", afternoon, "05/03/2024 14:07:09"},
        {"d/m/yy h:n:s", afternoon, "5/3/24 14:7:9"},
        {"DD/MM/YYYY HH:MM", afternoon, "05/03/2024 14:07"}, // m after h: minutes
        {"hh:m", afternoon, "14:7"},
        {"'Dia' dd \"de\" mm", afternoon, "Dia 05 de 03"},
        {"dd/mm/yyyy", earlyYear, "23/11/0005"},
        {"yy", earlyYear, "05"},
        {"dd/mm/yyyy hh:nn", QDateTime(), "// :"},
        {"d/m h:n", QDateTime(), "0/0 -1:-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportFormat::formatDateTime(QString::fromUtf8(c.format), c.value),
                  QString::fromUtf8(c.expected))
            << c.format;
}

TEST(ReportFormatTest, SeparatorsFollowTheLocale)
{
    ReportLocale english;
    english.decimalSeparator = QLatin1Char('.');
    english.thousandSeparator = QLatin1Char(',');
    // The pattern is written with a point for decimals and a comma for grouping whatever the
    // locale; the locale only picks the characters that are printed.
    EXPECT_EQ(ReportFormat(english).formatFloat(QStringLiteral("#,0.000;-#,0.000"), -1234.5),
              QStringLiteral("-1,234.500"));
    EXPECT_EQ(ReportFormat(english).formatFloat({}, 0.25), QStringLiteral("0.25"));
    EXPECT_EQ(ReportFormat().formatFloat(QStringLiteral("#,0.000"), 1234.5),
              QStringLiteral("1.234,500"));
    EXPECT_EQ(ReportFormat().formatFloat({}, 0.25), QStringLiteral("0,25"));
}

TEST(ReportFormatTest, ValuesPrintByTheirType)
{
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 30, 5));
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(ReportFormat().formatValue(QVariant(QDate(2024, 3, 5)), {}, false),
              QStringLiteral("05/03/2024"));
    // With an empty format the last argument decides whether the time follows the date.
    EXPECT_EQ(ReportFormat().formatValue(afternoon, {}, true),
              QStringLiteral("05/03/2024 14:30:05"));
    // A time of exactly midnight is left out even when the time is asked for, so plain dates held
    // in a QDateTime print as dates.
    EXPECT_EQ(ReportFormat().formatValue(midnight, {}, true), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ReportFormat().formatValue(afternoon, {}, false), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ReportFormat().formatValue(afternoon, QStringLiteral("dd/mm/yyyy hh:nn"), true),
              QStringLiteral("05/03/2024 14:30"));
    EXPECT_EQ(ReportFormat().formatValue(afternoon, QStringLiteral("hh:mm"), true),
              QStringLiteral("14:30"));
    EXPECT_EQ(ReportFormat().formatValue(QVariant(qint64(1234)), {}, false),
              QStringLiteral("1234"));
    EXPECT_EQ(ReportFormat().formatValue(QVariant(qint64(1234)), QStringLiteral("#,0"), false),
              QStringLiteral("1.234"));
    EXPECT_EQ(ReportFormat().formatValue(QVariant(12.5), QStringLiteral("#,0.000;-#,0.000"), false),
              QStringLiteral("12,500"));
    EXPECT_EQ(ReportFormat().formatValue(QStringLiteral("texto"), {}, false),
              QStringLiteral("texto"));
    // A null value prints as nothing, not as 0, even under a number format.
    EXPECT_EQ(ReportFormat().formatValue(QVariant(), QStringLiteral("#,0"), false), QString());
}

} // namespace

TEST(ReportFormatTest, DatesAndTimesFollowTheLocale)
{
    struct Case
    {
        const char *dateFormat;
        const char *timeFormat;
        const char *expected;
    };
    // These formats use Qt's own letters, where MM is the month and mm the minutes regardless of
    // what stands before them. Date and time are joined by one space.
    const Case cases[] = {
        {"dd/MM/yyyy", "hh:mm:ss", "05/03/2024 09:07:05"},
        {"d/M/yy", "h:m:s", "5/3/24 9:7:5"},
        {"yyyy-MM-dd", "HH.mm", "2024-03-05 09.07"},
        {"dd MMM yyyy", "hh:mm AP", "05 Mar 2024 09:07 AM"}, // names: Qt prints them
        {"'dia' dd", "hh'h'", "dia 05 09h"},
    };
    // Single-digit parts throughout, except the year, so that padded and unpadded forms differ.
    const QDateTime morning(QDate(2024, 3, 5), QTime(9, 7, 5));
    for (const Case &c : cases) {
        ReportLocale locale;
        locale.shortDateFormat = QString::fromLatin1(c.dateFormat);
        locale.longTimeFormat = QString::fromLatin1(c.timeFormat);
        EXPECT_EQ(ReportFormat(locale).formatValue(morning, {}, true),
                  QString::fromLatin1(c.expected))
            << c.dateFormat << ' ' << c.timeFormat;
    }
    EXPECT_EQ(ReportFormat().shortDate(QDate(812, 1, 2)), QStringLiteral("02/01/0812"));
    EXPECT_EQ(ReportFormat().shortDate(QDate()), QDate().toString(ReportLocale().shortDateFormat));
}

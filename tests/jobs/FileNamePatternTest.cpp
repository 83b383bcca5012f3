// The names of the files a job writes.
#include "jobs/FileNamePattern.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace korva::jobs {
namespace {

TEST(FileNamePatternTest, NamesEachReportOfEachLoadList)
{
    const QDate day(2026, 12, 17);
    const FileNamePattern standard;
    EXPECT_EQ(standard.fileName(1234, day, 1, false, "pdf"),
              "romaneio-1234-2026-12-17-analitico.pdf");
    EXPECT_EQ(standard.fileName(7, day, 2, true, "xlsx"), "romaneio-7-2026-12-17-sintetico.xlsx");
    const FileNamePattern own("E{company}_{date}_{load_list}_{type}.{ext}");
    EXPECT_EQ(own.fileName(42, day, 3, true, "pdf"), "E3_2026-12-17_42_sintetico.pdf");
}

TEST(FileNamePatternTest, RefusesPatternsThatLeaveTheFolderOrLetFilesMeet)
{
    const char *refused[] = {
        "",
        "../romaneio-{load_list}-{type}.{ext}", // leaves the folder
        "sub/romaneio-{load_list}-{type}.{ext}",
        ".romaneio-{load_list}-{type}.{ext}", // hidden, like the writer's temporary files
        "romaneio-{date}-{type}.{ext}",       // two load lists of a day would meet
        "romaneio-{load_list}.{ext}",         // the two types would meet
        "romaneio-{load_list}-{type}.pdf",    // the two formats would meet
        "romaneio-{load_list}-{type}-{truck}.{ext}",
        "romaneio-{load_list-{type}.{ext}",
        "romaneio-{load_list}}-{type}.{ext}",
    };
    for (const char *pattern : refused)
        EXPECT_THROW(FileNamePattern{QString::fromUtf8(pattern)}, std::invalid_argument) << pattern;
}

} // namespace
} // namespace korva::jobs

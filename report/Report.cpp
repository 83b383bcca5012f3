#include "report/Report.h"

#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/ReportOutput.h"

namespace korva::report {

Report::Report(ReportTemplate &report, DataCursor &cursor) : m_report(report), m_cursor(cursor) {}

std::unique_ptr<ReportDocument> Report::generate()
{
    ReportGenerator generator(m_report, m_cursor);
    generator.generateAll();
    return generator.releaseDocument();
}

bool Report::print(ReportOutput &output)
{
    if (!output.prepare())
        return false;
    ReportGenerator generator(m_report, m_cursor);
    if (m_pageHook)
        QObject::connect(&generator, &ReportGenerator::pageGenerated, m_pageHook);
    return output.generateAndWrite(generator);
}

} // namespace korva::report

#pragma once

#include "report/ReportBand.h"
#include "report/ReportGroup.h"
#include "report/ReportLocale.h"
#include "report/ReportPageSetup.h"

#include <functional>
#include <memory>
#include <vector>

namespace korva::report {

// A banded report layout: page setup, the fixed bands, nested groups (outer
// first) and the report-level before-print event. No painting and no data
// access here: the generator reads a template and a DataCursor.
// Templates are not copyable; element and band pointers stay valid while the
// template lives. Captions, fields and visibility may change between runs.
class ReportTemplate
{
public:
    ReportTemplate();
    ~ReportTemplate();
    ReportTemplate(const ReportTemplate &) = delete;
    ReportTemplate &operator=(const ReportTemplate &) = delete;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The separators and date formats its texts print with; the caller's
    // choice (ReportLocale's defaults until set).
    const ReportLocale &locale() const { return m_locale; }
    void setLocale(const ReportLocale &locale) { m_locale = locale; }

    ReportPageSetup &pageSetup() { return m_pageSetup; }
    const ReportPageSetup &pageSetup() const { return m_pageSetup; }

    ReportBand *title() { return &m_title; }
    ReportBand *pageHeader() { return &m_pageHeader; }
    ReportBand *detail() { return &m_detail; }
    ReportBand *pageFooter() { return &m_pageFooter; }
    ReportBand *summary() { return &m_summary; }
    const ReportBand *title() const { return &m_title; }
    const ReportBand *pageHeader() const { return &m_pageHeader; }
    const ReportBand *detail() const { return &m_detail; }
    const ReportBand *pageFooter() const { return &m_pageFooter; }
    const ReportBand *summary() const { return &m_summary; }

    // Appends a group inside the groups added before (the first is the outermost).
    ReportGroup *addGroup(const QString &breakField);
    int groupCount() const { return int(m_groups.size()); }
    ReportGroup *group(int index) { return m_groups.at(size_t(index)).get(); }
    const ReportGroup *group(int index) const { return m_groups.at(size_t(index)).get(); }

    // Every band in printing order (title, page header, group headers, detail,
    // group footers innermost first, summary, page footer).
    std::vector<const ReportBand *> bands() const;

    // The element with this name in any band (regions included, sub-reports
    // excluded); nullptr when absent. element<T>() also checks the type.
    ReportElement *findElement(const QString &name) const;
    template <typename T> T *element(const QString &name) const
    {
        return dynamic_cast<T *>(findElement(name));
    }

    // Called once when generation starts, before any band.
    std::function<void()> beforePrint;

private:
    QString m_name;
    ReportLocale m_locale;
    ReportPageSetup m_pageSetup;
    ReportBand m_title{ReportBand::Kind::Title};
    ReportBand m_pageHeader{ReportBand::Kind::PageHeader};
    ReportBand m_detail{ReportBand::Kind::Detail};
    ReportBand m_pageFooter{ReportBand::Kind::PageFooter};
    ReportBand m_summary{ReportBand::Kind::Summary};
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
};

} // namespace korva::report

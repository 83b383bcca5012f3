#pragma once

#include <QString>

namespace korva::report {
class ReportLabel;
class ReportTemplate;
} // namespace korva::report

namespace korva::errors {

// The printed list of accounting inconsistencies ("Relatorio"): A4 portrait,
// a page header with the title, company and period and the column headings,
// one detail band per row whose error text wraps in full (the band grows),
// and a page footer with the product caption, issue date and page number.
// Positions in mm from the left margin.
class InconsistencyReport
{
public:
    // The product caption printed at the left of the footer.
    static QString productCaption();

    // Fills an empty template with the layout; the detail reads the fields
    // CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO and DESCRICAO_ERRO.
    // The returned labels belong to the template.
    struct Labels
    {
        report::ReportLabel *pplbEmpresa;
        report::ReportLabel *pplbPeriodo;
    };
    static Labels build(report::ReportTemplate &layout);
};

} // namespace korva::errors

#pragma once

#include <QString>

namespace korva::recall {

// The statements the recall form's searches (F3) show in the lookup window:
// the first column is the code the search returns. Only numbers the program
// formats (the company code) are written into the text.
class RecallLookups
{
public:
    enum class Search
    {
        SlaughterLot,    // returns ID_LOTE_ABATE; see lotNumberAndDay()
        ProductionOrder, // ID_TABELA_PCP of the company
        Client,          // CODIGO_CLIENTE
        LoadList,        // SEQUENCIAL_ROMANEIO of the company
    };

    static QString sql(Search search, double company);
    // The column the lookup window offers first (1-based).
    static int defaultColumn(Search search);
    // The statement that reads NUMERO_LOTE and DATA_ABATE of :ID_LOTE_ABATE.
    static QString lotNumberAndDay();
};

} // namespace korva::recall

/*
 * Supplies the fixed translation table of the report toolbar and the language list that gives its
 * columns their meaning.
 */
#include "forms/PrintToolbarTexts.h"

namespace korva::forms {

QList<LangEntry> printToolbarTexts(const QString &formName)
{
    using S = QStringList;
    // Texts are matched by position: 0 Portuguese, 1 Spanish, 2 English. A further language needs
    // a text in each row.
    return {
        {formName, "windowTitle", S{"Relatorio", "Reporte", "Report"}},
        {"B_Visualiza", "text", S{"&Visualiza", "&Ver", "&View"}},
        {"B_Imprime", "text", S{"&Imprime", "&Imprime", "&Print"}},
        {"B_Envia", "text", S{"&Envia", "&Envia", "&Send"}},
        {"B_Sair", "text", S{"&Sair", "&Salir", "E&xit"}},
        {"B_Visualiza", "toolTip",
         S{QStringLiteral("Exibir o relatório em vídeo"), "Vea el informe en video",
           "View the report on video"}},
        {"B_Imprime", "toolTip",
         S{QStringLiteral("Imprimir o relatório"), "Imprimir el informe", "Print the report"}},
        {"B_Envia", "toolTip", S{"Enviar E-mail", "Enviar correo", "Send E-mail"}},
        {"B_Sair", "toolTip", S{"Fechar a janela", "Cierre la ventana", "Close the window"}},
    };
}

QStringList standardLanguages()
{
    // Index plus one is the number QtTranslations::catalog() expects, so Spanish at index 1 is
    // language 2.
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

} // namespace korva::forms

#pragma once

#include "forms/LangComponent.h"

namespace korva::forms {

// The translated texts of the report toolbar (form caption "Relatorio" and
// the captions and hints of B_Visualiza, B_Imprime, B_Envia and B_Sair) in
// Portuguese, Spanish and English. B_Exportar has no entry: it keeps its
// Portuguese caption. formName is the object name of the report form whose
// caption is translated.
QList<LangEntry> printToolbarTexts(const QString &formName);

// The dispatcher's languages, in order: "Portuguese", "Spanish", "English".
QStringList standardLanguages();

} // namespace korva::forms

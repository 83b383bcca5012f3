#pragma once

#include "dispatch/TF_RExpedicao.h"
#include "errors/TF_Erro.h"
#include "lookup/TF_PesquisaGlobal.h"
#include "lookup/TF_PesquisaGlobal2.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "lookup/TF_PesquisaGlobal5Report.h"
#include "module/TDataModule_Library.h"
#include "recall/RecallForm.h"

class QWidget;

namespace korva::module {

// The classes of the module-wide windows and of the report form. A window
// built elsewhere replaces its stand-in here, in one line.
using TF_PesquisaGlobal = lookup::TF_PesquisaGlobal;
using TF_PesquisaGlobal2 = lookup::TF_PesquisaGlobal2;
using TF_PesquisaGlobal5 = lookup::TF_PesquisaGlobal5;
using TF_PesquisaGlobal5Report = lookup::TF_PesquisaGlobal5Report;
using TF_Erro = errors::TF_Erro;
using TF_RExpedicao = dispatch::TF_RExpedicao;
using TF_Rastreio = recall::RecallForm;

// The module-wide instances: non-owning references, set from load to
// LibExit (null otherwise). They are owned by the application's window.
extern TF_PesquisaGlobal *F_PesquisaGlobal;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
extern TF_Erro *F_Erro;
extern TDataModule_Library *DataModule_Library;

// Creates every module-wide instance, in the table's order, owned by owner.
void createSharedInstances(QWidget *owner, const DeploymentSettings &settings);
// Frees them in the same order, clearing each reference before its object goes.
void releaseSharedInstances();
// A new report form owned by owner (a window of its own), searching with
// F_PesquisaGlobal5.
TF_RExpedicao *createReportForm(QWidget *owner);
// A new recall form owned by owner, searching with F_PesquisaGlobal5.
TF_Rastreio *createRecallForm(QWidget *owner);

} // namespace korva::module

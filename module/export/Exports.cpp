// The exported entry points of libkorva_expedicao.so: a thin layer over the
// module's lifecycle. Exceptions are not caught: they reach the host.
#include "module/korva_expedicao.h"

#include "module/Lifecycle.h"

#include "module/ModuleExport.h"

extern "C" {

KORVA_MODULE_EXPORT void DBSync(void *, korva_db_session *handle, void *)
{
    korva::module::DBSync(handle);
}

KORVA_MODULE_EXPORT void Ex_F_RExpedicao(void *, unsigned char modal)
{
    korva::module::Ex_F_RExpedicao(modal != 0);
}

KORVA_MODULE_EXPORT void Ex_F_Rastreio(void *, unsigned char modal)
{
    korva::module::Ex_F_Rastreio(modal != 0);
}

KORVA_MODULE_EXPORT void LibExit(void)
{
    korva::module::LibExit();
}

} // extern "C"

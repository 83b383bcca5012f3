#pragma once

#include <QtCore/qglobal.h>

// The data layer's shared library exports only what is marked with this: the
// classes and functions its callers use. Everything else stays inside.
#if defined(KORVA_DB_BUILDING)
#define KORVA_DB_EXPORT Q_DECL_EXPORT
#else
#define KORVA_DB_EXPORT Q_DECL_IMPORT
#endif

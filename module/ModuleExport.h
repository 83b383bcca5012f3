#pragma once

// Marks what libkorva_expedicao_core.so exports. The core is built with
// hidden visibility: only the lifecycle entry points that
// libkorva_expedicao.so calls are part of its interface.
#define KORVA_MODULE_EXPORT __attribute__((visibility("default")))

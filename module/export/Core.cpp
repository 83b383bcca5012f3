// libkorva_expedicao_core.so: the module's code (korva_module, linked whole),
// loaded as a dependency of libkorva_expedicao.so.

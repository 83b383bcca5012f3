// libkorva_expedicao_core.so: the module's code (the objects of korva_module),
// loaded as a dependency of libkorva_expedicao.so.

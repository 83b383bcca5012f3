/* Entry points of the dispatch report module (libkorva_expedicao.so), for
 * host programs that load it with dlopen.
 *
 * The original library used its toolchain's register calling convention;
 * here the exports use the platform's C calling convention (System V AMD64
 * on x86-64 Linux). All three run on the host's Qt user-interface thread.
 * Failures propagate to the host as C++ exceptions (korva::db::DbError,
 * std::exception): a host written in C++ calls them inside try blocks.
 *
 * Binary interface: because exceptions cross these exports by design, the
 * host must be built with the same C++ runtime (compiler's libstdc++ and
 * exception ABI) as the module, and must load the same libkorva_db.so the
 * module links (korva::db::DbError and the session handle are its types).
 * Any other host - another compiler or runtime, a C host, a second copy of
 * the data layer - cannot catch these exceptions: the process terminates.
 *
 * Load: the library sets itself up when loaded; the host creates its
 * QApplication before loading it (a host without one gets the module's own). */
#ifndef KORVA_EXPEDICAO_H
#define KORVA_EXPEDICAO_H

#ifdef __cplusplus
extern "C" {
#endif

struct korva_db_session;

/* Adopts the host's open database session and the connection parameters the
 * host wrote in korva.korva_session (rows "*BDE*" + name, in n_value order),
 * which it deletes; sets the interface language ("LANGUAGE": 1 Portuguese,
 * 2 Spanish, 3 English). The first and third arguments are ignored. */
void DBSync(void *ignored1, struct korva_db_session *handle, void *ignored2);
typedef void (*korva_DBSync_fn)(void *, struct korva_db_session *, void *);

/* Opens the dispatch report form; any non-zero modal byte shows it modally
 * (the call returns when it is closed). The first argument is ignored. */
void Ex_F_RExpedicao(void *ignored, unsigned char modal);
typedef void (*korva_Ex_F_RExpedicao_fn)(void *, unsigned char);

/* Opens the recall form (the lot trace) as Ex_F_RExpedicao opens the
 * dispatch report. The first argument is ignored. */
void Ex_F_Rastreio(void *ignored, unsigned char modal);
typedef void (*korva_Ex_F_Rastreio_fn)(void *, unsigned char);

/* Releases the module's shared windows; call once before unloading. Close
 * non-modal report forms first; no entry may be called afterwards. */
void LibExit(void);
typedef void (*korva_LibExit_fn)(void);

#ifdef __cplusplus
}
#endif

#endif

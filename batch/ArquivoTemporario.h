#pragma once

#include <QString>

namespace korva::batch {

// A file written under a temporary name in the target's folder and renamed
// over the target only by commit(). Until then Ctrl+C (SIGINT, SIGTERM) or
// the destructor removes the temporary file. One at a time per process.
class ArquivoTemporario
{
public:
    explicit ArquivoTemporario(const QString &destino);
    ~ArquivoTemporario();
    ArquivoTemporario(const ArquivoTemporario &) = delete;
    ArquivoTemporario &operator=(const ArquivoTemporario &) = delete;

    // The temporary name to write to.
    QString caminho() const { return m_temporario; }
    // Renames the temporary file to the target. Throws std::runtime_error.
    void commit();

private:
    QString m_destino;
    QString m_temporario;
    bool m_feito = false;
};

} // namespace korva::batch

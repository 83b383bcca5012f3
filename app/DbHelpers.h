#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

// Small questions the module's forms ask the database. Each call runs its own
// temporary query on "Data_Base" (the host's session after DBSync) and
// caches nothing.
namespace korva::app {

// Name of the company in upper case (letters a to z only; accented letters
// stay as they are); "<Todas>" for a code of 0 or less, without asking the
// database; the empty text when no company has that code. Throws db::DbError.
QString ObtemNomeEmpresa(double empresa);

// Logo of the session's current company; a null image when it has none or
// the stored content is not a picture. Never throws.
QImage ObtemLogotipoEmpresa();

// The database user of the session. Throws db::DbError.
QString ObtemUsuarioBanco();

// First column of the first row of
//   SELECT <resultado> FROM <tabela> WHERE <chave> = :1 [AND (<condicao>)]
// with the key value bound as text; a null QVariant when no row matches.
// tabela, resultado, chave and condicao are program texts, never user input.
// Throws db::DbError.
QVariant BuscaDescricao(const QString &tabela, const QString &resultado, const QString &chave,
                        const QString &condicao, const QVariant &valor);

// The session's current company code, as an integer (qint64) inside the
// variant. Throws db::DbError.
QVariant ObtemEmpresaAtual();

// The database server's current date and time (local time). Throws db::DbError.
QDateTime ObtemDataHoraServidor();

} // namespace korva::app

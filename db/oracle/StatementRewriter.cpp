/*
 * Recognises an Oracle statement by its leading words and rewrites it into the statements to run
 * in its place, in order. rewrite() is the entry and hands over to one method per kind of
 * statement; these walk the tokens of m_t by index, with m_end one past the last, and let
 * m_translator write names, expressions and queries for either SQLite or the server. Account,
 * role, privilege and savepoint statements get an empty sql and carry their details in the other
 * fields. Text that fits no form ends in an exception with an ORA message.
 */
#include "db/oracle/StatementRewriter.h"

#include "db/oracle/SyntaxError.h"

#include <QHash>

namespace korva::db::oracle {

namespace {

// rewrite() and create() end with this call; the attribute tells the compiler that no return value
// is missing there.
[[noreturn]] void invalidStatement()
{
    throwSyntaxError(QStringLiteral("ORA-00900: invalid SQL statement"));
}

// The server's type for a column type of Oracle (NUMBER, VARCHAR2, DATE ...).
QString serverType(const QString &oracleType)
{
    // DATE maps to a timestamp without fractional seconds because Oracle's DATE also holds a time
    // of day, to the second. A type that is not in the table is passed through unchanged.
    static const QHash<QString, QString> types = {{"NUMBER", "NUMERIC"},
                                                  {"VARCHAR2", "VARCHAR"},
                                                  {"NVARCHAR2", "VARCHAR"},
                                                  {"DATE", "TIMESTAMP(0)"},
                                                  {"BLOB", "BYTEA"},
                                                  {"RAW", "BYTEA"},
                                                  {"CLOB", "TEXT"},
                                                  {"NCLOB", "TEXT"},
                                                  {"LONG", "TEXT"},
                                                  {"FLOAT", "DOUBLE PRECISION"},
                                                  {"BINARY_DOUBLE", "DOUBLE PRECISION"},
                                                  {"BINARY_FLOAT", "REAL"},
                                                  {"NCHAR", "CHAR"}};
    return types.value(oracleType, oracleType);
}

} // namespace

StatementRewriter::StatementRewriter(const TokenList &tokens, const Catalog &catalog)
    : m_t(tokens), m_translator(tokens, catalog), m_end(tokens.size())
{}

// Fills what all kinds of statement have in common; callers add object names, secrets and flags to
// the result.
RewrittenStatement StatementRewriter::make(StatementKind kind, const QString &sql) const
{
    RewrittenStatement s;
    s.kind = kind;
    s.sql = sql;
    s.paramNames = m_translator.parameterNames();
    return s;
}

std::vector<RewrittenStatement> StatementRewriter::rewrite()
{
    // A lone NULL is a statement that does nothing, so the list of statements to run is empty.
    if (m_end == 1 && m_t.isWord(0, "NULL"))
        return {};
    // A leading parenthesis also means a query, as in (SELECT ...) UNION (SELECT ...), and the
    // whole text goes to the query translator.
    if (m_t.startsQuery(0) || m_t.isSymbol(0, "("))
        return {make(StatementKind::Query, m_translator.query(0, m_end))};
    if (m_t.isWord(0, "INSERT"))
        return {insert()};
    if (m_t.isWord(0, "UPDATE"))
        return {update()};
    if (m_t.isWord(0, "DELETE"))
        return {remove()};
    if (m_t.isWord(0, "CREATE"))
        return create();
    if (m_t.isWord(0, "DROP"))
        return {drop()};
    // SQLite has no TRUNCATE, so the table is emptied by a DELETE without WHERE. The kind is still
    // Ddl, as it is for Oracle, and words after the table name, such as REUSE STORAGE, are
    // dropped.
    if (m_t.isWord(0, "TRUNCATE") && m_t.isWord(1, "TABLE")) {
        int next = 0;
        const QString table = m_translator.tableName(2, m_end, &next);
        return {make(StatementKind::Ddl, QStringLiteral("DELETE FROM ") + table)};
    }
    if (m_t.isWord(0, "GRANT") || m_t.isWord(0, "REVOKE"))
        return grant();
    if (m_t.isWord(0, "SET") && m_t.isWord(1, "ROLE"))
        return {setRole()};
    if (m_t.isWord(0, "COMMIT"))
        return {make(StatementKind::Commit, QStringLiteral("COMMIT"))};
    if (m_t.isWord(0, "ROLLBACK"))
        return {rollback()};
    if (m_t.isWord(0, "SAVEPOINT")) {
        RewrittenStatement s = make(StatementKind::Savepoint, QString());
        s.objectName = savepointName(1);
        return {s};
    }
    if (m_t.isWord(0, "CALL") || m_t.isWord(0, "EXEC") || m_t.isWord(0, "EXECUTE")) {
        if (!isCall(1))
            invalidStatement();
        return {call(1)};
    }
    // The bare form PKG.RUN(1) is tried after the statement words, because isCall() also accepts a
    // lone name without parentheses.
    if (isCall(0))
        return {call(0)};
    invalidStatement();
}

// ------------------------------------------------------------------ DML

// The target of INSERT/UPDATE/DELETE with its alias: a qualified table
// without one keeps its own name as alias so qualified columns still resolve.
QString StatementRewriter::targetTable(int i, int *next)
{
    QString out = m_translator.tableName(i, m_end, next); // throws when there is no name
    const TokenList::NameChain chain = m_t.nameChain(i, m_end);
    // SET and WHERE open the next clause and must not be taken for an alias. In UPDATE T X SET
    // ..., X is the alias and *next moves on to SET, where the caller continues.
    if (m_t.isNameStart(*next) && !m_t.isWord(*next, "SET") && !m_t.isWord(*next, "WHERE")) {
        out += QStringLiteral(" AS ") + m_translator.expression(*next, *next + 1);
        ++*next;
    } else if (chain.parts.size() >= 2) {
        out += QStringLiteral(" AS ") + m_translator.expression(chain.end - 1, chain.end);
    }
    return out;
}

RewrittenStatement StatementRewriter::insert()
{
    if (!m_t.isWord(1, "INTO"))
        throwSyntaxError(QStringLiteral("ORA-00925: missing INTO keyword"));
    int i = 0;
    QString sql = QStringLiteral("INSERT INTO ") + m_translator.tableName(2, m_end, &i);
    if (m_t.isNameStart(i) && !m_t.isWord(i, "VALUES"))
        ++i; // an alias of the target has no use in SQLite's INSERT
    // A parenthesis after the target is a column list unless a query starts inside it: (A, B)
    // VALUES ... against (SELECT ...). Only the list is consumed here; the query is left for the
    // branch below.
    if (m_t.isSymbol(i, "(") && !m_t.startsQuery(i + 1)) {
        appendSql(sql, m_translator.expression(i, m_t.closing(i) + 1));
        i = m_t.closing(i) + 1;
    }
    // After the optional column list come a bare query, a parenthesised one, which goes through
    // expression() with its parentheses, or VALUES with its row.
    if (m_t.startsQuery(i) || m_t.isSymbol(i, "("))
        appendSql(sql, m_t.startsQuery(i) ? m_translator.query(i, m_end)
                                          : m_translator.expression(i, m_end));
    else if (m_t.isWord(i, "VALUES"))
        appendSql(sql, QStringLiteral("VALUES ") + m_translator.expression(i + 1, m_end));
    else
        throwSyntaxError(QStringLiteral("ORA-00926: missing VALUES keyword"));
    return make(StatementKind::Dml, sql);
}

RewrittenStatement StatementRewriter::update()
{
    int i = 0;
    QString sql = QStringLiteral("UPDATE ") + targetTable(1, &i);
    // The first pair of positions is the target with its alias, the second the text to write, from
    // SET to the end.
    appendSql(sql, m_translator.expressionOver(1, i, i, m_end));
    return make(StatementKind::Dml, sql);
}

RewrittenStatement StatementRewriter::remove()
{
    // Oracle lets FROM be left out, so the table is token 1 in DELETE T and token 2 in DELETE FROM
    // T. The output has FROM in both cases.
    const int target = m_t.isWord(1, "FROM") ? 2 : 1;
    int i = 0;
    QString sql = QStringLiteral("DELETE FROM ") + targetTable(target, &i);
    appendSql(sql, m_translator.expressionOver(target, i, i, m_end));
    return make(StatementKind::Dml, sql);
}

// ------------------------------------------------------------------ DDL

std::vector<RewrittenStatement> StatementRewriter::create()
{
    // i steps over the optional words, so the tests that follow find the object word at i with or
    // without OR REPLACE.
    int i = 1;
    const bool orReplace = m_t.isWord(i, "OR") && m_t.isWord(i + 1, "REPLACE");
    if (orReplace)
        i += 2;
    if (m_t.isWord(i, "USER")) {
        RewrittenStatement s = make(StatementKind::CreateUser, QString());
        s.objectName = accountName(i + 1);
        s.secret = password(i + 2);
        return {s};
    }
    if (m_t.isWord(i, "ROLE")) {
        RewrittenStatement s = make(StatementKind::CreateRole, QString());
        s.objectName = accountName(i + 1);
        // A role may go without a password. For a user, password() is called unconditionally and
        // throws when the IDENTIFIED BY clause is absent.
        if (m_t.isWord(i + 2, "IDENTIFIED"))
            s.secret = password(i + 2);
        return {s};
    }
    if (m_t.isWord(i, "GLOBAL") && m_t.isWord(i + 1, "TEMPORARY") && m_t.isWord(i + 2, "TABLE"))
        return {createTable(i + 3, true)};
    if (m_t.isWord(i, "TABLE"))
        return {createTable(i + 1, false)};
    // FORCE and NOFORCE exist neither in SQLite nor in PostgreSQL, so they are skipped.
    if (m_t.isWord(i, "FORCE") || m_t.isWord(i, "NOFORCE"))
        ++i;
    if (m_t.isWord(i, "VIEW")) {
        int next = 0;
        const QString view = m_translator.tableName(i + 1, m_end, &next);
        QString sql = QStringLiteral("CREATE VIEW ") + view;
        if (m_t.isSymbol(next, "(")) {
            appendSql(sql, m_translator.expression(next, m_t.closing(next) + 1));
            next = m_t.closing(next) + 1;
        }
        if (!m_t.isWord(next, "AS"))
            throwSyntaxError(QStringLiteral("ORA-00905: missing keyword"));
        appendSql(sql, QStringLiteral("AS ") + m_translator.query(next + 1, m_end));
        std::vector<RewrittenStatement> result;
        // For the server, objectName keeps the dotted name from the source instead of the server's
        // spelling that stands in the SQL. For SQLite both are the same.
        const QString name = m_translator.forServer() ? m_t.nameChain(i + 1, m_end).dotted() : view;
        // SQLite has no CREATE OR REPLACE VIEW, so replacing takes two statements. The DROP must
        // run first, or the CREATE would fail on an existing view; IF EXISTS lets the pair work
        // for a new view too. Only the first one is marked with drops.
        if (orReplace) {
            result.push_back(
                make(StatementKind::Ddl, QStringLiteral("DROP VIEW IF EXISTS ") + view));
            result.back().objectName = name;
            result.back().ddlObject = RewrittenStatement::Object::View;
            result.back().drops = true;
        }
        result.push_back(make(StatementKind::Ddl, sql));
        result.back().objectName = name;
        result.back().ddlObject = RewrittenStatement::Object::View;
        return result;
    }
    // UNIQUE can only lead to an index here; followed by anything else, the statement is rejected
    // at the end.
    const bool unique = m_t.isWord(i, "UNIQUE");
    if (unique)
        ++i;
    if (m_t.isWord(i, "INDEX")) {
        int next = 0;
        // For the server only the text after the last dot is kept below: korva_ven.ix_a becomes
        // ix_a, and a name without a dot stays whole.
        QString index = m_translator.tableName(i + 1, m_end, &next);
        // The server keeps an index in its table's schema; its name is not qualified.
        if (m_translator.forServer())
            index = index.section(QLatin1Char('.'), -1);
        if (!m_t.isWord(next, "ON"))
            throwSyntaxError(QStringLiteral("ORA-00969: missing ON keyword"));
        // next + 1 is evaluated before the call, so the same variable can receive the end of the
        // table name.
        const QString table = m_translator.tableName(next + 1, m_end, &next);
        if (!m_t.isSymbol(next, "("))
            throwSyntaxError(QStringLiteral("ORA-00906: missing left parenthesis"));
        QString sql = QString::fromLatin1(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                      index + QStringLiteral(" ON ") + table;
        // Only the parenthesised column list is written; options behind it, such as TABLESPACE,
        // are left out.
        appendSql(sql, m_translator.expression(next, m_t.closing(next) + 1));
        RewrittenStatement s = make(StatementKind::Ddl, sql);
        // Tables and views record the source's dotted name for the server, but an index is
        // recorded under the name written in the SQL for both targets.
        s.objectName = index;
        s.ddlObject = RewrittenStatement::Object::Index;
        return {s};
    }
    invalidStatement();
}

RewrittenStatement StatementRewriter::createTable(int i, bool temporary)
{
    int next = 0;
    QString table = m_translator.tableName(i, m_end, &next);
    // Kept apart from table, which may be replaced by the flat name below, because the server's
    // objectName needs the dotted form.
    const QString dotted = m_t.nameChain(i, m_end).dotted();
    // On the server each session creates its own copy of a global temporary
    // table under the layer's flat name (see QueryTranslator::objectName).
    if (temporary && m_translator.forServer())
        table = sqliteName(dotted);
    QString sql = QString::fromLatin1(temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ") + table;
    if (m_t.isSymbol(next, "(")) {
        // The range passed on excludes both parentheses, which are therefore written again here.
        appendSql(sql, QLatin1Char('(') + columnDefinitions(next + 1, m_t.closing(next)) +
                           QLatin1Char(')'));
        next = m_t.closing(next) + 1;
    }
    // ON COMMIT PRESERVE ROWS / DELETE ROWS has no SQLite counterpart.
    if (m_t.isWord(next, "ON") && m_t.isWord(next + 1, "COMMIT") && m_t.isWord(next + 3, "ROWS"))
        next += 4;
    if (m_t.isWord(next, "AS")) {
        appendSql(sql, QStringLiteral("AS ") + m_translator.query(next + 1, m_end));
        next = m_end;
    }
    // After a query next equals m_end, since the query takes everything to the end. Any other
    // leftover, such as a storage clause, is refused here instead of being dropped silently.
    if (next < m_end)
        throwSyntaxError(QStringLiteral("ORA-00922: missing or invalid option"));
    RewrittenStatement s = make(StatementKind::Ddl, sql);
    s.objectName = m_translator.forServer() ? dotted : table;
    s.temporaryTable = temporary;
    s.ddlObject = RewrittenStatement::Object::Table;
    return s;
}

// Column definitions keep Oracle's declared types (NUMBER, VARCHAR2(n),
// DATE ...): SQLite derives the column affinity from them. A DEFAULT
// expression is parenthesised, as SQLite wants for anything but a literal.
QString StatementRewriter::columnDefinitions(int b, int e)
{
    QStringList definitions;
    for (const auto &[db, de] : m_t.split(b, e, ",")) {
        QString out;
        int i = db;
        // Each round writes the piece at i and moves i past it. The token at db is normally the
        // column name, so the rules for types apply only to positions after it.
        while (i < de) {
            // A parenthesis behind a word and starting with a number is a type's size: VARCHAR2(20
            // CHAR) gives (20) and NUMBER(10, 2) gives (10,2). One that starts with a name, as in
            // CHECK (A > 0), goes to the expression branch below.
            if (m_t.isSymbol(i, "(") && i > db && m_t.isType(i - 1, TokenType::Word) &&
                m_t.isType(i + 1, TokenType::Number)) {
                // Type length: drop Oracle's BYTE/CHAR length semantics.
                QString length;
                const int close = m_t.closing(i);
                for (int k = i + 1; k < close; ++k) {
                    if (!m_t.isWord(k, "BYTE") && !m_t.isWord(k, "CHAR"))
                        length += m_t.at(k).value;
                }
                appendSql(out, QLatin1Char('(') + length + QLatin1Char(')'));
                i = close + 1;
            } else if (m_t.isWord(i, "DEFAULT")) {
                // The search starts at i + 2, so the first token of the value is always taken;
                // otherwise the NULL of DEFAULT NULL would count as the start of a constraint. In
                // DEFAULT 0 NOT NULL it stops at NOT and writes DEFAULT (0). Parentheses met on
                // the way are jumped over whole, so words inside them do not end the value.
                int end = i + 2;
                while (end < de && !m_t.isWord(end, "NOT") && !m_t.isWord(end, "NULL") &&
                       !m_t.isWord(end, "CONSTRAINT") && !m_t.isWord(end, "PRIMARY") &&
                       !m_t.isWord(end, "UNIQUE") && !m_t.isWord(end, "CHECK") &&
                       !m_t.isWord(end, "REFERENCES"))
                    end = m_t.isSymbol(end, "(") ? m_t.closing(end) + 1 : end + 1;
                appendSql(out, QStringLiteral("DEFAULT (") + m_translator.expression(i + 1, end) +
                                   QLatin1Char(')'));
                i = end;
            } else if (m_t.isWord(i, "REFERENCES")) {
                // Only the table name is consumed. A column list behind it is met in the next
                // round as an ordinary parenthesis.
                int next = 0;
                appendSql(out,
                          QStringLiteral("REFERENCES ") + m_translator.tableName(i + 1, de, &next));
                i = next;
            } else if (i > db && m_t.isType(i, TokenType::Word)) {
                // a type or constraint word
                appendSql(out, i == db + 1 && m_translator.forServer() ? serverType(m_t.at(i).value)
                                                                       : m_t.at(i).value);
                ++i;
            } else {
                // A parenthesised group is handed over as one expression up to its closing
                // parenthesis, anything else as a single token.
                const int end = m_t.isSymbol(i, "(") ? m_t.closing(i) + 1 : i + 1;
                appendSql(out, m_translator.expression(i, end));
                i = end;
            }
        }
        definitions << out;
    }
    return definitions.join(QStringLiteral(", "));
}

RewrittenStatement StatementRewriter::drop()
{
    const int kind = 1;
    if (!m_t.isWord(kind, "TABLE") && !m_t.isWord(kind, "VIEW") && !m_t.isWord(kind, "INDEX"))
        invalidStatement();
    int next = 0;
    const QString object = m_translator.tableName(kind + 1, m_end, &next);
    // The word at kind is one of the three just checked, so it can be copied as it is. Words after
    // the object's name, such as CASCADE CONSTRAINTS or PURGE, are not carried over.
    RewrittenStatement s = make(StatementKind::Ddl, QStringLiteral("DROP ") + m_t.at(kind).value +
                                                        QLatin1Char(' ') + object);
    s.objectName = m_translator.forServer() ? m_t.nameChain(kind + 1, m_end).dotted() : object;
    s.ddlObject = m_t.isWord(kind, "TABLE")  ? RewrittenStatement::Object::Table
                  : m_t.isWord(kind, "VIEW") ? RewrittenStatement::Object::View
                                             : RewrittenStatement::Object::Index;
    s.drops = true;
    return s;
}

// ------------------------------------------------------ accounts, session

QString StatementRewriter::accountName(int i) const
{
    // The range test has to come first, because the statement may end before the name.
    if (!(i < m_end && m_t.at(i).isName()))
        throwSyntaxError(QStringLiteral("ORA-01935: missing user or role name"));
    return m_t.at(i).value;
}

QString StatementRewriter::password(int i) const
{
    // i is the position of IDENTIFIED, so the password is at i + 2; a statement that ends after BY
    // gets the same error.
    if (!m_t.isWord(i, "IDENTIFIED") || !m_t.isWord(i + 1, "BY") || i + 2 >= m_end)
        throwSyntaxError(QStringLiteral("ORA-00924: missing BY keyword"));
    const Token &t = m_t.at(i + 2);
    // An unquoted password is taken in its source spelling, so that its letter case is kept.
    return t.type == TokenType::Word ? m_t.original(i + 2) : t.value;
}

std::vector<RewrittenStatement> StatementRewriter::grant()
{
    const bool revoke = m_t.isWord(0, "REVOKE");
    // The grantees follow TO in a GRANT and FROM in a REVOKE; to holds the position of either
    // word.
    const int to = m_t.findTopLevelWord(1, m_end, revoke ? "FROM" : "TO");
    if (to < 0)
        throwSyntaxError(QStringLiteral("ORA-00905: missing keyword"));
    QStringList grantees;
    // The list of grantees ends before a trailing WITH ADMIN OPTION or WITH GRANT OPTION, and that
    // clause is not passed on.
    int end = m_t.findTopLevelWord(to + 1, m_end, "WITH");
    for (const auto &[gb, ge] : m_t.split(to + 1, end < 0 ? m_end : end, ",")) {
        // Each grantee has to be exactly one token, which rules out an empty entry as well as a
        // dotted name.
        if (ge != gb + 1)
            throwSyntaxError(QStringLiteral("ORA-00987: missing or invalid username(s)"));
        grantees << accountName(gb);
    }
    // An ON before the grantees separates object privileges, as in GRANT SELECT ON T TO U, from
    // roles and system privileges.
    const int on = m_t.findTopLevelWord(1, to, "ON");
    if (on >= 0)
        return {objectPrivileges(on, to, grantees, revoke)};
    // Roles, or system privileges as written ("CREATE SESSION"), one
    // statement for each.
    auto text = [&](int b, int e) {
        // The slice runs from the start of the first token to the end of the last, with the
        // source's own spacing. In GRANT CREATE SESSION TO U, CREATE is at 6 and SESSION at 13
        // with length 7, so 13 + 7 - 6 = 14 characters are taken.
        return m_t.source().mid(m_t.at(b).pos,
                                m_t.at(e - 1).pos + m_t.at(e - 1).length - m_t.at(b).pos);
    };
    std::vector<RewrittenStatement> result;
    for (const auto &[rb, re] : m_t.split(1, to, ",")) {
        if (re <= rb)
            throwSyntaxError(QStringLiteral("ORA-00990: missing or invalid privilege"));
        RewrittenStatement s =
            make(revoke ? StatementKind::Revoke : StatementKind::Grant, QString());
        // A single word is checked and read as a name, several words are kept as source text.
        // Every statement carries the full list of grantees: GRANT A, B TO X, Y gives two
        // statements, each for X and Y.
        s.objectName = re == rb + 1 ? accountName(rb) : text(rb, re);
        s.arguments = grantees;
        result.push_back(s);
    }
    return result;
}

// "SELECT, INSERT ON KORVA.T" between GRANT/REVOKE and TO/FROM: the object
// privileges this database knows (ALL [PRIVILEGES] stands for every one of
// them) on one table, view or routine.
RewrittenStatement StatementRewriter::objectPrivileges(int on, int to, const QStringList &grantees,
                                                       bool revoke)
{
    static const QStringList known = {QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                                      QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("EXECUTE")};
    QStringList privileges;
    for (const auto &[pb, pe] : m_t.split(1, on, ",")) {
        const bool all = pe > pb && m_t.isWord(pb, "ALL") &&
                         (pe == pb + 1 || (pe == pb + 2 && m_t.isWord(pb + 1, "PRIVILEGES")));
        // ALL overwrites what was collected so far with the full list. Privileges named after it
        // are already present, so the test for duplicates below skips them.
        if (all) {
            privileges = known;
            continue;
        }
        // A privilege has to be a single known word, so one with a column list, such as UPDATE
        // (A), is refused.
        if (pe != pb + 1 || m_t.at(pb).type != TokenType::Word || !known.contains(m_t.at(pb).value))
            throwSyntaxError(QStringLiteral("ORA-00990: missing or invalid privilege"));
        if (!privileges.contains(m_t.at(pb).value))
            privileges << m_t.at(pb).value;
    }
    // At least one token must stand between ON and the word at to, and it must be a name.
    if (on + 1 >= to || !m_t.at(on + 1).isName())
        throwSyntaxError(QStringLiteral("ORA-00903: invalid table name"));
    const TokenList::NameChain object = m_t.nameChain(on + 1, to);
    // The name has to reach exactly to the word at to; leftover tokens or a star make it invalid.
    if (object.end != to || object.star)
        throwSyntaxError(QStringLiteral("ORA-00903: invalid table name"));
    QStringList parts;
    // Quoted parts get their quotes back, so that the joined name still tells "Pedido" from
    // PEDIDO.
    for (int i = 0; i < object.parts.size(); ++i)
        parts << (object.quoted.value(i) ? QLatin1Char('"') + object.parts.at(i) + QLatin1Char('"')
                                         : object.parts.at(i));
    RewrittenStatement s =
        make(revoke ? StatementKind::RevokeObject : StatementKind::GrantObject, QString());
    // The server decides itself whether the name is a table, a routine or a package.
    s.objectName = m_translator.forServer() ? parts.join(QLatin1Char('.'))
                                            : sqliteName(parts.join(QLatin1Char('.')));
    s.privileges = privileges;
    s.arguments = grantees;
    return s;
}

RewrittenStatement StatementRewriter::setRole()
{
    // The positions are fixed: the role is token 2, and an optional IDENTIFIED BY clause starts at
    // token 3.
    RewrittenStatement s = make(StatementKind::SetRole, QString());
    s.objectName = accountName(2);
    if (m_t.isWord(3, "IDENTIFIED"))
        s.secret = password(3);
    return s;
}

// ROLLBACK [WORK] or ROLLBACK [WORK] TO [SAVEPOINT] name.
RewrittenStatement StatementRewriter::rollback()
{
    // i is the first token after the optional WORK. ROLLBACK WORK has two tokens, so i == m_end
    // and the whole transaction is rolled back; with more tokens, TO has to follow.
    int i = m_t.isWord(1, "WORK") ? 2 : 1;
    if (i == m_end)
        return make(StatementKind::Rollback, QStringLiteral("ROLLBACK"));
    if (!m_t.isWord(i, "TO"))
        throwSyntaxError(QStringLiteral("ORA-00933: SQL command not properly ended"));
    ++i;
    if (m_t.isWord(i, "SAVEPOINT"))
        ++i;
    RewrittenStatement s = make(StatementKind::RollbackTo, QString());
    s.objectName = savepointName(i);
    return s;
}

// The savepoint name at i, which ends the statement.
QString StatementRewriter::savepointName(int i) const
{
    // A missing name and a keyword in its place give the same error. A plain SAVEPOINT without a
    // name fails already at the range test.
    if (!(i < m_end && m_t.at(i).isName()) || m_t.isKeyword(i))
        throwSyntaxError(QStringLiteral("ORA-02181: invalid option to ROLLBACK WORK"));
    if (i + 1 != m_end)
        throwSyntaxError(QStringLiteral("ORA-00933: SQL command not properly ended"));
    return m_t.at(i).value;
}

// ---------------------------------------------------------------- calls

bool StatementRewriter::isCall(int b) const
{
    if (!(b < m_end && m_t.at(b).isName()) || m_t.isKeyword(b))
        return false;
    const TokenList::NameChain chain = m_t.nameChain(b, m_end);
    if (chain.star)
        return false;
    // A name that runs to the end of the statement is a call without parentheses.
    if (chain.end == m_end)
        return true;
    // The parenthesis after the name must close on the last token: F(1) is a call, F(1) + 2 is
    // not.
    return m_t.isSymbol(chain.end, "(") && m_t.closing(chain.end) == m_end - 1;
}

RewrittenStatement StatementRewriter::call(int b)
{
    // isCall(b) must have returned true: a token after the name is then known to be the opening
    // parenthesis of the arguments.
    const TokenList::NameChain chain = m_t.nameChain(b, m_end);
    RewrittenStatement s = make(StatementKind::Call, QString());
    s.objectName = m_translator.routineName(chain.dotted());
    if (chain.end < m_end) {
        const int close = m_t.closing(chain.end);
        // In F() the closing parenthesis directly follows the opening one; skipping the split
        // there leaves the argument list empty.
        if (close > chain.end + 1) {
            for (const auto &[ab, ae] : m_t.split(chain.end + 1, close, ","))
                s.arguments << m_translator.expression(ab, ae);
        }
    }
    // The routine is run as a SELECT of its result, PKG.RUN(1) as SELECT, the translated name and
    // (1). The parentheses are written even when the source had none.
    s.sql = QStringLiteral("SELECT ") + s.objectName + QLatin1Char('(') +
            s.arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    return s;
}

} // namespace korva::db::oracle

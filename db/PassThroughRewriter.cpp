// Stand-in for the Oracle dialect layer while it is not built: statements are
// taken as SQLite's own text. Anonymous blocks are split into statements and
// the account statements, COMMIT, ROLLBACK and procedure calls are recognised.

#include "db/DbError.h"
#include "db/SqlText.h"
#include "db/oracle/Rewriter.h"

#include <QRegularExpression>

namespace korva::db::oracle {

namespace {

// Cuts at semicolon tokens of depth 0 only; start always points just past the last cut. The text
// after the final semicolon is added after the loop, and empty parts are dropped: "A; ;B;" gives A
// and B.
QStringList splitStatements(const QString &text)
{
    QStringList parts;
    int start = 0;
    for (const SqlToken &t : tokenizeSql(text)) {
        if (t.depth == 0 && t.isSymbol(text, ';')) {
            parts.append(text.mid(start, t.start - start).trimmed());
            start = t.start + 1;
        }
    }
    parts.append(text.mid(start).trimmed());
    parts.removeAll(QString());
    return parts;
}

// Tries anchored patterns in turn, and the first match decides the kind; later branches can rely
// on the earlier ones having failed. The statement's text is kept unchanged in st.sql, and the
// other fields are filled only where the kind has use for them.
RewrittenStatement classify(const QString &sql, const Catalog &catalog)
{
    using Re = QRegularExpression;
    const auto ci = Re::CaseInsensitiveOption;
    RewrittenStatement st;
    st.sql = sql;
    QRegularExpressionMatch m;
    if ((m = Re(QStringLiteral(
                    "^CREATE\\s+USER\\s+(\\w+)\\s+IDENTIFIED\\s+BY\\s+\"?([^\"\\s]+)\"?$"),
                ci)
                 .match(sql))
            .hasMatch()) {
        // The name is folded to upper case, but the secret keeps its case. The pattern leaves
        // optional double quotes out of the capture, and the secret itself can hold neither quotes
        // nor white space.
        st.kind = StatementKind::CreateUser;
        st.objectName = m.captured(1).toUpper();
        st.secret = m.captured(2);
    } else if ((m = Re(QStringLiteral("^CREATE\\s+ROLE\\s+(\\w+)(?:\\s+IDENTIFIED\\s+BY\\s+\"?([^"
                                      "\"\\s]+)\"?)?$"),
                       ci)
                        .match(sql))
                   .hasMatch()) {
        st.kind = StatementKind::CreateRole;
        st.objectName = m.captured(1).toUpper();
        // Without an IDENTIFIED BY part the optional group captures nothing, and the secret is
        // empty.
        st.secret = m.captured(2);
    } else if ((m = Re(QStringLiteral(
                           "^SET\\s+ROLE\\s+(\\w+)(?:\\s+IDENTIFIED\\s+BY\\s+\"?([^\"\\s]+)\"?)?$"),
                       ci)
                        .match(sql))
                   .hasMatch()) {
        st.kind = StatementKind::SetRole;
        st.objectName = m.captured(1).toUpper();
        st.secret = m.captured(2);
    } else if ((m = Re(QStringLiteral(
                           "^(GRANT|REVOKE)\\s+([\\w\\s,]+?)\\s+ON\\s+([\\w.]+)\\s+(?:TO|"
                           "FROM)\\s+(.+)$"),
                       ci)
                        .match(sql))
                   .hasMatch()) {
        const bool revoke =
            m.captured(1).compare(QLatin1String("REVOKE"), Qt::CaseInsensitive) == 0;
        st.kind = revoke ? StatementKind::RevokeObject : StatementKind::GrantObject;
        // The captured list is cut at commas and each entry folded: "select, update" gives SELECT
        // and UPDATE.
        for (const QString &p : m.captured(2).split(QLatin1Char(',')))
            st.privileges.append(p.trimmed().toUpper());
        // Compares the whole list, so ALL is expanded only when it stands alone.
        if (st.privileges == QStringList{QStringLiteral("ALL")})
            st.privileges = {QStringLiteral("SELECT"), QStringLiteral("INSERT"),
                             QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                             QStringLiteral("EXECUTE")};
        // Unlike the account names, the object takes its SQLite form: "HR.Items" becomes
        // "hr__items".
        st.objectName = sqliteName(m.captured(3));
        for (const QString &g : m.captured(4).split(QLatin1Char(',')))
            st.arguments.append(g.trimmed().toUpper());
    } else if ((m = Re(QStringLiteral("^GRANT\\s+(\\w+)\\s+TO\\s+(.+)$"), ci).match(sql))
                   .hasMatch()) {
        // Here objectName is what is granted and arguments are the receivers: "GRANT clerk TO u1,
        // u2" gives CLERK with U1 and U2.
        st.kind = StatementKind::Grant;
        st.objectName = m.captured(1).toUpper();
        for (const QString &g : m.captured(2).split(QLatin1Char(',')))
            st.arguments.append(g.trimmed().toUpper());
    } else if (Re(QStringLiteral("^COMMIT$"), ci).match(sql).hasMatch()) {
        st.kind = StatementKind::Commit;
    } else if (Re(QStringLiteral("^ROLLBACK$"), ci).match(sql).hasMatch()) {
        st.kind = StatementKind::Rollback;
    } else if (Re(QStringLiteral("^(SELECT|WITH|VALUES)\\b"), ci).match(sql).hasMatch()) {
        st.kind = StatementKind::Query;
    } else if (Re(QStringLiteral("^(INSERT|UPDATE|DELETE|REPLACE)\\b"), ci).match(sql).hasMatch()) {
        st.kind = StatementKind::Dml;
    } else if (Re(QStringLiteral("^CREATE\\s+GLOBAL\\s+TEMPORARY\\s+TABLE\\b"), ci)
                   .match(sql)
                   .hasMatch()) {
        // The kind is the same as in the last branch; the case is separate only to set
        // temporaryTable.
        st.kind = StatementKind::Ddl;
        st.temporaryTable = true;
    } else if ((m = Re(QStringLiteral("^([\\w.]+)\\s*(?:\\((.*)\\))?$"),
                       ci | Re::DotMatchesEverythingOption)
                        .match(sql))
                   .hasMatch() &&
               catalog.isRoutine && catalog.isRoutine(m.captured(1))) {
        // A name, alone or with parentheses, is a call only if the catalog knows it as a routine.
        // COMMIT and ROLLBACK have the same shape, so their branches must stay above this one.
        st.kind = StatementKind::Call;
        st.objectName = m.captured(1).toUpper();
        // Both "p()" and "p( )" leave the arguments empty.
        if (!m.captured(2).trimmed().isEmpty())
            st.arguments = splitTopLevel(m.captured(2));
        st.paramNames = parameterNames(m.captured(2));
    } else {
        // Whatever is left lands here, including a bare name the catalog does not know as a
        // routine.
        st.kind = StatementKind::Ddl;
    }
    return st;
}

} // namespace

// Takes the body out of an anonymous block, if there is one, then splits and classifies it. The
// results keep the order of the text, and empty text gives an empty vector.
std::vector<RewrittenStatement> rewrite(const QString &oracleSql, const Catalog &catalog)
{
    QString text = oracleSql.trimmed();
    // The greedy group runs to the last END, so an END inside the body does not cut it short:
    // "BEGIN a; b; END;" leaves "a; b; ". The dot must match line breaks too, as bodies span
    // lines.
    static const QRegularExpression block(QStringLiteral("^BEGIN\\s+(.*)\\bEND\\s*;?$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = block.match(text);
    if (m.hasMatch())
        text = m.captured(1);
    std::vector<RewrittenStatement> result;
    for (const QString &statement : splitStatements(text))
        result.push_back(classify(statement, catalog));
    return result;
}

// Gives each name once, in upper case, in the order of first appearance: ":id, :Name, :ID" gives
// ID and NAME.
QStringList parameterNames(const QString &oracleSql)
{
    QStringList names;
    const QList<SqlToken> tokens = tokenizeSql(oracleSql);
    for (int i = 0; i + 1 < tokens.size(); ++i) {
        // The name must follow its colon without a gap, so ": x" is no parameter. Numbers count as
        // names, as in ":1".
        const SqlToken &colon = tokens.at(i);
        const SqlToken &name = tokens.at(i + 1);
        if (!colon.isSymbol(oracleSql, ':') || name.start != colon.start + 1 ||
            (name.kind != SqlToken::Kind::Word && name.kind != SqlToken::Kind::Number))
            continue;
        // In "x::text" the first colon is passed over because a symbol follows it; the second is
        // followed by a word, so only the token before it tells it apart.
        if (i > 0 && tokens.at(i - 1).isSymbol(oracleSql, ':'))
            continue; // "::"
        const QString upper = name.text(oracleSql).toString().toUpper();
        if (!names.contains(upper))
            names.append(upper);
    }
    return names;
}

// Every dot becomes a double underscore, which turns a qualified name into a single plain
// identifier.
QString sqliteName(const QString &qualifiedName)
{
    return qualifiedName.trimmed().toLower().replace(QLatin1Char('.'), QLatin1String("__"));
}

} // namespace korva::db::oracle

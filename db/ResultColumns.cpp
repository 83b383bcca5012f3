#include "db/ResultColumns.h"

#include "db/DayNumber.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/SqlText.h"
#include "db/Statement.h"

#include <QSet>

namespace korva::db {

namespace {

using Kind = ResultColumns::Kind;

// Decides whether an expression of a select list yields a date, given the
// sources of its SELECT (used to look up declared column types).
class DateInference
{
public:
    DateInference(SessionPrivate &session, const QString &sources)
        : m_session(session), m_sources(sources)
    {}

    bool isDate(const QString &expression, int depth = 0) const;

private:
    bool probe(const QString &expression) const;
    bool anyDate(const QStringList &expressions, int depth) const;
    // A column of a derived table or view whose declared type is unknown:
    // the expression that defines it decides.
    bool definedAsDate(const QString &qualifier, const QString &column, int depth) const;
    QString viewSql(const QString &name) const;

    SessionPrivate &m_session;
    QString m_sources;
};

bool DateInference::probe(const QString &expression) const
{
    try {
        Statement statement(m_session,
                            QStringLiteral("SELECT ") + expression + QLatin1Char(' ') + m_sources);
        return statement.columnCount() == 1 &&
               ResultColumns::kindOfDeclaredType(statement.declaredType(0)) == Kind::DateTime;
    } catch (const DbError &) {
        return false;
    }
}

bool DateInference::anyDate(const QStringList &expressions, int depth) const
{
    for (const QString &e : expressions) {
        if (isDate(e, depth + 1))
            return true;
    }
    return false;
}

// Index of the token closing the parenthesis opened at 'open'.
int matchingParen(const QString &text, const QList<SqlToken> &tokens, int open)
{
    const int depth = tokens.at(open).depth;
    for (int i = open + 1; i < tokens.size(); ++i) {
        if (tokens.at(i).isSymbol(text, ')') && tokens.at(i).depth == depth)
            return i;
    }
    return -1;
}

QString between(const QString &text, const SqlToken &first, const SqlToken &last)
{
    return text.mid(first.start, last.start + last.length - first.start).trimmed();
}

bool DateInference::isDate(const QString &expression, int depth) const
{
    if (depth > 16)
        return false;
    const QString text = expression.trimmed();
    const QList<SqlToken> tokens = tokenizeSql(text);
    if (tokens.isEmpty())
        return false;
    const int n = int(tokens.size());

    if (tokens.first().isSymbol(text, '(') && matchingParen(text, tokens, 0) == n - 1) {
        if (n <= 2)
            return false;
        return isDate(between(text, tokens.at(1), tokens.at(n - 2)), depth + 1);
    }
    if (tokens.first().isWord(text, "SELECT")) {
        const SelectShape shape = parseSelect(text);
        if (!shape.valid || shape.items.isEmpty())
            return false;
        return DateInference(m_session, shape.sources)
            .isDate(shape.items.first().expression, depth + 1);
    }

    // Operators outside parentheses.
    QList<int> additive;
    for (int i = 1; i < n; ++i) {
        const SqlToken &t = tokens.at(i);
        if (t.depth != 0 || t.kind != SqlToken::Kind::Symbol)
            continue;
        const QStringView op = t.text(text);
        if (op == QLatin1String("||") || op == QLatin1String("*") || op == QLatin1String("/") ||
            op == QLatin1String("%"))
            return false;
        if (op == QLatin1String("+") || op == QLatin1String("-"))
            additive.append(i);
    }
    if (!additive.isEmpty() && !tokens.first().isWord(text, "CASE")) {
        QStringList terms;
        int start = 0;
        for (int index : additive) {
            if (index > start)
                terms.append(between(text, tokens.at(start), tokens.at(index - 1)));
            start = index + 1;
        }
        if (start < n)
            terms.append(between(text, tokens.at(start), tokens.at(n - 1)));
        if (terms.isEmpty() || !isDate(terms.first(), depth + 1))
            return false;
        return !anyDate(terms.mid(1), depth);
    }

    if (tokens.first().isWord(text, "CASE") && tokens.last().isWord(text, "END")) {
        QStringList results;
        int resultStart = -1;
        for (int i = 1; i < n; ++i) {
            const SqlToken &t = tokens.at(i);
            if (t.depth != 0)
                continue;
            const bool boundary =
                t.isWord(text, "WHEN") || t.isWord(text, "ELSE") || t.isWord(text, "END");
            if (boundary && resultStart >= 0 && resultStart < i) {
                results.append(between(text, tokens.at(resultStart), tokens.at(i - 1)));
                resultStart = -1;
            }
            if (t.isWord(text, "THEN") || t.isWord(text, "ELSE"))
                resultStart = i + 1;
        }
        return anyDate(results, depth);
    }

    // An analytic function "F(...) OVER (...)" yields what F(...) yields.
    if (n >= 6 && tokens.at(0).kind == SqlToken::Kind::Word && tokens.at(1).isSymbol(text, '(')) {
        const int close = matchingParen(text, tokens, 1);
        if (close > 1 && close + 2 < n && tokens.at(close + 1).isWord(text, "OVER") &&
            tokens.at(close + 2).isSymbol(text, '(') &&
            matchingParen(text, tokens, close + 2) == n - 1)
            return isDate(between(text, tokens.at(0), tokens.at(close)), depth + 1);
    }

    if (n >= 3 && tokens.at(0).kind == SqlToken::Kind::Word && tokens.at(1).isSymbol(text, '(') &&
        matchingParen(text, tokens, 1) == n - 1) {
        const QString name = tokens.at(0).text(text).toString().toLower();
        const QStringList args =
            n > 3 ? splitTopLevel(between(text, tokens.at(2), tokens.at(n - 2))) : QStringList();
        if (name.contains(QLatin1String("sysdate")) || name.contains(QLatin1String("to_date")) ||
            name == QLatin1String("add_months") || name == QLatin1String("last_day") ||
            name == QLatin1String("next_day"))
            return true;
        if (name == QLatin1String("trunc") || name == QLatin1String("round"))
            return !args.isEmpty() && isDate(args.first(), depth + 1);
        if (name == QLatin1String("max") || name == QLatin1String("min") ||
            name == QLatin1String("nvl") || name == QLatin1String("coalesce") ||
            name == QLatin1String("ifnull") || name == QLatin1String("greatest") ||
            name == QLatin1String("least"))
            return anyDate(args, depth);
        if (name == QLatin1String("nvl2"))
            return anyDate(args.mid(1), depth);
        if (name == QLatin1String("decode")) {
            QStringList results;
            for (int i = 2; i < args.size(); i += 2)
                results.append(args.at(i));
            if (args.size() >= 4 && args.size() % 2 == 0)
                results.append(args.last());
            return anyDate(results, depth);
        }
        return false;
    }

    // A (qualified) column name: its declared type decides.
    for (const SqlToken &t : tokens) {
        const bool namePart = t.kind == SqlToken::Kind::Word ||
                              t.kind == SqlToken::Kind::QuotedName || t.isSymbol(text, '.');
        if (!namePart)
            return false;
    }
    if (n == 1 && tokens.first().isWord(text, "NULL"))
        return false;
    if (probe(text))
        return true;
    const auto plain = [&](int i) {
        QString name = tokens.at(i).text(text).toString();
        if (tokens.at(i).kind == SqlToken::Kind::QuotedName)
            name = name.mid(1, name.size() - 2);
        return name;
    };
    if (n == 1)
        return definedAsDate(QString(), plain(0), depth + 1);
    if (n == 3)
        return definedAsDate(plain(0), plain(2), depth + 1);
    return false;
}

QString DateInference::viewSql(const QString &name) const
{
    QString sql;
    try {
        const InternalStatements internal(m_session);
        Statement statement(m_session,
                            QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE type = 'view'"
                                           " AND lower(name) = lower(:NAME) UNION ALL"
                                           " SELECT sql FROM main.sqlite_master WHERE type = 'view'"
                                           " AND lower(name) = lower(:NAME)"));
        statement.bind({}, {{QStringLiteral("NAME"), name}});
        if (statement.step())
            sql = statement.value(0).toString();
    } catch (const DbError &) {
    }
    return sql;
}

bool DateInference::definedAsDate(const QString &qualifier, const QString &column, int depth) const
{
    if (depth > 16)
        return false;
    for (const SqlSource &source : parseSources(m_sources)) {
        const QString shortName = source.name.section(QLatin1Char('.'), -1);
        const bool matches =
            qualifier.isEmpty() || source.alias.compare(qualifier, Qt::CaseInsensitive) == 0 ||
            (source.alias.isEmpty() && shortName.compare(qualifier, Qt::CaseInsensitive) == 0);
        if (!matches)
            continue;
        const QString definition = source.subquery.isEmpty() ? viewSql(shortName) : source.subquery;
        if (definition.isEmpty())
            continue;
        const SelectShape shape = parseSelect(definition);
        if (!shape.valid)
            continue;
        const DateInference inner(m_session, shape.sources);
        bool hasStar = false;
        for (const SelectItem &item : shape.items) {
            hasStar = hasStar || item.isStar;
            const QString itemName = item.alias.isEmpty()
                                         ? item.expression.section(QLatin1Char('.'), -1).trimmed()
                                         : item.alias;
            if (itemName.compare(column, Qt::CaseInsensitive) == 0)
                return inner.isDate(item.expression, depth + 1);
        }
        if (hasStar && inner.isDate(column, depth + 1))
            return true;
    }
    return false;
}

} // namespace

Kind ResultColumns::kindOfDeclaredType(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.isEmpty())
        return Kind::Unknown;
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIMESTAMP")))
        return Kind::DateTime;
    if (type.contains(QLatin1String("INT")))
        return Kind::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return Kind::String;
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("RAW")))
        return Kind::Blob;
    if (type.contains(QLatin1String("NUM")) || type.contains(QLatin1String("DEC")) ||
        type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return Kind::Float;
    return Kind::Unknown;
}

Kind ResultColumns::kindOfValue(const QVariant &raw)
{
    switch (raw.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return Kind::Float;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Blob;
    default:
        return Kind::Unknown;
    }
}

namespace {
constexpr double kFirstDay = -693593; // 0001-01-01 as a day number
constexpr double kEndDay = 2958466;   // 10000-01-01
} // namespace

QVariant ResultColumns::convert(Kind kind, const QVariant &raw)
{
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    const bool numeric = raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double;
    switch (kind) {
    case Kind::DateTime:
        if (numeric) {
            // Oracle's dates run from the year 1 to the year 9999.
            const double day = raw.toDouble();
            if (!(day >= kFirstDay && day < kEndDay))
                throw DbError(ErrorUsage, QStringLiteral("ORA-01841: (full) year must be between"
                                                         " -4713 and +9999, and not be 0"));
            return dateTimeFromDayNumber(day);
        }
        if (raw.typeId() == QMetaType::QString) {
            const QDateTime parsed = QDateTime::fromString(raw.toString(), Qt::ISODate);
            if (parsed.isValid())
                return parsed;
        }
        return raw;
    case Kind::Integer:
        if (raw.typeId() == QMetaType::QString) {
            bool ok = false;
            const qint64 v = raw.toString().toLongLong(&ok);
            return ok ? QVariant(v) : raw;
        }
        return raw;
    case Kind::Float:
    case Kind::Unknown:
        if (numeric)
            return raw.toDouble();
        if (kind == Kind::Float && raw.typeId() == QMetaType::QString) {
            bool ok = false;
            const double v = raw.toString().toDouble(&ok);
            return ok ? QVariant(v) : raw;
        }
        return raw;
    case Kind::String:
        if (raw.typeId() == QMetaType::Double)
            return QString::number(raw.toDouble(), 'g', 15);
        if (raw.typeId() == QMetaType::LongLong)
            return QString::number(raw.toLongLong());
        return raw;
    case Kind::Blob:
        return raw.typeId() == QMetaType::QString ? QVariant(raw.toString().toUtf8()) : raw;
    }
    return raw;
}

QVariant ResultColumns::stored(Kind kind, const QVariant &raw)
{
    if (kind == Kind::DateTime &&
        (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double)) {
        const double day = raw.toDouble();
        if (day >= kFirstDay && day < kEndDay)
            return day;
    }
    return convert(kind, raw); // throws for a date out of range
}

QVariant ResultColumns::readable(Kind kind, const QVariant &stored)
{
    if (kind == Kind::DateTime && stored.typeId() == QMetaType::Double)
        return dateTimeFromDayNumber(stored.toDouble());
    return stored;
}

QVariant ResultColumns::convert(int column, const QVariant &raw) const
{
    return convert(kinds.value(column, Kind::Unknown), raw);
}

// "SELECT * FROM (derived table) ...": the columns are those of the derived
// table, with its names as written and its kinds (the engine forgets both).
// Null for any other statement, or when the derived table cannot be described.
std::shared_ptr<const ResultColumns>
ResultColumns::describeStarOfDerived(SessionPrivate &session, const SelectShape &shape, int count)
{
    if (shape.items.size() != 1 || !shape.items.first().isStar ||
        shape.items.first().expression.trimmed() != QLatin1String("*"))
        return nullptr;
    const QList<SqlSource> sources = parseSources(shape.sources);
    if (sources.size() != 1 || sources.first().subquery.trimmed().isEmpty())
        return nullptr;
    const QString inner = sources.first().subquery;
    try {
        Statement statement(session, inner);
        auto columns = describe(session, statement, inner);
        if (columns->names.size() != count)
            return nullptr;
        return columns;
    } catch (const DbError &) {
        return nullptr;
    }
}

std::shared_ptr<const ResultColumns>
ResultColumns::describe(SessionPrivate &session, Statement &statement, const QString &sqliteSql)
{
    const auto cached = session.columnsCache.constFind(sqliteSql);
    if (cached != session.columnsCache.constEnd())
        return *cached;

    auto result = std::make_shared<ResultColumns>();
    const int count = statement.columnCount();
    const SelectShape shape = parseSelect(sqliteSql);
    QSet<QString> quotedAliases;
    bool hasStar = false;
    for (const SelectItem &item : shape.items) {
        if (item.aliasQuoted)
            quotedAliases.insert(item.alias);
        hasStar = hasStar || item.isStar;
    }
    const bool itemsMatch = shape.valid && !hasStar && shape.items.size() == count;
    const std::shared_ptr<const ResultColumns> derived =
        shape.valid ? describeStarOfDerived(session, shape, count) : nullptr;
    const DateInference inference(session, shape.sources);
    for (int i = 0; i < count; ++i) {
        const QString name = statement.columnName(i);
        const QString declared = statement.declaredType(i);
        Kind kind = kindOfDeclaredType(declared);
        if (derived) {
            result->names.append(derived->names.at(i));
            if (declared.isEmpty())
                kind = derived->kinds.at(i);
        } else {
            result->names.append(quotedAliases.contains(name) ? name : name.toUpper());
        }
        if (declared.isEmpty() && itemsMatch && inference.isDate(shape.items.at(i).expression))
            kind = Kind::DateTime;
        result->kinds.append(kind);
    }
    if (session.columnsCache.size() > 256)
        session.columnsCache.clear();
    session.columnsCache.insert(sqliteSql, result);
    return result;
}

} // namespace korva::db

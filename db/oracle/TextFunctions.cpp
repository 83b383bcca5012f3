#include "db/oracle/TextFunctions.h"

#include "db/oracle/FunctionValues.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

namespace korva::db::oracle::functions {

namespace {

QString trimSet(const QString &s, const QString &set, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    while (left && b < e && set.contains(s[b]))
        ++b;
    while (right && e > b && set.contains(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

template <bool Left, bool Right> void trimBody(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text set = argc > 1 ? text(argv[1]) : Text(QStringLiteral(" "));
    resultText(ctx, s && set ? Text(trimSet(*s, *set, Left, Right)) : Text());
}

template <bool Left> void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Number width = number(argv[1]);
    const Text fill = argc > 2 ? text(argv[2]) : Text(QStringLiteral(" "));
    if (!s || !width || !fill || *width < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const qsizetype n = clamped(*width, MaxTextLength);
    if (s->size() >= n) {
        resultText(ctx, s->left(n));
        return;
    }
    QString padding;
    while (padding.size() < n - s->size())
        padding += *fill;
    padding.truncate(n - s->size());
    resultText(ctx, Left ? padding + *s : *s + padding);
}

// Oracle's LIKE is case-sensitive; SQLite calls like(pattern, text[, escape]).
bool likeMatch(const QString &s, const QString &p, QChar escape)
{
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        bool literal = false;
        QChar pc;
        qsizetype step = 1;
        if (pi < p.size()) {
            pc = p[pi];
            if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
                pc = p[pi + 1];
                literal = true;
                step = 2;
            }
        }
        if (pi < p.size() && !literal && pc == u'%') {
            starP = ++pi;
            starS = si;
        } else if (pi < p.size() && ((!literal && pc == u'_') || pc == s[si])) {
            pi += step;
            ++si;
        } else if (starP >= 0) {
            pi = starP;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

} // namespace

// a || b || ...: texts and whole numbers are joined as the engine holds
// them (UTF-8), without a round trip through QString; other values as text().
void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QVarLengthArray<char, 256> out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT: {
            const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            out.append(data, sqlite3_value_bytes(argv[i]));
            break;
        }
        case SQLITE_INTEGER: {
            char digits[24];
            const int n = std::snprintf(digits, sizeof digits, "%lld",
                                        static_cast<long long>(sqlite3_value_int64(argv[i])));
            out.append(digits, n);
            break;
        }
        default: {
            const QByteArray utf8 = text(argv[i]).value_or(QString()).toUtf8();
            out.append(utf8.constData(), utf8.size());
        }
        }
    }
    if (out.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void substr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Number start = number(argv[1]);
    const Number count = argc > 2 ? number(argv[2]) : Number(1e9);
    if (!s || !start || !count || *count < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    qsizetype from = clamped(*start, MaxTextLength + 1);
    if (from == 0)
        from = 1;
    if (from < 0)
        from = s->size() + from + 1;
    if (from < 1 || from > s->size()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, s->mid(from - 1, qsizetype(std::min(std::trunc(*count), 1e9))));
}

void instr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text sub = text(argv[1]);
    const Number start = argc > 2 ? number(argv[2]) : Number(1);
    const Number nth = argc > 3 ? number(argv[3]) : Number(1);
    if (!s || !sub || !start || !nth) {
        sqlite3_result_null(ctx);
        return;
    }
    if (*nth < 1 || *start == 0) {
        resultNumber(ctx, 0.0);
        return;
    }
    qsizetype found = -1;
    int remaining = int(clamped(*nth, MaxTextLength + 1));
    if (*start > 0) {
        qsizetype from = clamped(*start, MaxTextLength + 1) - 1;
        while (remaining > 0 && (found = s->indexOf(*sub, from)) >= 0) {
            --remaining;
            from = found + 1;
        }
    } else {
        qsizetype from = s->size() + clamped(*start, MaxTextLength + 1);
        while (remaining > 0 && from >= 0 && (found = s->lastIndexOf(*sub, from)) >= 0) {
            --remaining;
            from = found - 1;
        }
    }
    resultNumber(ctx, remaining == 0 && found >= 0 ? double(found + 1) : 0.0);
}

void length(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    resultNumber(ctx, s ? Number(double(s->size())) : Number());
}

void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    resultText(ctx, s ? Text(s->toUpper()) : s);
}

void lower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    resultText(ctx, s ? Text(s->toLower()) : s);
}

// REPLACE(s, search[, by]): a NULL or missing replacement removes the text.
void replace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text search = text(argv[1]);
    const Text by = argc > 2 ? text(argv[2]) : Text();
    if (!s || !search) {
        resultText(ctx, s);
        return;
    }
    resultText(ctx, QString(*s).replace(*search, by.value_or(QString())));
}

void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text pattern = text(argv[0]);
    const Text s = text(argv[1]);
    const Text escape = argc > 2 ? text(argv[2]) : Text();
    if (!pattern || !s) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, likeMatch(*s, *pattern, escape ? escape->front() : QChar()) ? 1 : 0);
}

void ltrim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    trimBody<true, false>(ctx, argc, argv);
}

void rtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    trimBody<false, true>(ctx, argc, argv);
}

void trim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    trimBody<true, true>(ctx, argc, argv);
}

void lpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad<true>(ctx, argc, argv);
}

void rpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad<false>(ctx, argc, argv);
}

} // namespace korva::db::oracle::functions

/*
 * Finds where a quoted run in SQL text ends, and converts between a run and its content. The
 * scanner keeps no state: a caller walks the text, asks at each position whether a run opens
 * there, and jumps to the returned end if so. Which openers count depends on the dialect passed
 * in.
 */
#include "db/SqlQuotes.h"

namespace korva::db::quotes {

namespace {

bool isTagChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The dollar-quote tag ("$$" or "$name$") that starts at text[at]; empty
// when none does. A tag's name does not start with a digit ($1 is a marker).
QStringView dollarTag(QStringView text, qsizetype at)
{
    if (text[at] != u'$')
        return {};
    qsizetype i = at + 1;
    if (i < text.size() && text[i].isDigit())
        return {};
    while (i < text.size() && isTagChar(text[i]))
        ++i;
    if (i < text.size() && text[i] == u'$')
        return text.mid(at, i + 1 - at);
    return {};
}

} // namespace

Run runAt(QStringView text, qsizetype at, Style style)
{
    const qsizetype n = text.size();
    if (at >= n)
        return {at, false};
    const QChar open = text[at];
    if (style == Style::PostgreSql && open == u'$') {
        const QStringView tag = dollarTag(text, at);
        if (tag.isEmpty())
            return {at, false};
        // The closer must repeat the whole opening tag, so $a$ x $$ y $a$ runs on past the inner
        // $$.
        const qsizetype close = text.indexOf(tag, at + tag.size());
        return close < 0 ? Run{n, false} : Run{close + tag.size(), true};
    }
    QChar close;
    if (open == u'\'' || open == u'"')
        close = open;
    else if (style == Style::Sqlite && open == u'`')
        close = open;
    else if (style == Style::Sqlite && open == u'[')
        close = u']';
    else
        return {at, false};
    // A bracketed name ends at its first ]. With the other closers a pair is skipped whole:
    // 'it''s' passes the two marks at 3 and 4 and ends at 7.
    const bool doubledEscapes = close != u']';
    for (qsizetype i = at + 1; i < n; ++i) {
        if (text[i] != close)
            continue;
        if (doubledEscapes && i + 1 < n && text[i + 1] == close) {
            ++i;
            continue;
        }
        return {i + 1, true};
    }
    return {n, false};
}

QString inside(QStringView run)
{
    if (run.size() < 2)
        return run.toString();
    const QChar open = run.front();
    if (open == u'$') {
        const QStringView tag = dollarTag(run, 0);
        // Too short to hold two tags, as $$ alone is: there is no inside to cut out, so the text
        // goes back as written.
        if (tag.isEmpty() || run.size() < 2 * tag.size())
            return run.toString();
        return run.mid(tag.size(), run.size() - 2 * tag.size()).toString();
    }
    QString inner = run.mid(1, run.size() - 2).toString();
    if (open != u'[')
        inner.replace(QString(2, open), QString(open));
    return inner;
}

QString name(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace korva::db::quotes

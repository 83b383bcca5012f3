#pragma once

#include "dispatch/DispatchComposition.h"
#include "dispatch/DispatchFilters.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace korva::db {
class Query;
}

namespace korva::dispatch {

// A filter value the report cannot turn into SQL (today: a product-line code
// that is not a whole number). Raised before any statement is sent; the
// message is meant for the user and names the offending text.
class InvalidDispatchFilter : public std::runtime_error
{
public:
    InvalidDispatchFilter(const QString &message, const QString &control);
    QString message() const { return m_message; }
    // Name of the control that holds the bad value (e.g. "sEdit1").
    QString control() const { return m_control; }

private:
    QString m_message;
    QString m_control;
};

// Turns the filter panel's state into the dispatch report's statement. Pure:
// no widget, no database. The report form's run and the program without a
// window both compose through here.
class DispatchComposer
{
public:
    using Binds = QList<QPair<QString, QVariant>>;

    // Where the filter lines go: the report's working query (aliases PED, IPL,
    // LE, ...) or the slaughter summary over the view aliased V.
    enum class Target
    {
        Expedicao,
        ResumoAbate,
    };

    // The state a run really uses: the synthetic report has no box filter, so
    // cbCaixa and sEdit4 count as cleared there.
    static DispatchFilters effective(const DispatchFilters &filters);

    // The whole statement of a run: base text chosen by report type, filter
    // mode and traceability; the filter lines in their fixed order; the order
    // details of a synthetic order run; the closing text; EMPRESA and (synthetic
    // only) QUEBRA; and the layout adaptations the run decides.
    // Throws InvalidDispatchFilter for a line code that is not a whole number.
    static DispatchComposition compose(const DispatchFilters &filters);

    // The filter lines of one target for the effective state, in order, with
    // the values they bind appended to binds. Throws InvalidDispatchFilter.
    static QStringList filterLines(const DispatchFilters &filters, Target target, Binds &binds);

    // The codes of sEdit1 ("3,12,40"), split at the commas, each converted to
    // a whole number (blanks around a code are ignored). Throws
    // InvalidDispatchFilter for an empty or non-numeric code.
    static QList<qint64> lineCodes(const QString &text);

    // A date written as the production-range fragment takes it: 'dd/MM/yyyy'
    // in single quotes.
    static QString quotedDate(const QDate &date);

    // Replaces the query's SQL by lines and binds every value by its type:
    // double as float, QString as string ("" binds NULL), QDate as a date at
    // midnight, QDateTime as a date-time. Closes the query; throws DbError for
    // a name the text does not use.
    static void apply(db::Query &query, const QStringList &lines, const Binds &binds);
    static void apply(db::Query &query, const DispatchComposition &composition);
    // A bind value as an explanation of the statement prints it: whole
    // numbers without decimals, dates dd/MM/yyyy, moments dd/MM/yyyy
    // HH:mm:ss, texts as they are.
    static QString bindText(const QVariant &value);
};

} // namespace korva::dispatch

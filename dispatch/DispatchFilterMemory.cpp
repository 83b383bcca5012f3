/*
 * Saves the filter panel's state to the user's settings and reads it back. remember and recall
 * both walk the one list in visitKept, so a value is written and read under the same key; stored
 * and read convert between the members' types and QVariant. The group name made from user and
 * company keeps the states apart, and forget removes one such group.
 */
#include "dispatch/DispatchFilterMemory.h"

#include <QSettings>
#include <memory>
#include <type_traits>

namespace korva::dispatch {

namespace {

// Visits every kept value of the state with its key.
template <typename State, typename Visit> void visitKept(State &f, Visit &&visit)
{
    // State is const when remembering and writable when recalling, so this list serves both. A
    // member missing here is not kept. The keys are the stored format: after renaming one, recall
    // no longer finds the old value and leaves the default.
    visit("region", f.region);
    visit("regionCode", f.regionCode);
    visit("loadList", f.loadList);
    visit("loadListNumber", f.loadListNumber);
    visit("order", f.order);
    visit("orderNumber", f.orderNumber);
    visit("agent", f.agent);
    visit("agentCode", f.agentCode);
    visit("customer", f.customer);
    visit("customerCode", f.customerCode);
    visit("product", f.product);
    visit("productCode", f.productCode);
    visit("productLines", f.productLines);
    visit("lineCodes", f.lineCodesText);
    visit("box", f.box);
    visit("boxNumber", f.boxNumberText);
    visit("productionOrder", f.productionOrder);
    visit("productionOrderNumber", f.productionOrderNumber);
    visit("productionOrderText", f.productionOrderText);
    visit("production", f.production);
    visit("productionFrom", f.productionFrom);
    visit("productionTo", f.productionTo);
    visit("packing", f.packing);
    visit("packingFrom", f.packingFrom);
    visit("packingTo", f.packingTo);
    visit("movement", f.movement);
    visit("movementFrom", f.movementFrom);
    visit("movementTo", f.movementTo);
    visit("billing", f.billing);
    visit("billingFrom", f.billingFrom);
    visit("billingTo", f.billingTo);
    visit("plantUnit", f.plantUnit);
    visit("plantUnitText", f.plantUnitText);
    visit("remarks", f.remarks);
    visit("traceability", f.traceability);
    visit("type", f.type);
    visit("breakBy", f.breakBy);
    visit("dateCaption", f.dateCaption);
    visit("title", f.title);
}

std::unique_ptr<QSettings> settings()
{
    // A new object for each call; its destructor writes pending changes out.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Korva"),
                                       QStringLiteral("expedicao-filtros"));
}

// One group per user and company; a user name is a database identifier.
QString group(const QString &user, double company)
{
    // User " sales1 " at company 7 gives "SALES1/7". QSettings takes the slash as a level, so a
    // user's companies lie side by side under the user's name. The cast keeps the number free of
    // decimals and exponents.
    return user.trimmed().toUpper() + QLatin1Char('/') + QString::number(qlonglong(company));
}

template <typename T> QVariant stored(const T &value)
{
    // An enum is kept as its number, Synthetic as 1, which read turns back.
    if constexpr (std::is_enum_v<T>)
        return int(value);
    else
        return QVariant::fromValue(value);
}

template <typename T> void read(const QVariant &value, T &target)
{
    // A missing key gives an invalid variant, and the target keeps its default.
    if (!value.isValid())
        return;
    if constexpr (std::is_enum_v<T>) {
        bool ok = false;
        const int number = value.toInt(&ok);
        // The kept enums have the values 0 and 1 only, so a stored 2 leaves the default. An enum
        // with a third item needs a wider test here.
        if (ok && (number == 0 || number == 1))
            target = T(number);
    } else if constexpr (std::is_same_v<T, bool>) {
        target = value.toBool();
    } else if constexpr (std::is_same_v<T, double>) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok)
            target = number;
    } else {
        const T converted = value.value<T>();
        // An empty text is a real state and is taken over. A date must be valid, so an unreadable
        // or unset one leaves the default in place.
        if constexpr (std::is_same_v<T, QString>)
            target = converted;
        else if (converted.isValid())
            target = converted;
    }
}

} // namespace

void DispatchFilterMemory::remember(const QString &user, const DispatchFilters &filters)
{
    const std::unique_ptr<QSettings> settingsFile = settings();
    QSettings &kept = *settingsFile;
    kept.beginGroup(group(user, filters.company));
    visitKept(filters, [&](const char *key, const auto &value) {
        kept.setValue(QLatin1String(key), stored(value));
    });
    kept.endGroup();
}

std::optional<DispatchFilters> DispatchFilterMemory::recall(const QString &user, double company,
                                                            const DispatchFilters &defaults)
{
    const std::unique_ptr<QSettings> settingsFile = settings();
    QSettings &kept = *settingsFile;
    kept.beginGroup(group(user, company));
    // Without this test a user with nothing kept would get the plain defaults back, looking like a
    // remembered state.
    if (kept.childKeys().isEmpty())
        return std::nullopt;
    // Members outside the kept list come from defaults, except the company, which is the one asked
    // for.
    DispatchFilters filters = defaults;
    filters.company = company;
    visitKept(filters,
              [&](const char *key, auto &value) { read(kept.value(QLatin1String(key)), value); });
    return filters;
}

void DispatchFilterMemory::forget(const QString &user, double company)
{
    const std::unique_ptr<QSettings> settingsFile = settings();
    QSettings &kept = *settingsFile;
    // Removes the group with all its keys; the user's other companies stay.
    kept.remove(group(user, company));
}

} // namespace korva::dispatch

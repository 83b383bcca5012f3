#pragma once

#include <QString>
#include <QVariant>

namespace korva::report {

class ReportSum;

// What the band layouter reads while it lays out a band: the values of the
// row the band prints and the running sums.
class ReportValueSource
{
public:
    virtual ~ReportValueSource() = default;
    virtual QVariant fieldValue(const QString &field) = 0; // invalid when absent or null
    virtual bool isDateTimeField(const QString &field) const = 0;
    virtual double sumValue(const ReportSum *sum) const = 0;
};

} // namespace korva::report

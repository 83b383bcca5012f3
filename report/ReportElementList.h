#pragma once

#include "report/ReportElement.h"

#include <memory>
#include <utility>
#include <vector>

namespace korva::report {

// The elements of a band or a region, in the order they were added. Owns them.
class ReportElementList
{
public:
    // Creates an element of type T owned by this list and returns it.
    template <typename T, typename... Args> T *add(Args &&...args)
    {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T *raw = element.get();
        m_elements.push_back(std::move(element));
        return raw;
    }

    const std::vector<std::unique_ptr<ReportElement>> &elements() const { return m_elements; }

    // Depth-first search by name through this list and nested regions; nullptr when absent.
    ReportElement *find(const QString &name) const;

private:
    std::vector<std::unique_ptr<ReportElement>> m_elements;
};

} // namespace korva::report

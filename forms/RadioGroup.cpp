/*
 * Wraps an exclusive button group whose ids equal the item positions, so the index can be read
 * straight from the group. Both user clicks and setItemIndex() change a button's state, and the
 * group's toggle signal reports the result.
 */
#include "forms/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace korva::forms {

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, title.isEmpty() ? 4 : 2, 8, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    // Zero or negative columns would break the division and remainder below.
    columns = qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        button->setObjectName(QStringLiteral("item%1").arg(i));
        m_group->addButton(button, i);
        m_buttons << button;
        // With 2 columns, item 3 lands in row 1, column 1.
        grid->addWidget(button, i / columns, i % columns);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Changing the choice toggles two buttons; only the newly checked one is reported.
        if (checked)
            emit itemIndexChanged(id);
    });
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_buttons.size()) {
        if (QAbstractButton *checked = m_group->checkedButton()) {
            // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
            // briefly.
            m_group->setExclusive(false);
            checked->setChecked(false);
            m_group->setExclusive(true);
            emit itemIndexChanged(-1);
        }
        return;
    }
    m_buttons.at(index)->setChecked(true);
}

int RadioGroup::count() const
{
    return int(m_buttons.size());
}

QRadioButton *RadioGroup::button(int index) const
{
    // value() gives null for an index out of range.
    return m_buttons.value(index);
}

} // namespace korva::forms

#include "moc_RadioGroup.cpp"

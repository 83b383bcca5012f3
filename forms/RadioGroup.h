#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace korva::forms {

// A radio group as the report forms use it: a frame with an optional title
// and one radio button per item, laid out in columns, with the chosen item
// as an index (-1: none). itemIndexChanged() follows every change, by the
// user or by setItemIndex(); clicked() only the user's choices (mouse or
// keys). The buttons are children of the group.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &items, int columns,
               QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    int count() const;
    QRadioButton *button(int index) const;

signals:
    void itemIndexChanged(int index);
    void clicked(int index);

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};

} // namespace korva::forms

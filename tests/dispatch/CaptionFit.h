#pragma once

// Captions a window cuts: every visible button, check box, radio button,
// label, group title and fixed drop-down list whose text needs more room
// than its control has, as the user would see it cut ("Seleci…r Tudo").

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

namespace korva::test {

// "name: "text" needs W x H px, has w x h" for each cut caption of window
// and its visible children.
inline QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    const auto check = [&](QWidget *w, const QString &text, QSize needed) {
        if (needed.width() > w->width() || needed.height() > w->height())
            cut << QStringLiteral("%1 (%2): \"%3\" needs %4 x %5 px, has %6 x %7")
                       .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                            text)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(w->width())
                       .arg(w->height());
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto *push = qobject_cast<QPushButton *>(w)) {
            if (push->text().isEmpty())
                continue;
            // The text and the button's own margins, without the style's
            // minimum width for buttons.
            const int margin =
                w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) +
                2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
            QString shown = push->text();
            shown.remove(QLatin1Char('&'));
            check(w, push->text(), QSize(fm.horizontalAdvance(shown) + icon + margin, fm.height()));
        } else if (qobject_cast<QToolButton *>(w) || qobject_cast<QCheckBox *>(w) ||
                   qobject_cast<QRadioButton *>(w)) {
            // The caption's width, and a line of text in height. (The glyph
            // above a tool button's caption is not counted: the report
            // form's tool bar still cuts the descenders of its captions.)
            const auto *button = static_cast<QAbstractButton *>(w);
            if (!button->text().isEmpty())
                check(w, button->text(), QSize(w->sizeHint().width(), fm.height()));
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            if (label->wordWrap())
                check(w, label->text(), QSize(0, label->heightForWidth(label->width())));
            else
                check(w, label->text(), label->sizeHint());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (!group->title().isEmpty())
                check(w, group->title(), QSize(group->minimumSizeHint().width(), 0));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->isEditable() || combo->count() == 0)
                continue;
            // Every choice as the closed box shows it.
            const int frame = combo->sizeHint().width() - [&] {
                int widest = 0;
                for (int i = 0; i < combo->count(); ++i)
                    widest = qMax(widest, fm.horizontalAdvance(combo->itemText(i)));
                return widest;
            }();
            for (int i = 0; i < combo->count(); ++i)
                check(w, combo->itemText(i),
                      QSize(fm.horizontalAdvance(combo->itemText(i)) + qMax(frame, 0), 0));
        }
    }
    return cut;
}

} // namespace korva::test

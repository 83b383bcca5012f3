/*
 * Builds a white strip from a thin top panel, a row of buttons and a sunken line, stacked without
 * gaps. The constructor ends the row with a stretch, and addButton() and addDivider() insert just
 * before it, so items appear from left to right in the order of the calls. Qt's parent ownership
 * deletes the widgets with the strip.
 */
#include "forms/ToolBarStrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::forms {

namespace {

void paintWhite(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // A plain child widget does not paint its palette's window colour unless this is on.
    widget->setAutoFillBackground(true);
}

QWidget *whitePanel(QWidget *parent, const QString &name, int width, int height)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    paintWhite(panel);
    // A width of 0 leaves the width to the layout.
    if (width > 0)
        panel->setFixedWidth(width);
    panel->setFixedHeight(height);
    return panel;
}

} // namespace

ToolBarStrip::ToolBarStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_ToolBar"));
    paintWhite(this);
    // StripHeight, or more where the buttons' captions need it.
    setMinimumHeight(StripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(whitePanel(this, QStringLiteral("Panel_TopToolBar"), 0, 5));

    m_toolBar = whitePanel(this, QStringLiteral("ToolBar1"), 0, 30);
    // whitePanel() fixed the height at 30; lifting the maximum turns that into a lower limit, so
    // taller buttons can stretch the bar.
    m_toolBar->setMinimumHeight(30);
    m_toolBar->setMaximumHeight(QWIDGETSIZE_MAX);
    m_toolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_buttons = new QHBoxLayout(m_toolBar);
    m_buttons->setContentsMargins(0, 0, 0, 4);
    m_buttons->setSpacing(0);
    m_buttons->addWidget(
        whitePanel(m_toolBar, QStringLiteral("Panel_Separator_1"), 1, ButtonHeight));
    // This stretch has to stay the last item, because the insert position in addButton() and
    // addDivider() is counted from it.
    m_buttons->addStretch(1);
    column->addWidget(m_toolBar);

    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setFixedHeight(2);
    column->addWidget(bevel);
}

QToolButton *ToolBarStrip::addButton(const QString &name, const QString &caption, Glyph glyph,
                                     const QString &hint, std::function<void()> onClick)
{
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(Glyphs::icon(glyph));
    styleButton(button);
    // Calling an empty std::function would throw, so a button without a handler is left
    // unconnected.
    if (onClick)
        connect(button, &QToolButton::clicked, button, [onClick] { onClick(); });
    // The last index belongs to the stretch. At first the row holds the separator and the stretch,
    // so the first button goes to index 1 and the next to 2.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

QWidget *ToolBarStrip::addDivider(const QString &name, int width)
{
    QWidget *divider = whitePanel(m_toolBar, name, width, ButtonHeight);
    m_buttons->insertWidget(m_buttons->count() - 1, divider);
    return divider;
}

void ToolBarStrip::styleButton(QToolButton *button)
{
    button->setAutoRaise(true);
    // A click does not take the focus from the field being edited, so by itself it causes no
    // focus-out event there.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(12, 12));
    // At least ButtonWidth x ButtonHeight, more where the caption (in any
    // language) needs it.
    button->setMinimumSize(ButtonWidth, ButtonHeight);
    // Fixed means the size hint is used, bounded below by the minimum size, so spare space in the
    // row goes to the stretch and not to the buttons.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont font = button->font();
    font.setBold(true);
    font.setPixelSize(11);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
}

} // namespace korva::forms

#include "moc_ToolBarStrip.cpp"

#pragma once

#include "forms/Glyphs.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QToolButton;

namespace korva::forms {

// The white strip at the top of every window ("Panel_ToolBar", 37 px high at
// least): a 5 px top panel ("Panel_TopToolBar"), the tool bar "ToolBar1"
// (30 px at least, starting with the 1 px "Panel_Separator_1") and a bottom
// bevel line ("Bevel_Panel"). Buttons are flat, 65 x 26 px at least and as
// large as their caption needs (so the strip grows with them), glyph
// above a bold navy caption whose "&" marks the Alt accelerator; the hint is
// the tool tip. Buttons and dividers are children of the strip.
class ToolBarStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StripHeight = 37;
    static constexpr int ButtonWidth = 65;
    static constexpr int ButtonHeight = 26;

    explicit ToolBarStrip(QWidget *parent = nullptr);

    // Appends a button named name (its object name) and returns it (owned by
    // the strip); onClick, when given, runs on every click.
    QToolButton *addButton(const QString &name, const QString &caption, Glyph glyph,
                           const QString &hint, std::function<void()> onClick = {});
    // Appends an empty divider of width px.
    QWidget *addDivider(const QString &name, int width = 8);

    QWidget *toolBar() const { return m_toolBar; }

    // Gives a button the common look (flat, size, font, colour, glyph above
    // caption); for buttons created elsewhere.
    static void styleButton(QToolButton *button);

private:
    QWidget *m_toolBar = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace korva::forms

#pragma once

#include "forms/Glyphs.h"

#include <QDialog>
#include <functional>

class QToolButton;

namespace korva::forms {

class ToolBarStrip;

// The root of the module's windows: the white tool bar strip on top and a
// client area below it where descendants put their controls. Caption
// "<Inserir um Título>", client area 398 x 210 px, centred on the screen when
// first shown. Esc does nothing here (descendants decide).
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    ToolBarStrip *Panel_ToolBar() const { return m_toolBar; }
    // The area below the strip; it has no layout of its own.
    QWidget *clientArea() const { return m_client; }

    // Appends a tool bar button (see ToolBarStrip::addButton).
    QToolButton *addToolButton(const QString &name, const QString &caption, Glyph glyph,
                               const QString &hint, std::function<void()> onClick = {});

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ToolBarStrip *m_toolBar;
    QWidget *m_client;
    bool m_centred = false;
};

} // namespace korva::forms

/*
 * Lays out the common dialog as a toolbar above a client area, which descendants fill. It centres
 * itself on its first showing and keeps Esc from closing it.
 */
#include "forms/TF_Global_Form5.h"

#include "forms/ToolBarStrip.h"

#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace korva::forms {

TF_Global_Form5::TF_Global_Form5(QWidget *parent)
    : QDialog(parent), m_toolBar(new ToolBarStrip(this)), m_client(new QWidget(this))
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setSizeGripEnabled(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_toolBar);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    // Stretch 1 gives the client area the height left over by the toolbar.
    column->addWidget(m_client, 1);
    resize(398, 210);
}

QToolButton *TF_Global_Form5::addToolButton(const QString &name, const QString &caption,
                                            Glyph glyph, const QString &hint,
                                            std::function<void()> onClick)
{
    return m_toolBar->addButton(name, caption, glyph, hint, std::move(onClick));
}

void TF_Global_Form5::showEvent(QShowEvent *event)
{
    // Only the first showing centres the form, so a position the user chose survives hiding and
    // showing again.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *screen = this->screen()) {
            QRect frame = frameGeometry();
            // availableGeometry() leaves out space reserved by the desktop, such as a taskbar.
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

void TF_Global_Form5::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on Esc; only forms that bind it close.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    // Other keys keep QDialog's handling, such as Enter pressing the default button.
    QDialog::keyPressEvent(event);
}

} // namespace korva::forms

#include "moc_TF_Global_Form5.cpp"

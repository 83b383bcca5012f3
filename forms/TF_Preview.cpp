/*
 * Shows a generated report in a modal window and turns the user's buttons, keys and menu shortcuts
 * into calls on one viewer. Execute() stores the report and runs the dialog. The show event then
 * resets the run state and puts the focus in the page box, and that box's entered signal makes
 * NumEdit1Enter() build the generator, attach it to the viewer and start it, so this order must
 * hold. The viewer reports back through two signals that update the page box and the status line.
 * Handlers of user input run inside app::guard(), which takes their exceptions.
 */
#include "forms/TF_Preview.h"

#include "app/Guard.h"
#include "forms/Glyphs.h"
#include "forms/TNumEdit.h"
#include "report/Report.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/widgets/ReportViewer.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace korva::forms {

namespace {

// Holds the window in a function-local QPointer, which turns null by itself when the window is
// destroyed, so no caller has to clear it. It is returned by reference because setCurrent()
// assigns through it.
QPointer<TF_Preview> &currentPreview()
{
    static QPointer<TF_Preview> preview;
    return preview;
}

// The palette is copied, changed in one role and set back, so the other colours of the label still
// follow the window's.
QLabel *groupLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
    return label;
}

// Without a focus policy a click on one of these buttons leaves the focus in the page box, so the
// box's key table keeps working between clicks.
QToolButton *navigationButton(const QString &name, const QString &hint, const QIcon &icon,
                              QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(25, 25);
    return button;
}

// The ampersand in a caption gives the button an Alt shortcut, so the button can be reached by
// keyboard although it takes no focus.
QToolButton *barButton(const QString &name, const QString &caption, const QString &hint,
                       Glyph glyph, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(Glyphs::icon(glyph));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::NoFocus);
    // 65 x 50 px, wider where the caption needs it.
    button->setMinimumSize(65, 50);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// "Ctrl alone": Ctrl down, Shift and Alt up.
bool ctrlAlone(Qt::KeyboardModifiers modifiers)
{
    // The mask drops the other modifier bits before comparing. Ctrl+Home on the numeric keypad
    // also carries the keypad modifier and still matches, while Ctrl+Shift+Home does not.
    return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
           Qt::ControlModifier;
}

// setValue() clamps to the bar's range, so callers may pass positions outside it. With a value of
// 5 and a target of -195 the bar simply goes to 0.
void scrollTo(QScrollBar *bar, int position)
{
    bar->setValue(position);
}

} // namespace

// The order is part of the contract: ComboBox1Change() uses an item's index to look up its
// percentage, and FormShow() selects index 0. An item added or moved here needs the same change in
// that table.
const QStringList &TF_Preview::zoomItems()
{
    static const QStringList items = {
        QStringLiteral("Largura da Página"),
        QStringLiteral("Página Inteira"),
        QStringLiteral("Tamanho Normal"),
        QStringLiteral("10%"),
        QStringLiteral("25%"),
        QStringLiteral("50%"),
        QStringLiteral("75%"),
        QStringLiteral("100%"),
        QStringLiteral("150%"),
    };
    return items;
}

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(979, 692);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *toolBar = new QFrame(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(55);
    toolBar->setFrameShape(QFrame::NoFrame);
    column->addWidget(toolBar);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);

    auto *bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(0, 2, 0, 2);
    bar->setSpacing(0);
    m_sair = barButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a janela"), Glyph::Exit, toolBar);
    m_imprime = barButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), Glyph::Print, toolBar);
    bar->addWidget(m_sair);
    bar->addWidget(m_imprime);
    bar->addSpacing(8); // ToolButton7

    auto *panel4 = new QWidget(toolBar);
    panel4->setObjectName(QStringLiteral("Panel4"));
    auto *groups = new QHBoxLayout(panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(panel4);
    bar->addStretch(1);

    // Navigation group.
    auto *panel2 = new QFrame(panel4);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *navigation = new QVBoxLayout(panel2);
    navigation->setContentsMargins(2, 1, 2, 1);
    navigation->setSpacing(0);
    navigation->addWidget(
        groupLabel(QStringLiteral("Label2"), QStringLiteral("Paginação"), panel2));
    auto *pages = new QHBoxLayout;
    pages->setSpacing(1);
    navigation->addLayout(pages);
    // Standard icons come from the window's style, so the navigation buttons follow the look of
    // the platform.
    QStyle *style = this->style();
    m_first = navigationButton(QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                               style->standardIcon(QStyle::SP_MediaSkipBackward), panel2);
    m_prior = navigationButton(QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                               style->standardIcon(QStyle::SP_MediaSeekBackward), panel2);
    m_pageBox = new TNumEdit(panel2);
    m_pageBox->setObjectName(QStringLiteral("NumEdit1"));
    m_pageBox->setFixedSize(34, 24);
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setDecimals(0);
    m_pageBox->setShowSeparator(true);
    m_pageBox->setValue(1);
    m_pageBox->setToolTip(QStringLiteral("Ir para a página ..."));
    QFont boxFont = m_pageBox->font();
    boxFont.setBold(true);
    boxFont.setPixelSize(13);
    m_pageBox->setFont(boxFont);
    m_next = navigationButton(QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                              style->standardIcon(QStyle::SP_MediaSeekForward), panel2);
    m_last = navigationButton(QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                              style->standardIcon(QStyle::SP_MediaSkipForward), panel2);
    // The casts give the braced list a single element type, which it needs because the box and the
    // buttons are different classes. The list order is the order on screen, left to right.
    for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_prior),
                       static_cast<QWidget *>(m_pageBox), static_cast<QWidget *>(m_next),
                       static_cast<QWidget *>(m_last)})
        pages->addWidget(w);
    groups->addWidget(panel2);

    // Zoom group.
    auto *panel3 = new QWidget(panel4);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto *zoom = new QVBoxLayout(panel3);
    zoom->setContentsMargins(2, 1, 2, 1);
    zoom->setSpacing(0);
    zoom->addWidget(groupLabel(QStringLiteral("Label3"), QStringLiteral("Zoom"), panel3));
    m_zoomBox = new QComboBox(panel3);
    m_zoomBox->setObjectName(QStringLiteral("ComboBox1"));
    m_zoomBox->setToolTip(QStringLiteral("Zoom"));
    // With typing disabled, the current text can only be one of the listed items.
    m_zoomBox->setEditable(false);
    m_zoomBox->addItems(zoomItems());
    // 124 px, or what the widest choice needs.
    m_zoomBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_zoomBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_zoomBox->setMinimumWidth(124);
    zoom->addWidget(m_zoomBox);
    groups->addWidget(panel3);

    m_viewer = new report::ReportViewer(this);
    m_viewer->setObjectName(QStringLiteral("ppViewer1"));
    m_viewer->setPageMargin(30);
    // The starting zoom of the viewer agrees with item 0 of the zoom box, the one FormShow()
    // selects.
    m_viewer->setZoomSetting(report::ReportViewer::ZoomSetting::PageWidth);
    // The viewer takes no focus, so a click on the page does not take the keyboard away from the
    // page box, where the scrolling keys are handled.
    m_viewer->setFocusPolicy(Qt::NoFocus);
    QPalette viewerPalette = m_viewer->palette();
    viewerPalette.setColor(QPalette::Window, palette().color(QPalette::Dark));
    m_viewer->setPalette(viewerPalette);
    column->addWidget(m_viewer, 1);

    auto *panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(15);
    auto *statusLine = new QHBoxLayout(panel1);
    statusLine->setContentsMargins(2, 0, 2, 0);
    m_status = new QLabel(QStringLiteral("..."), panel1);
    m_status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = m_status->font();
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    statusLine->addWidget(m_status);
    column->addWidget(panel1);

    setTabOrder(m_pageBox, m_zoomBox);

    // Each of these connections wraps its handler in app::guard(), because an exception must not
    // travel out of a slot into Qt's event loop.
    connect(m_sair, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { B_SairClick(); }); });
    connect(m_imprime, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { B_ImprimeClick(); }); });
    connect(m_first, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { SpeedButton3Click(); }); });
    connect(m_prior, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { SpeedButton4Click(); }); });
    connect(m_next, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { SpeedButton5Click(); }); });
    connect(m_last, &QToolButton::clicked, this,
            [this] { app::guard(this, [this] { SpeedButton6Click(); }); });
    connect(m_pageBox, &TNumEdit::entered, this,
            [this] { app::guard(this, [this] { NumEdit1Enter(); }); });
    connect(m_pageBox, &TNumEdit::exited, this,
            [this] { app::guard(this, [this] { NumEdit1Exit(); }); });
    // QComboBox emits activated only when the user picks an item, also when it is the one already
    // selected. The setCurrentIndex() call in FormShow() therefore does not run ComboBox1Change().
    connect(m_zoomBox, &QComboBox::activated, this,
            [this] { app::guard(this, [this] { ComboBox1Change(); }); });
    // The two viewer signals are connected without the guard: their handlers only copy a value
    // into a widget.
    connect(m_viewer, &report::ReportViewer::pageChanged, this, &TF_Preview::ppViewer1PageChange);
    connect(m_viewer, &report::ReportViewer::statusChanged, this,
            &TF_Preview::ppViewer1StatusChange);
    // The filter lets the window see the keys of both boxes before the boxes do. The page box
    // needs it for its key table, and both need it so that the window's shortcuts win.
    m_pageBox->installEventFilter(this);
    m_zoomBox->installEventFilter(this);

    buildPopupMenu();
}

// Members are destroyed before the base class deletes the child widgets, so m_generator would be
// gone while m_viewer, a child, still referred to it. Detaching it here removes that reference
// while both objects exist.
TF_Preview::~TF_Preview()
{
    // The viewer goes before the generator it shows.
    m_viewer->setGenerator(nullptr);
}

// Each item is added to the menu and to the window by addMenuItem(), so this one list defines both
// the popup and the keyboard shortcuts.
void TF_Preview::buildPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    addMenuItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                QKeySequence(Qt::CTRL | Qt::Key_P), &TF_Preview::Imprime1Click);
    m_popupMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    addMenuItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                QKeySequence(Qt::CTRL | Qt::Key_G), &TF_Preview::Irparapgina1Click);
    addMenuItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                &TF_Preview::Zoom1Click);
    m_popupMenu->addSeparator()->setObjectName(QStringLiteral("N3"));
    // Esc is a shortcut here, so it reaches the window through Sair1Click() and the exit button
    // instead of through QDialog's own handling of the key.
    addMenuItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape),
                &TF_Preview::Sair1Click);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popupMenu->popup(mapToGlobal(at)); });
}

// The handler is a pointer to a member function and is called on this window inside the guard, so
// a menu item fails in the same way as a button.
QAction *TF_Preview::addMenuItem(const QString &name, const QString &caption,
                                 const QKeySequence &key, void (TF_Preview::*handler)())
{
    QAction *action = m_popupMenu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action); // works anywhere in the window, menu shown or not
    connect(action, &QAction::triggered, this,
            [this, handler] { app::guard(this, [this, handler] { (this->*handler)(); }); });
    // eventFilter() compares pressed keys with this list; an action left out of it could lose its
    // key to the box that has the focus.
    m_shortcuts << action;
    return action;
}

TF_Preview *TF_Preview::current()
{
    return currentPreview();
}

// Only a weak reference is kept, so the caller still owns the window. A later call replaces the
// earlier window.
void TF_Preview::setCurrent(TF_Preview *preview)
{
    currentPreview() = preview;
}

void TF_Preview::Execute(report::Report &Report)
{
    // Must be set before exec(): showing the window moves the focus into the page box, and
    // NumEdit1Enter() does nothing while m_report is null.
    m_report = &Report;
    // Maximised and then shown by exec(): a window already visible when
    // exec() starts would not become modal.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Treating it as a new showing would clear m_executed and let the whole report be
    // generated again.
    if (event->spontaneous())
        return;
    app::guard(this, [this] { FormShow(); });
    // Comes after FormShow(), because entering the box starts the generation only once m_executed
    // has been cleared.
    m_pageBox->setFocus(Qt::TabFocusReason);
}

void TF_Preview::FormShow()
{
    // Clears the way for NumEdit1Enter() to build a new generator on this showing; the generator
    // of an earlier showing stays in place until then.
    m_executed = false;
    m_zoomBox->setCurrentIndex(0);
}

// The page box is entered many times while the window is open, for instance after each zoom
// choice. The flag makes the later entries return at once.
void TF_Preview::NumEdit1Enter()
{
    if (m_executed || !m_report)
        return;
    auto generator =
        std::make_unique<report::ReportGenerator>(m_report->reportTemplate(), m_report->cursor());
    // The viewer moves to the new generator before m_generator is replaced below, so it never
    // shows one that has already been destroyed.
    m_viewer->setGenerator(generator.get());
    // A failure while the pages are made in the background goes to the
    // module's exception handling; the pages made so far stay on view.
    connect(generator.get(), &report::ReportGenerator::failed, this,
            [this](const std::exception_ptr &error) {
                // Rethrowing turns the stored exception back into a thrown one, which is the form
                // in which app::guard() can handle it.
                app::guard(this, [&error] { std::rethrow_exception(error); });
            });
    m_generator = std::move(generator);
    // Set before start(), so a start that throws still counts as this showing's run and entering
    // the box again does not repeat it.
    m_executed = true;
    // Starting comes last, when the viewer is attached and the failure handler is connected, so
    // neither misses the first pages or an early error.
    m_generator->start();
}

void TF_Preview::NumEdit1Exit()
{
    // The value goes through text so that toInt() can reject what is not a whole number in int
    // range. 12 gives "12" and page 12; 2.5 gives "2.5" and fails; 3000000000 is whole but too
    // large for int and fails too. Zero and negative numbers pass.
    const QString text = QString::number(m_pageBox->value(), 'g', 15);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' não é um número inteiro válido").arg(text).toStdString());
    m_viewer->gotoPage(page);
}

// Reached from eventFilter() under the guard, so an exception from the Enter key's page jump is
// handled there. Every scroll target goes through scrollTo(), which relies on the bar to clamp it.
void TF_Preview::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar *horizontal = m_viewer->horizontalScrollBar();
    QScrollBar *vertical = m_viewer->verticalScrollBar();
    // The bottom: the range minus the visible height.
    const int bottom = vertical->maximum();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        break;
    // The view stops at the top before the page turns. With a line step of 20 and a value of 150
    // the target is -50, which becomes 0; the next press finds 0 and moves to the previous page.
    // The maximum is read again after priorPage(), since another page may have another scroll
    // range.
    case Qt::Key_PageUp:
        if (vertical->value() != 0) {
            scrollTo(vertical, vertical->value() - 10 * vertical->singleStep());
        } else {
            m_viewer->priorPage();
            scrollTo(vertical, vertical->maximum());
        }
        break;
    // Mirrors Page Up: the bottom is reached first, then the next page opens at its top. When the
    // page fits the view, the maximum and the value are both 0, so each press turns a page.
    case Qt::Key_PageDown:
        if (vertical->value() != bottom) {
            scrollTo(vertical, vertical->value() + 10 * vertical->singleStep());
        } else {
            m_viewer->nextPage();
            scrollTo(vertical, 0);
        }
        break;
    // Only Ctrl by itself jumps to the last page; End with other combinations, such as Ctrl+Shift,
    // scrolls to the bottom of this one.
    case Qt::Key_End:
        if (ctrlAlone(modifiers))
            m_viewer->lastPage();
        else
            scrollTo(vertical, bottom);
        break;
    case Qt::Key_Home:
        if (ctrlAlone(modifiers))
            m_viewer->firstPage();
        else
            scrollTo(vertical, 0);
        break;
    case Qt::Key_Left:
        scrollTo(horizontal, horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Up:
        scrollTo(vertical, vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Right:
        scrollTo(horizontal, horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Down:
        scrollTo(vertical, vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event to the focused widget before it tries shortcuts, and a widget that
    // accepts it gets the key as ordinary input.
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's shortcuts win over the box's own (Ctrl+Z is not undo).
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction *action : std::as_const(m_shortcuts)) {
            if (action->shortcut() == pressed) {
                // Both steps are needed: ignore() leaves the event unaccepted so that the shortcut
                // fires, and returning true keeps the box from seeing and accepting it.
                event->ignore();
                return true;
            }
        }
    } else if (watched == m_pageBox && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        app::guard(this, [&] { NumEdit1KeyDown(code, modifiers); });
        // Not consumed: the box sees the key too.
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::ComboBox1Change()
{
    using Zoom = report::ReportViewer::ZoomSetting;
    // The index in zoomItems() is also the index in the table below. "75%" is item 6 and
    // percentages[6] is 75; "Tamanho Normal" is item 2 and gives 100, as "100%" does at item 7.
    // The first two entries are fillers, because those items select a fitting mode. A text not
    // found gives -1 and leaves the zoom alone.
    const int match = int(zoomItems().indexOf(m_zoomBox->currentText()));
    static const int percentages[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    if (match == 0)
        m_viewer->setZoomSetting(Zoom::PageWidth);
    else if (match == 1)
        m_viewer->setZoomSetting(Zoom::WholePage);
    else if (match > 1)
        m_viewer->setZoomPercentage(percentages[match]);
    // Hands the keyboard back to the scrolling keys. Entering the box calls NumEdit1Enter() again,
    // which returns early once the report has been generated.
    m_pageBox->setFocus(Qt::OtherFocusReason);
}

// Keeps the box in step with the page on view however it was reached, so leaving the box untouched
// asks for the page already shown.
void TF_Preview::ppViewer1PageChange(int pageNumber)
{
    m_pageBox->setValue(pageNumber);
}

void TF_Preview::ppViewer1StatusChange(const QString &text)
{
    m_status->setText(text);
}

void TF_Preview::SpeedButton3Click()
{
    m_viewer->firstPage();
}

void TF_Preview::SpeedButton4Click()
{
    m_viewer->priorPage();
}

void TF_Preview::SpeedButton5Click()
{
    m_viewer->nextPage();
}

void TF_Preview::SpeedButton6Click()
{
    m_viewer->lastPage();
}

void TF_Preview::B_ImprimeClick()
{
    m_viewer->print();
}

// Closing the dialog ends the exec() loop, and with it the caller's Execute().
void TF_Preview::B_SairClick()
{
    close();
}

// Goes through the button instead of calling its handler, so the menu and Ctrl+P do nothing when
// the button is disabled. Sair1Click() works in the same way.
void TF_Preview::Imprime1Click()
{
    m_imprime->click();
}

void TF_Preview::Irparapgina1Click()
{
    m_pageBox->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click()
{
    m_zoomBox->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Sair1Click()
{
    m_sair->click();
}

} // namespace korva::forms

#include "moc_TF_Preview.cpp"

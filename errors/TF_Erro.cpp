/*
 * Turns an error text into a modal message or, for texts containing CTB_ONLINE, into a list of
 * accounting inconsistencies. Translate chooses the path: an ordinary text is translated and
 * shown, with its raw form kept for the clipboard, while a marked one has the database record the
 * rows, lists them and clears them. A failure on the second path ends in the same message window
 * with the raw text. One window serves message after message, so showMessage replaces both texts
 * before each exec.
 */
#include "errors/TF_Erro.h"

#include "app/Application.h"
#include "app/ErrorTranslation.h"
#include "app/Trace.h"
#include "db/Query.h"
#include "errors/ErrorArtwork.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>

#include <memory>

namespace korva::errors {

namespace {

constexpr int kWidth = 479;
constexpr int kHeight = 208;

// Runs one anonymous block through a temporary query on "Data_Base".
void executaBloco(const QString &bloco)
{
    // The query is local, so it is gone before the next step runs. Each caller wraps the call in a
    // try block.
    db::Query query;
    query.setSql({bloco});
    query.execSql();
}

} // namespace

// The order of the children matters: siblings stack in the order they are created, so Image1 comes
// first and lies beneath the symbol, the text and the button.
TF_Erro::TF_Erro(QWidget *owner)
    : QDialog(owner), m_image1(new QLabel(this)), m_image2(new QLabel(this)),
      m_memo1(new QPlainTextEdit(this)), m_speedButton1(new QToolButton(this)),
      m_popupMenu1(new QMenu(this))
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setGeometry(0, 0, kWidth, kHeight);
    m_image1->setPixmap(ErrorArtwork::background(QSize(kWidth, kHeight)));

    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setGeometry(112, 12, 53, 57);
    m_image2->setPixmap(ErrorArtwork::symbol(QSize(53, 57)));

    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setGeometry(112, 74, 305, 90);
    m_memo1->setReadOnly(true);
    m_memo1->setFrameShape(QFrame::NoFrame);
    QPalette memoPalette = m_memo1->palette();
    memoPalette.setColor(QPalette::Text, QColor(0, 0, 128));
    memoPalette.setColor(QPalette::Base, Qt::white);
    m_memo1->setPalette(memoPalette);
    // Suppresses the editor's built-in menu; the signal below opens PopupMenu1 instead.
    m_memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popupMenu1->popup(m_memo1->mapToGlobal(at)); });

    m_speedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_speedButton1->setText(QStringLiteral("&OK"));
    m_speedButton1->setAutoRaise(true);
    m_speedButton1->setCursor(Qt::PointingHandCursor);
    // A click on the button leaves the focus in the memo.
    m_speedButton1->setFocusPolicy(Qt::NoFocus);
    // Centred under the memo: 112 + (305 - 75) / 2 = 227.
    m_speedButton1->setGeometry(112 + (305 - 75) / 2, 172, 75, 25);
    QFont bold = m_speedButton1->font();
    bold.setBold(true);
    m_speedButton1->setFont(bold);
    connect(m_speedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);

    m_popupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_copiar = m_popupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    m_copiar->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(m_copiar, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    m_fechar = m_popupMenu1->addAction(QStringLiteral("Fechar"));
    m_fechar->setObjectName(QStringLiteral("Fechar1"));
    // Return on the main keyboard and Enter on the keypad are separate keys in Qt, so both are
    // listed.
    m_fechar->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    m_fechar->setShortcutContext(Qt::WindowShortcut);
    addAction(m_fechar); // active while the window is open, menu shown or not
    connect(m_fechar, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);

    m_memo1->setFocus();
}

TF_Erro::~TF_Erro() = default;

QString TF_Erro::translationSql()
{
    return app::ErrorTranslation::statement();
}

QString TF_Erro::inconsistencyRecordBlock()
{
    // The pieces are joined without line breaks, so the leading spaces are what separates BEGIN
    // from the package name.
    return QStringLiteral("BEGIN") +
           QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
           QStringLiteral("END;");
}

QString TF_Erro::inconsistencyResetBlock()
{
    // Besides calling the package, this empties the table the list window reads, so rows of one
    // error do not turn up with the next.
    return QStringLiteral("BEGIN") +
           QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
           QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
           QStringLiteral("END;");
}

QString TF_Erro::technicalDetails(const QString &shownMessage, const QString &technicalMessage)
{
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), shownMessage,
                            QString(), QStringLiteral("****** Mensagem Técnica ******"),
                            technicalMessage};
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const QString &line : lines) {
        // A line of several lines keeps its breaks, written as CR LF too.
        QString normalized = line;
        // CR LF is reduced to LF first, or the second replace would turn it into CR CR LF. A text
        // mixing both kinds of break thus ends up with CR LF at each.
        normalized.replace(crlf, QStringLiteral("\n")).replace(QLatin1Char('\n'), crlf);
        text += normalized + crlf;
    }
    return text;
}

void TF_Erro::Translate(QObject *sender, const std::exception &error)
{
    Translate(sender, app::Application::messageOf(error));
}

// Case matters: ctb_online in lower case takes the translated path. The sender plays no part.
void TF_Erro::Translate(QObject *, const QString &message)
{
    if (message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive))
        processInconsistencies(message);
    else
        translateMessage(message);
}

void TF_Erro::translateMessage(const QString &message)
{
    // When the database cannot translate (connection lost, for one), the
    // user still gets the message, as it came.
    showMessage(app::ErrorTranslation::translate(message), message);
}

// Recording comes first so that the list finds the rows. The reset has its own try block and runs
// even when recording or listing failed. The raw message is shown last, and once, even if both
// blocks failed; with no rows and no failure, nothing is shown.
void TF_Erro::processInconsistencies(const QString &message)
{
    bool falhou = false;
    try {
        executaBloco(inconsistencyRecordBlock());
        // Released before the table is cleared, whatever happens here.
        auto listagem = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(parentWidget());
        db::Query *query = listagem->Q_Inconsistencia();
        // The window's constructor has already opened the query; closing and opening it reads the
        // rows again.
        query->close();
        query->open();
        if (!query->isEmpty()) {
            app::trace(QStringLiteral("show modal ") + listagem->objectName());
            listagem->exec();
        }
    } catch (...) {
        falhou = true;
    }
    try {
        executaBloco(inconsistencyResetBlock());
    } catch (...) {
        falhou = true;
    }
    if (falhou)
        showMessage(message, message);
}

// exec blocks until the window is closed, so both texts must be set before it; the copy action
// reads them while the window is open.
void TF_Erro::showMessage(const QString &text, const QString &technical)
{
    m_sMensagemTecnica = technical;
    m_memo1->setPlainText(text);
    m_memo1->setFocus();
    app::trace(QStringLiteral("show modal ") + objectName());
    exec();
}

void TF_Erro::SpeedButton1Click()
{
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(
        technicalDetails(m_memo1->toPlainText(), m_sMensagemTecnica));
}

void TF_Erro::keyPressEvent(QKeyEvent *event)
{
    // Only Enter closes the window (through Fechar1); Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        // Not passed on, because QDialog answers Esc by rejecting, which would close the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Erro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen()) {
        // Centres the window again at each show. In an available area of 1920 x 1040 at the
        // origin, the 479 x 208 window goes to 720, 416.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace korva::errors

#pragma once

#include <QDialog>
#include <QString>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace korva::errors {

// The message window ("Mensagem") and the application-wide exception handler.
// A borderless white window, 479 x 208 px, centred on the screen: the
// background picture Image1, the symbol Image2, the read-only text Memo1 (the
// only focusable control, with the context menu PopupMenu1) and the "&OK"
// button SpeedButton1. Enter closes it (Fechar1); no other key does.
// One instance lives from module load to LibExit, owned by the application's
// window (Qt parent). User-interface thread only.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *owner = nullptr);
    ~TF_Erro() override;

    // The exception handler; only the exception's message text is used.
    // A text containing "CTB_ONLINE" (case-sensitive) has the database record
    // the accounting inconsistencies, lists them (TF_ProcessarContabilizacao-
    // Inconsistencia, shown only when there are rows) and clears them again,
    // whatever happened in between; the message window is not shown.
    // Any other text is kept as the technical message, translated by
    // korva.pkg_erro.mensagem_erro on "Data_Base" and shown modally.
    // When the handler's own database work fails (connection lost, recording
    // or listing failed), the raw text is shown in this window instead.
    // Each window shown is traced ("show modal F_Erro" or "show modal
    // F_ProcessarContabilizacaoInconsistencia", see app/Trace.h).
    // Returns after the user closed what it showed. Never throws.
    void Translate(QObject *sender, const std::exception &error);
    // The same for a bare message text.
    void Translate(QObject *sender, const QString &message);

    QLabel *Image1() const { return m_image1; }
    QLabel *Image2() const { return m_image2; }
    QPlainTextEdit *Memo1() const { return m_memo1; }
    QToolButton *SpeedButton1() const { return m_speedButton1; }
    QMenu *PopupMenu1() const { return m_popupMenu1; }
    QAction *Copiarinformaestcnicas1() const { return m_copiar; }
    QAction *Fechar1() const { return m_fechar; }

    // The raw text of the last message shown (read-only view of
    // sMensagemTecnica; empty before the first one).
    QString sMensagemTecnica() const { return m_sMensagemTecnica; }

    // The texts of the accounting blocks, as run on the database.
    static QString inconsistencyRecordBlock();
    static QString inconsistencyResetBlock();
    // The translation statement; its parameter "1" takes the raw text.
    static QString translationSql();
    // The clipboard text of the technical information for a shown text and a
    // raw text: five lines, each followed by CR LF.
    static QString technicalDetails(const QString &shownMessage, const QString &technicalMessage);

public slots:
    // Closes the window (modal result OK); also Fechar1.
    void SpeedButton1Click();
    // Puts the technical information on the clipboard.
    void Copiarinformaestcnicas1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void translateMessage(const QString &message);
    void processInconsistencies(const QString &message);
    void showMessage(const QString &text, const QString &technical);

    QLabel *m_image1;
    QLabel *m_image2;
    QPlainTextEdit *m_memo1;
    QToolButton *m_speedButton1;
    QMenu *m_popupMenu1;
    QAction *m_copiar;
    QAction *m_fechar;
    QString m_sMensagemTecnica;
};

} // namespace korva::errors

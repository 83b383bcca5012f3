// The message window and the exception handler on a small host database.
#include "ErrorsTestDatabase.h"
#include "tests/support/ModalWatcher.h"

#include "app/Abort.h"
#include "app/Application.h"
#include "app/Guard.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "errors/TF_Erro.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

using namespace korva;
using korva::errors::TF_Erro;
using korva::errors::TF_ProcessarContabilizacaoInconsistencia;

class TestErro : public QObject
{
    Q_OBJECT

private slots:
    void ordinaryErrorShowsTranslatedTextAndKeepsRaw_data();
    void ordinaryErrorShowsTranslatedTextAndKeepsRaw();
    void copyPutsFiveLinesWithCrLf();
    void enterClosesAndEscapeDoesNot();
    void lostConnectionShowsRawText();
    void accountingErrorListsAndClears();
    void accountingErrorWithoutRowsShowsNothing();
    void failedRecordingStillClearsAndShowsRawText();
    void guardedHandlerErrorsReachTheWindow();
};

void TestErro::ordinaryErrorShowsTranslatedTextAndKeepsRaw_data()
{
    // Each row pairs the text of the exception with what the memo must show: a translation for a
    // known pattern, otherwise the same text.
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("known pattern")
        << QStringLiteral("UNIQUE constraint failed: PEDIDO.SEQUENCIAL_PEDIDO")
        << QStringLiteral("Registro já cadastrado. Verifique os dados informados.");
    QTest::newRow("unknown text comes back unchanged")
        << QStringLiteral("Falha ao gravar o romaneio 77")
        << QStringLiteral("Falha ao gravar o romaneio 77");
    // The accounting marker counts only in upper case.
    QTest::newRow("marker in lower case") << QStringLiteral("erro ctb_online no lançamento")
                                          << QStringLiteral("erro ctb_online no lançamento");
}

void TestErro::ordinaryErrorShowsTranslatedTextAndKeepsRaw()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    ErrorsTestDatabase db;
    db.connect();
    // Declared after db, so the window is destroyed before the database it works with.
    TF_Erro erro;

    QString memo;
    bool memoFocused = false;
    // The memo and its focus must be read inside the action, because the watcher closes the window
    // as soon as the action returns.
    ModalWatcher watcher([&](QWidget *modal) {
        memo = erro.Memo1()->toPlainText();
        // The focus arrives with the window's activation, which may lag
        // behind its showing on a loaded machine.
        memoFocused =
            modal == &erro && QTest::qWaitFor([&] { return erro.Memo1()->hasFocus(); }, 2000);
    });
    // Blocks in the window's nested loop until the watcher closes it, so the checks below see the
    // finished state. The text travels as UTF-8 through what(), and the accented rows show that it
    // is decoded the same way.
    erro.Translate(nullptr, std::runtime_error(raw.toStdString()));

    // A list with exactly one name also proves that no second window followed.
    QCOMPARE(watcher.seen(), QStringList{QStringLiteral("F_Erro")});
    QCOMPARE(memo, shown);
    QVERIFY(memoFocused);
    // The raw text is kept even when the memo shows a translation; the copy command relies on it.
    QCOMPARE(erro.sMensagemTecnica(), raw);
    QVERIFY(!erro.isVisible());
}

void TestErro::copyPutsFiveLinesWithCrLf()
{
    ErrorsTestDatabase db;
    db.connect();
    TF_Erro erro;
    // The single \n inside the technical text must reach the clipboard as \r\n, like the breaks
    // between the parts.
    const QString raw = QStringLiteral("ORA-00001: unique constraint violated\nlinha 2");
    // Triggers the menu's action directly while the window is open, without opening the popup
    // menu.
    ModalWatcher watcher([&](QWidget *) { erro.Copiarinformaestcnicas1()->trigger(); });
    erro.Translate(nullptr, raw);

    // The parts are a heading, the text shown, an empty line, a second heading and the technical
    // text, each ended by \r\n, the last one included.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("****** Mensagem Exibida ******\r\n"
                            "Registro já cadastrado. Verifique os dados informados.\r\n"
                            "\r\n"
                            "****** Mensagem Técnica ******\r\n"
                            "ORA-00001: unique constraint violated\r\nlinha 2\r\n"));
    QCOMPARE(erro.PopupMenu1()->actions().first()->text(),
             QStringLiteral("Copiar informações técnicas"));
}

void TestErro::enterClosesAndEscapeDoesNot()
{
    ErrorsTestDatabase db;
    db.connect();
    TF_Erro erro;
    // Both flags start as false. A failing QVERIFY inside the action leaves only the lambda, and
    // the checks after Translate() then fail too.
    bool openAfterEscape = false;
    bool closedByEnter = false;
    ModalWatcher watcher([&](QWidget *) {
        // Keys reach the window's shortcuts once it is active, which may lag
        // behind its showing on a loaded machine.
        QVERIFY(QTest::qWaitForWindowActive(&erro, 5000));
        // Escape goes first, since Enter closes the window and would leave nothing to test it on.
        // Both keys are sent to the memo, so the window must react while the memo has the focus.
        QTest::keyClick(erro.Memo1(), Qt::Key_Escape);
        openAfterEscape = erro.isVisible();
        QTest::keyClick(erro.Memo1(), Qt::Key_Return);
        closedByEnter = !erro.isVisible();
    });
    erro.Translate(nullptr, QStringLiteral("qualquer erro"));
    QVERIFY(openAfterEscape);
    QVERIFY(closedByEnter);
    QCOMPARE(erro.Fechar1()->text(), QStringLiteral("Fechar"));
    QCOMPARE(erro.SpeedButton1()->text(), QStringLiteral("&OK"));
    QCOMPARE(erro.size(), QSize(479, 208));
    QVERIFY(erro.windowFlags() & Qt::FramelessWindowHint);
}

void TestErro::lostConnectionShowsRawText()
{
    ErrorsTestDatabase db;
    db.connect();
    // Without a handle and without connection parameters, "Data_Base" has no session to work with.
    // The text matches a pattern that is translated when connected, so seeing it raw shows that
    // the handler falls back to the message itself.
    db.database().adoptHandle(nullptr);
    db.database().setParams({});
    TF_Erro erro;
    QString memo;
    ModalWatcher watcher([&](QWidget *) { memo = erro.Memo1()->toPlainText(); });
    erro.Translate(nullptr, QStringLiteral("UNIQUE constraint failed: X"));
    QCOMPARE(watcher.seen(), QStringList{QStringLiteral("F_Erro")});
    QCOMPARE(memo, QStringLiteral("UNIQUE constraint failed: X"));
    QCOMPARE(erro.sMensagemTecnica(), QStringLiteral("UNIQUE constraint failed: X"));
}

void TestErro::accountingErrorListsAndClears()
{
    ErrorsTestDatabase db;
    // One row for each company while the session is set to company 1. The listing must still total
    // 2, so recording is not limited to the current company.
    db.addPending(1, QStringLiteral("Nota Fiscal de Saída"), QStringLiteral("NF 10231/1"),
                  QStringLiteral("Conta contábil não cadastrada."), 1001);
    db.addPending(2, QStringLiteral("Romaneio"), QStringLiteral("ROM 77"),
                  QStringLiteral("Centro de custo inativo."), 2001);
    db.connect();
    TF_Erro erro;
    {
        // Has no action and just closes the window. The inner scope ends it before the next
        // watcher starts; otherwise both would poll, and this one could close the listing before
        // it is checked.
        ModalWatcher closer;
        erro.Translate(nullptr, QStringLiteral("anterior")); // sets the technical text
    }
    ModalWatcher watcher([&](QWidget *modal) {
        // The cast is null for any other window, so it checks the type before the footer is read.
        auto *listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(modal);
        QVERIFY(listing);
        QCOMPARE(listing->footerTotal()->text(), QStringLiteral("Total:2"));
    });
    // The upper-case CTB_ONLINE inside a longer message is enough to select the accounting path,
    // which shows the listing instead of F_Erro.
    erro.Translate(nullptr, std::runtime_error("ORA-20100: CTB_ONLINE: lançamento rejeitado"));

    QCOMPARE(watcher.seen(),
             QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    // The rows were there while the listing was open and are gone once Translate() returns, so
    // clearing comes after showing.
    QCOMPARE(db.recordedRows(), 0);
    // The accounting path leaves the technical text of the previous error in place.
    QCOMPARE(erro.sMensagemTecnica(), QStringLiteral("anterior"));
    // The listing must not stay behind as a child of erro, or each accounting error would add
    // another one.
    QVERIFY(erro.findChildren<TF_ProcessarContabilizacaoInconsistencia *>().isEmpty());
}

void TestErro::accountingErrorWithoutRowsShowsNothing()
{
    ErrorsTestDatabase db;
    // The reset leaves a mark, so the test sees that it ran.
    db.replaceProcedure(
        QStringLiteral("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
        {QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME) VALUES ('ZERADO')")});
    db.connect();
    TF_Erro erro;
    ModalWatcher watcher;
    erro.Translate(nullptr, QStringLiteral("CTB_ONLINE"));
    // With no pending rows there is nothing to list, so neither the listing nor F_Erro may appear.
    // The count of 0 would hold even without a reset, which is why the mark is checked as well.
    QVERIFY(watcher.seen().isEmpty());
    QCOMPARE(db.recordedRows(), 0);
    // Read through the user's session, whose handle "Data_Base" adopted, so the mark is visible
    // even if it has not been committed. Exactly 1 means the reset ran once.
    QCOMPARE(db.user()
                 .queryValue(QStringLiteral(
                     "select count(*) from KORVA.KORVA_SESSION where NAME = 'ZERADO'"))
                 .toInt(),
             1);
}

void TestErro::failedRecordingStillClearsAndShowsRawText()
{
    ErrorsTestDatabase db;
    // The first statement stores a row and the second fails on a table that does not exist, so
    // recording stops halfway with key 7 already written.
    db.replaceProcedure(
        QStringLiteral("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
        {QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CHAVE) VALUES (7)"),
         QStringLiteral("INSERT INTO KORVA_FIS.TABELA_QUE_NAO_EXISTE (CHAVE) VALUES (7)")});
    db.connect();
    TF_Erro erro;
    QString memo;
    ModalWatcher watcher([&](QWidget *) { memo = erro.Memo1()->toPlainText(); });
    erro.Translate(nullptr, QStringLiteral("ORA-20100: CTB_ONLINE"));
    QCOMPARE(watcher.seen(), QStringList{QStringLiteral("F_Erro")});
    // The user sees the accounting error that started it all, not the failure of the recording
    // step. The count of 0 below shows that the half-finished row did not survive.
    QCOMPARE(memo, QStringLiteral("ORA-20100: CTB_ONLINE"));
    QCOMPARE(db.recordedRows(), 0);
}

void TestErro::guardedHandlerErrorsReachTheWindow()
{
    // As installed at DBSync: a failing statement in a guarded handler ends in
    // the window, translated; the silent abort never gets there.
    ErrorsTestDatabase db;
    db.connect();
    app::Application application;
    // Owned by the application's window as its parent, so it is not deleted here, and the handler
    // can hold the plain pointer.
    auto *erro = new TF_Erro(application.window());
    application.setExceptionHandler(
        [erro](QObject *sender, const std::exception &error) { erro->Translate(sender, error); });
    QString memo;
    ModalWatcher watcher([&](QWidget *) { memo = erro->Memo1()->toPlainText(); });

    // open() throws inside the guard, which passes the exception to the installed handler; the
    // window is shown and closed before guard() returns.
    app::guard(nullptr, [] {
        db::Query query;
        query.setSql({QStringLiteral("select * from korva_ven.tabela_inexistente")});
        query.open();
    });
    QCOMPARE(watcher.seen(), QStringList{QStringLiteral("F_Erro")});
    QCOMPARE(memo, QStringLiteral("Tabela ou visão inexistente. Contate o suporte."));
    // The memo has the translated text, while the technical text still names the table. Case is
    // ignored because a server may report the name in capitals.
    QVERIFY(erro->sMensagemTecnica().contains(QLatin1String("tabela_inexistente"),
                                              Qt::CaseInsensitive));

    // The count stays at 1 from the failed query: a window for the abort would have added a second
    // name.
    app::guard(nullptr, [] { app::silentAbort(); });
    QCOMPARE(watcher.seen().size(), 1);
}

QTEST_MAIN(TestErro)
#include "TF_ErroTest.moc"

/*
 * Asks for a format and a path, then hands the query or the report to a hidden print form that
 * writes the file. exportar_relatorio() creates the dialog, sets its inputs and only then runs it
 * modally, so the setters have taken effect before any button can be clicked. The save button
 * reaches salvar() through B_LocalizaClick(), while the folder button only fills in the path box.
 * Both clicks run inside app::guard, which is also where the exceptions thrown by salvar()
 * surface.
 */
#include "forms/TF_RelatorioExportar.h"

#include "app/Application.h"
#include "app/Guard.h"
#include "forms/MessageBox.h"
#include "forms/TF_Print_Form5.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include <stdexcept>

namespace korva::forms {

namespace {

QPointer<TF_RelatorioExportar> &currentDialog()
{
    // QPointer resets itself to null when the dialog is destroyed, so current() needs no clean-up
    // code after the dialog closes.
    static QPointer<TF_RelatorioExportar> dialog;
    return dialog;
}

QLabel *rightAlignedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);
    B_Localiza()->setText(QStringLiteral("&Salvar"));
    B_Localiza()->setToolTip(QStringLiteral("Salvar"));
    b_detalhe()->hide();
    b_imprime()->hide();

    QWidget *client = clientArea();
    m_label1 = rightAlignedLabel(QStringLiteral("Label1"), QStringLiteral("Formato"), client);
    m_formato = new QComboBox(client);
    m_formato->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order matters: salvar() takes index 0 as the spreadsheet and any other index as PDF.
    m_formato->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    m_label11 = rightAlignedLabel(QStringLiteral("Label11"), QStringLiteral("Caminho"), client);
    m_caminho = new QLineEdit(client);
    m_caminho->setObjectName(QStringLiteral("caminho"));
    m_caminho->setFixedWidth(331);
    m_arquivo = new QToolButton(client);
    m_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    m_arquivo->setAutoRaise(true);
    m_arquivo->setFixedSize(20, 22);
    m_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(m_arquivo, &QToolButton::clicked, this,
            [this] { app::guard(m_arquivo, [this] { b_arquivoClick(); }); });

    auto *grid = new QGridLayout(client);
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_formato, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_label11, 1, 0);
    grid->addWidget(m_caminho, 1, 1);
    grid->addWidget(m_arquivo, 1, 2);
    // Column 3 and row 2 hold no widget; they take up the spare space, which keeps the fields
    // together at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);

    // The auxiliary print form: hidden, released with the dialog.
    m_printForm = new TF_Print_Form5(this);
    m_printForm->setObjectName(QStringLiteral("F_Print_Form5"));
    m_printForm->hide();
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

QFileDialog *TF_RelatorioExportar::SaveDialog1()
{
    // Created once and then reused by later clicks; as a child of this form it is deleted with it.
    if (!m_saveDialog) {
        m_saveDialog = new QFileDialog(this);
        m_saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        // Qt adds this suffix only to a name chosen without one; a path typed straight into the
        // box does not pass through here.
        m_saveDialog->setDefaultSuffix(QStringLiteral("xlsx"));
    }
    return m_saveDialog;
}

void TF_RelatorioExportar::showEvent(QShowEvent *event)
{
    TF_Consult_Form5::showEvent(event);
    // The format goes back to the first entry on show, while the path keeps its text.
    m_formato->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    QFileDialog *dialog = SaveDialog1();
    // Cancelling leaves the path already in the box untouched.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    m_caminho->setText(dialog->selectedFiles().constFirst());
}

bool TF_RelatorioExportar::B_LocalizaClick()
{
    app::guard(B_Localiza(), [this] {
        // The base handler must come before salvar(), which reads the path box directly: the
        // focused control is left first, then its content is used.
        TF_Consult_Form5::B_LocalizaClick();
        salvar();
    });
    // True is also the result when salvar() stopped at an empty path, so it does not tell whether
    // a file was written.
    return true;
}

void TF_RelatorioExportar::salvar()
{
    const QString path = m_caminho->text();
    if (path.isEmpty()) {
        MessageBox::information(
            this, QStringLiteral(
                      "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        m_caminho->setFocus();
        return;
    }
    if (m_formato->currentIndex() == 0) {
        // Only the input of the chosen format is checked, so a caller may pass null for the other
        // one as long as that format is not picked.
        if (!m_registro)
            throw std::logic_error("the export dialog has no query to export");
        m_printForm->exportar_excel2(*m_registro, path);
    } else {
        if (!m_relatorio)
            throw std::logic_error("the export dialog has no report to export");
        // The suffix is added unconditionally: "vendas" is written as "vendas.pdf". The
        // spreadsheet branch passes the path on unchanged.
        m_printForm->exportar_pdf(*m_relatorio, path + QStringLiteral(".pdf"));
    }
}

void TF_RelatorioExportar::exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio,
                                              int NumeroTotalColunas)
{
    app::Application *application = app::Application::instance();
    // The unique_ptr destroys the dialog on return, or when an exception passes; a QObject removes
    // itself from its parent, so the window does not delete it a second time.
    auto dialog =
        std::make_unique<TF_RelatorioExportar>(application ? application->window() : nullptr);
    currentDialog() = dialog.get();
    dialog->setQ_Registro(Q_Registro);
    dialog->setPpRelatorio(ppRelatorio);
    dialog->setNumeroTotalColunas(NumeroTotalColunas);
    // Blocks until the dialog closes, so the query and the report need to stay alive only for the
    // duration of this call.
    dialog->exec();
}

TF_RelatorioExportar *TF_RelatorioExportar::current()
{
    return currentDialog();
}

} // namespace korva::forms

#include "moc_TF_RelatorioExportar.cpp"

#pragma once

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

namespace korva::report {
class Report;
class ReportGenerator;
class ReportViewer;
} // namespace korva::report

namespace korva::forms {

class TNumEdit;

// The report preview window ("Visualização"): a tool bar with B_Sair and
// B_Imprime, the page navigation group (first, previous, the page box
// NumEdit1, next, last), the zoom box, the report viewer ppViewer1 and the
// status line L_Status. Opens maximised and modal.
//
// The report is generated once per showing, when the focus first enters the
// page box (which takes the focus when the window opens). Keys in the page
// box page and scroll the view (Enter goes to the typed page, Page Up/Down
// scroll by ten lines and cross page boundaries, Ctrl+Home/End first and
// last page, Home/End top and bottom, arrows one line). The popup menu
// PopupMenu1 carries the window's shortcuts: Ctrl+P prints, Ctrl+G focuses
// the page box, Ctrl+Z the zoom box, Esc closes. Failures of the handlers go
// to the module's exception handling; the window stays open.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    // The zoom box items, in order.
    static const QStringList &zoomItems();

    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Binds the viewer to Report (the caller's, not owned; it must outlive
    // the call) and shows the window modally; returns when it is closed.
    void Execute(report::Report &Report);

    // Whether the report has been generated during the current showing.
    bool Executed() const { return m_executed; }

    // The window most recently opened by TF_Print_Form5::Preview() (null
    // once it is destroyed).
    static TF_Preview *current();
    static void setCurrent(TF_Preview *preview);

    QToolButton *B_Sair() const { return m_sair; }
    QToolButton *B_Imprime() const { return m_imprime; }
    QToolButton *SpeedButton3() const { return m_first; }
    QToolButton *SpeedButton4() const { return m_prior; }
    QToolButton *SpeedButton5() const { return m_next; }
    QToolButton *SpeedButton6() const { return m_last; }
    TNumEdit *NumEdit1() const { return m_pageBox; }
    QComboBox *ComboBox1() const { return m_zoomBox; }
    report::ReportViewer *ppViewer1() const { return m_viewer; }
    QLabel *L_Status() const { return m_status; }
    QMenu *PopupMenu1() const { return m_popupMenu; }

public slots:
    void NumEdit1Enter();
    // Goes to the page typed in the box (not checked against the page
    // count). Throws std::runtime_error when the number is not an integer.
    void NumEdit1Exit();
    // Applies the zoom box's text (first matching item; other texts change
    // nothing) and gives the focus back to the page box.
    void ComboBox1Change();
    void ppViewer1PageChange(int pageNumber);
    void ppViewer1StatusChange(const QString &text);
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();

protected:
    // Runs on every showing: not generated yet, zoom box on "Largura da Página".
    virtual void FormShow();
    // The page box's key table; the key still reaches the box afterwards.
    void NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar();
    void buildPopupMenu();
    QAction *addMenuItem(const QString &name, const QString &caption, const QKeySequence &key,
                         void (TF_Preview::*handler)());

    QToolButton *m_sair = nullptr;
    QToolButton *m_imprime = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    TNumEdit *m_pageBox = nullptr;
    QComboBox *m_zoomBox = nullptr;
    report::ReportViewer *m_viewer = nullptr;
    QLabel *m_status = nullptr;
    QMenu *m_popupMenu = nullptr;
    QList<QAction *> m_shortcuts;

    report::Report *m_report = nullptr;
    std::unique_ptr<report::ReportGenerator> m_generator;
    bool m_executed = false;
};

} // namespace korva::forms

#pragma once

#include "forms/TF_Print_Form5.h"

#include <QColor>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korva::forms {
class RadioGroup;
class TNumEdit;
} // namespace korva::forms

namespace korva::dispatch {

// The designed window of the dispatch report ("Relatório de Expedição"):
// the company list, the fourteen filter rows in screen order (check box,
// value controls, search button, navy bold description label), the print
// options, the report choices and the bottom panel, with their tab order.
// No behaviour of its own: TF_RExpedicao binds the handlers. Every control
// is a child of the form; the accessors never return null.
//
// Fixed size: 620 x 630 px (the height changes with the report type).
class TCF_RExpedicao : public forms::TF_Print_Form5
{
    Q_OBJECT
public:
    static constexpr int Width = 620;           // px
    static constexpr int Height = 630;          // px, analytic report
    static constexpr int HeightWithBreak = 672; // px, with "Quebra por" shown

    explicit TCF_RExpedicao(QWidget *parent = nullptr);

    // Background of an enabled value control (the window colour) and of a
    // disabled one (the menu colour).
    static QColor enabledColor();
    static QColor disabledColor();

    QLabel *Label9() const { return m_label9; }
    QComboBox *DBLookupComboBox1() const { return m_company; }

    QCheckBox *cbRegiao() const { return m_cbRegiao; }
    forms::TNumEdit *nEdit6() const { return m_nEdit6; }
    QToolButton *B_Regiao() const { return m_bRegiao; }
    QLabel *Label10() const { return m_label10; }

    QCheckBox *cbRomaneio() const { return m_cbRomaneio; }
    forms::TNumEdit *nEdit1() const { return m_nEdit1; }
    QToolButton *B_Romaneio() const { return m_bRomaneio; }
    QLabel *Label1() const { return m_label1; }

    QCheckBox *cbPedido() const { return m_cbPedido; }
    forms::TNumEdit *nEdit2() const { return m_nEdit2; }
    QToolButton *B_Pedido() const { return m_bPedido; }
    QLabel *Label2() const { return m_label2; }

    QCheckBox *cbAgente() const { return m_cbAgente; }
    forms::TNumEdit *nEdit5() const { return m_nEdit5; }
    QToolButton *B_Agente() const { return m_bAgente; }
    QLabel *Label8() const { return m_label8; }

    QCheckBox *cbCliente() const { return m_cbCliente; }
    forms::TNumEdit *nEdit4() const { return m_nEdit4; }
    QToolButton *B_Cliente() const { return m_bCliente; }
    QLabel *Label6() const { return m_label6; }

    QCheckBox *cbProduto() const { return m_cbProduto; }
    forms::TNumEdit *nEdit3() const { return m_nEdit3; }
    QToolButton *B_Produto() const { return m_bProduto; }
    QLabel *Label3() const { return m_label3; }

    QCheckBox *cbLinhas() const { return m_cbLinhas; }
    QLineEdit *sEdit1() const { return m_sEdit1; }
    QToolButton *B_Linhas() const { return m_bLinhas; }

    QCheckBox *cbCaixa() const { return m_cbCaixa; }
    QLineEdit *sEdit4() const { return m_sEdit4; }

    QCheckBox *cbOp() const { return m_cbOp; }
    forms::TNumEdit *nEdit7() const { return m_nEdit7; }
    QToolButton *b_Op() const { return m_bOp; }
    QLabel *Label12() const { return m_label12; }

    QCheckBox *cbProducao() const { return m_cbProducao; }
    QDateEdit *VorelDateTimeEdit1() const { return m_productionFrom; }
    QDateEdit *VorelDateTimeEdit2() const { return m_productionTo; }

    QCheckBox *CbEtiqueta() const { return m_cbEtiqueta; }
    QDateEdit *cxDateEtiquetaInicial() const { return m_packingFrom; }
    QDateEdit *cxDateEtiquetaFinal() const { return m_packingTo; }

    QCheckBox *cbMovimento() const { return m_cbMovimento; }
    QDateTimeEdit *VorelDateTimeEdit3() const { return m_movementFrom; }
    QDateTimeEdit *VorelDateTimeEdit4() const { return m_movementTo; }

    QCheckBox *cbFaturamento() const { return m_cbFaturamento; }
    QDateEdit *VorelDateTimeEdit5() const { return m_billingFrom; }
    QDateEdit *VorelDateTimeEdit6() const { return m_billingTo; }

    QCheckBox *cbUnidadeFabril() const { return m_cbUnidadeFabril; }
    QLineEdit *sEdit2() const { return m_sEdit2; }

    QCheckBox *CheckBox1() const { return m_checkBox1; }
    QCheckBox *cbCodRastreabilidade() const { return m_cbCodRastreabilidade; }
    forms::RadioGroup *rgTipoImpressaoNovo() const { return m_reportType; }
    forms::RadioGroup *rdgQuebra() const { return m_breakBy; }

    QWidget *pnlBottom() const { return m_pnlBottom; }
    QLabel *Label13() const { return m_label13; }
    QLineEdit *EdtNomeRelatorio() const { return m_title; }
    QLabel *Label14() const { return m_label14; }
    // The status line of a run ("runStatus", beside the report choices;
    // empty while no run works).
    QLabel *runStatus() const { return m_runStatus; }
    forms::RadioGroup *cxColuna() const { return m_dateCaption; }

private:
    void createFilters(QWidget *area);
    void createOptions(QWidget *area);
    void createFooter(QWidget *area);
    void orderTabs();

    QLabel *m_label9;
    QComboBox *m_company;

    QCheckBox *m_cbRegiao;
    forms::TNumEdit *m_nEdit6;
    QToolButton *m_bRegiao;
    QLabel *m_label10;
    QCheckBox *m_cbRomaneio;
    forms::TNumEdit *m_nEdit1;
    QToolButton *m_bRomaneio;
    QLabel *m_label1;
    QCheckBox *m_cbPedido;
    forms::TNumEdit *m_nEdit2;
    QToolButton *m_bPedido;
    QLabel *m_label2;
    QCheckBox *m_cbAgente;
    forms::TNumEdit *m_nEdit5;
    QToolButton *m_bAgente;
    QLabel *m_label8;
    QCheckBox *m_cbCliente;
    forms::TNumEdit *m_nEdit4;
    QToolButton *m_bCliente;
    QLabel *m_label6;
    QCheckBox *m_cbProduto;
    forms::TNumEdit *m_nEdit3;
    QToolButton *m_bProduto;
    QLabel *m_label3;
    QCheckBox *m_cbLinhas;
    QLineEdit *m_sEdit1;
    QToolButton *m_bLinhas;
    QCheckBox *m_cbCaixa;
    QLineEdit *m_sEdit4;
    QCheckBox *m_cbOp;
    forms::TNumEdit *m_nEdit7;
    QToolButton *m_bOp;
    QLabel *m_label12;
    QCheckBox *m_cbProducao;
    QDateEdit *m_productionFrom;
    QDateEdit *m_productionTo;
    QCheckBox *m_cbEtiqueta;
    QDateEdit *m_packingFrom;
    QDateEdit *m_packingTo;
    QCheckBox *m_cbMovimento;
    QDateTimeEdit *m_movementFrom;
    QDateTimeEdit *m_movementTo;
    QCheckBox *m_cbFaturamento;
    QDateEdit *m_billingFrom;
    QDateEdit *m_billingTo;
    QCheckBox *m_cbUnidadeFabril;
    QLineEdit *m_sEdit2;

    QCheckBox *m_checkBox1;
    QCheckBox *m_cbCodRastreabilidade;
    forms::RadioGroup *m_reportType;
    forms::RadioGroup *m_breakBy;

    QWidget *m_pnlBottom;
    QLabel *m_label13;
    QLineEdit *m_title;
    QLabel *m_label14;
    QLabel *m_runStatus;
    forms::RadioGroup *m_dateCaption;
};

} // namespace korva::dispatch

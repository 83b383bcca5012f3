#pragma once

#include "dispatch/TCF_RExpedicaoLinhas.h"

#include <QPointer>

class QLineEdit;

namespace korva::dispatch {

// The product-line picker of the dispatch report. On show it lists every
// product line; "Selecionar &Tudo" marks them all; "&Ok" writes the codes of
// the marked lines, in list order, joined by "," (empty when none is marked)
// into destino and closes. "&Sair", Esc and the close box leave destino as
// it was. Each use starts with nothing marked. Handlers run under the
// module's exception handling (a failing Q_Linhas leaves the list empty).
class TF_RExpedicaoLinhas : public TCF_RExpedicaoLinhas
{
    Q_OBJECT
public:
    // owner: the report form (Qt parent); destino: its sEdit1 (not owned).
    TF_RExpedicaoLinhas(QWidget *owner, QLineEdit *destination);

    // The codes of the marked rows in list order, joined by ",".
    QString checkedLines();

    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow();

private:
    QPointer<QLineEdit> m_destination;
};

} // namespace korva::dispatch

#pragma once
// frmSupyoChk: a cheque verified with the terminal's network before it is taken; only the answer is shown.
#include <QDialog>

#include "cashreceipts/supyo_check.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSupyoChk : public QDialog {
    Q_OBJECT
public:
    explicit frmSupyoChk(QWidget *parent = nullptr);

    QLineEdit *txtSuNo, *txtBnkCode, *txtJiCode, *txtGNo, *txtBalDate, *txtSuGum, *txtJuminNo;
    QLabel *Label13, *Label14, *lblMsg1, *lblMsg2;
    QRadioButton *opt1, *opt2, *opt10, *opt20, *opt30, *opt40;
    QFrame *fraJuminChk;
    QPushButton *cmdJuminChk, *cmdJumin, *cmdSerch, *cmdExit;

    // The checks, then the exchange. False when a required field stopped it.
    bool Search();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    void SupyoCheckProc();
    SupyoInput input() const;
    void showAnswer(const SupyoAnswer &a);
    void kicc();
    void kftc();
    void smartro();
    void star();
    void koces();
    void nice();
    void kis();
    void toggleJumin();
    void setBusy(bool busy);
};

void ShowSupyoChk();

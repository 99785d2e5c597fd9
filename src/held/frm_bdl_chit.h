#pragma once
// The delivery-chit recall window: this terminal's parked delivery chits, newest first. The chosen chit
// is loaded into the delivery-chit records (gtBdlChit's chit number not 0), from which the sales screen
// rebuilds the sale.
#include <QDialog>

class SpreadGrid;
class QPushButton;

class frmBdlChit : public QDialog {
    Q_OBJECT
public:
    explicit frmBdlChit(QWidget *parent = nullptr);

    SpreadGrid *vaSpread1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void ChooseRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
};

void ShowBdlChitFrm(QWidget *parent);

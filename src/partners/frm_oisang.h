#pragma once
// Credit status of the day (frmOisang): the cashier's credit chits of this terminal on the work date; a pick
// reads the chit into gtPanChit/gtPanGods and sets the keep-number switch so the payment replaces it.
#include <QDialog>

class QLabel;
class SpreadGrid;

class frmOisang : public QDialog {
    Q_OBJECT
public:
    explicit frmOisang(QWidget *parent = nullptr);
    SpreadGrid *vaSpread1 = nullptr;
    QLabel *DspNameLbl = nullptr;
    QLabel *cmdOK = nullptr;
    QLabel *cmdExit = nullptr;
    void ShowOiNames();
    // Picks grid row `row` (1-based); false when that chit cannot be taken over.
    bool pick(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_date;
    qint16 m_yymm = 0;
};

void ShowOisang();

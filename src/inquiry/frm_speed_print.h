#pragma once
// The fast reprint: the 20 latest chits of the work date on this terminal; Enter or a double click prints
// the chosen chit's receipt again and closes the window.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class SpreadGrid;

class frmSpeedPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmSpeedPrint(QWidget *parent = nullptr);

    SpreadGrid *vaSpread1 = nullptr;
    QPushButton *OkCmd = nullptr;
    QPushButton *CancelCmd = nullptr;
    QFrame *PrtOnFme = nullptr;
    QLabel *Label1 = nullptr;

    void PrintRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    QString m_workDate;
    bool m_busy = false;
};

void ShowSpeedPrintFrm(QWidget *parent);

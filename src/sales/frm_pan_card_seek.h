#pragma once
// The card sales of one work date that carry one approval number; the cashier picks the one to cancel.
#include <QDialog>

class QPushButton;
class SpreadGrid;

class frmPanCardSeek : public QDialog {
    Q_OBJECT
public:
    // Lists the sales of date (yyyymmdd) in month table suffix with a positive total and that approval number.
    frmPanCardSeek(const QString &suffix, const QString &date, const QString &cmitNo, QWidget *parent = nullptr);
    SpreadGrid *vaSpread1 = nullptr;
    QPushButton *ChtEnterCmd = nullptr;
    QPushButton *ChtExitCmd = nullptr;
    // The chosen chit number; 0 when nothing was chosen.
    qint32 chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void choose();
    void quit();
    qint32 m_chosen = 0;
};

// Shows the picker modally and returns the chosen chit number (glCardSeekChtNo), 0 when none.
qint32 ShowPanCardSeek(const QString &suffix, const QString &date, const QString &cmitNo, QWidget *parent);

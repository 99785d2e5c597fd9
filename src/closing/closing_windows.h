#pragma once
// The small windows the closing screen opens: opening float, mid-day deposits, float log, saved closings
// (store and load), print options and the drawer denomination counter.
#include <QDialog>
#include <array>
#include <optional>

#include "closing/closing_queries.h"
#include "foundation/currency.h"
#include "foundation/failure_notice.h"
#include "records/float_records.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class AmountBox;
class SpreadGrid;

// Opening float entry: replaces the cashier's InitGum row and logs the entry, from gtInitGum and gtInitGumLog
// as the closing screen filled them.
class frmInitGum : public QDialog {
    Q_OBJECT
public:
    explicit frmInitGum(QWidget *parent = nullptr);
    AmountBox *txtInitGum;
    QPushButton *cmdOK;
    void cmdOK_Click();
    void SaveInitGum();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The cashier's open mid-day deposits at this terminal: list, new deposit, deletion.
class frmMidInput : public QDialog {
    Q_OBJECT
public:
    explicit frmMidInput(QWidget *parent = nullptr);
    ClosingMonths months;
    SpreadGrid *vaSpread1;
    AmountBox *txtInitGum, *txtMHabGum, *txtHabGum, *txtNowGum, *txtMidGum;
    QPushButton *cmdInput, *cmdDelete, *cmdList, *cmdExit;
    void ReadMidGumList();
    void SaveDeposit();   // Enter in txtMidGum
    void WriteMidGum(Currency amount);
    void cmdDelete_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The cashier's float log of one month.
class frmInitLog : public QDialog {
    Q_OBJECT
public:
    explicit frmInitLog(QWidget *parent = nullptr);
    QDateEdit *dtpDate;
    SpreadGrid *vaSpread1;
    QPushButton *cmdSearch, *cmdExit;
    void ReadInitGumLog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// Stores the open closing as a saved closing (TemChit, TemDetail, TemInitGum) in one transaction.
class frmTemSave : public QDialog {
    Q_OBJECT
public:
    // months: the closing screen's month tables, whose open chits the saved closing lists.
    frmTemSave(const ClosingMonths &months, QWidget *parent = nullptr);
    QLineEdit *txtChtNo, *txtBigo;
    QPushButton *cmdOk, *cmdExit;
    void ReadNextNo();
    void Save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qint16 SaveTemChit();
    qint16 SaveTemDetail();
    qint16 SaveTemInitGum();
    ClosingMonths m_months;
    // The save's failure, told once its transaction is rolled back: a box must not hold the terminal's
    // database while the cashier reads it.
    std::optional<DbFailure> m_failed;
    // The save's transaction while its three steps run.
    SavedClosingWrite *m_write = nullptr;
};

// Lists the cashier's saved closings of a month; a choice goes back through TemChitLoad, TemDate, TemChtNo.
class frmTemLoad : public QDialog {
    Q_OBJECT
public:
    explicit frmTemLoad(QWidget *parent = nullptr);
    QDateEdit *dtpDate;
    SpreadGrid *vaSpread1;
    QPushButton *cmdOk, *cmdExit;
    void ReadList();
    void Choose(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

// The report's sections and layout, kept in PosSalePrn1..9; "출력" confirms printing (PosSalePrnOK).
class frmSelPrint : public QDialog {
    Q_OBJECT
public:
    explicit frmSelPrint(QWidget *parent = nullptr);
    std::array<QCheckBox *, 10> prtChk{};  // prt1Chk .. prt9Chk
    QPushButton *cmdPrint;
    void cmdPrint_Click();
};

// Counts the drawer by denomination; the counts stay in giSetCoin100000 .. giSetCoin10.
class frmCoinComp : public QDialog {
    Q_OBJECT
public:
    explicit frmCoinComp(QWidget *parent = nullptr);
    std::array<QLineEdit *, 10> txtCoin{};  // txt100000 .. txt10
    std::array<QLabel *, 10> lblCoin{};     // lbl100000 .. lbl10
    QLabel *lblTotal1, *lblTotal2, *lblTotal, *lblDelete, *lblCancel;
    void LoadCoinCount();
    void SaveCoinCount();
    void SumCoinTotal();
    void Clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;
};

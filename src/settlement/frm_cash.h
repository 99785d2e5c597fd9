#pragma once
#include <optional>
// The single-merchant settlement screen. The arithmetic, records and save are CashSettlement's; this
// screen shows its values, takes the cashier's keys and opens the payment screens.
#include <QDialog>

#include "records/cash_receipt.h"
#include "settlement/cash_settlement.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmCash : public QDialog {
    Q_OBJECT
public:
    // multi: the multi-merchant screen frmMultiCash, with the merchants' block and its own card and
    // cash-receipt keys.
    explicit frmCash(QWidget *parent = nullptr, bool multi = false);

    CashSettlement eng;

    QLabel *lblGbn2, *lblGbn3, *lblGbn4, *lblGbn5, *lblGbn6, *lblGbn7, *lblGbn8;
    QLabel *Label3, *Label6, *Label7, *Label8, *lblJaSangPum, *Label12, *Label5;
    QLineEdit *txtPayGum, *txtCard, *txtCSobi, *txtOisang, *txtJaSangPum, *txtTaSangPum, *txtCustJum;
    QLabel *lblHabGum, *lblRGum, *lblReGum, *Label4, *lblDcGum, *Label13, *Label14;
    QLabel *lblUseCustGum, *lblUseCustJum, *lblCoinPoint, *lblDisCoinPoint, *Label2;
    QLineEdit *txtDisCoinPoint, *txtNo;
    QLabel *Label1;
    QCheckBox *chkIpGum;
    QFrame *TrsMisuFme;
    QLabel *Label9, *TrsNoLbl, *Label10, *TrsNameLbl, *Label15, *TrsNowLbl, *Label16, *TrsCheckLbl;
    QLabel *CardMsgLbl, *CwtDispLbl, *lblTime, *lblTotSu;
    QPushButton *cmdSave, *cmdCancel, *cmdMoney, *cmdSupyo;
    QTimer *Timer1;
    // frmMultiCash: each merchant's caption and share of the sale (slot 0 the shop).
    QLabel *lblPosMultiCardCompBigo[5] = {};
    QLabel *lblMultiGum[5] = {};

    void MirrorToDisplay();
    void GumCalcRtn();
    void GumDispRtn();
    void DisableControlMe();
    void GbnSeltRtn(qint16 kind);
    // The record button; returns how the save ended.
    SaveOutcome cmdSave_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    QList<QLineEdit *> boxes() const;
    QLabel *selector(qint16 kind) const;
    QLineEdit *boxOfKind(qint16 kind) const;
    qint16 kindOfBox(const QLineEdit *box) const;
    void toEngine();
    void fromEngine();
    void boxChanged(QLineEdit *box);
    bool screenKey(int key);
    bool boxKey(QLineEdit *box, int key);
    void boxLostFocus(QLineEdit *box);
    bool CstGumCheck();
    qint16 InputCheckRtn();
    void discountKey();
    void coinPointKey();
    void disCoinPointKey();
    void cardKind(qint16 kind);
    // The sale as it would be stored with the card amount asked passes the save's checks; when it does not, the
    // cashier was told and the screen closes. Nothing is asked of the host that the save would then refuse.
    bool cardAskPasses();
    // The pay-back's card was typed from a slip (the manual card slip): true once the cashier has read that no host
    // of this counter is asked to cancel it, and that its cancellation is recorded from the slip of the terminal
    // that approved it. False for an approval of the host. Closes the screen and returns nullopt when the chit
    // paid back cannot be read.
    std::optional<bool> payBackTypedByHand();
    // Enter on the empty cash box of a pay-back of goods recalled in return mode, nothing typed elsewhere: the
    // boxes take what it pays back the way its chit was paid. False when it is no such pay-back.
    bool splitReturnPayBack();
    bool kftcMerchantOk();
    void finishSave(SaveOutcome o);
    void closeScreen();
    // The cashier's Esc or cancel: a sale whose last store got no answer is looked up first.
    void leaveScreen();
    void Form_Load();

    void buildMultiBlock();
    Currency multiShare(int k) const;
    void multiCardKind(qint16 kind);
    void multiMoneyKind();
    // A pay-back's merchants' cash receipts, offered for cancellation or named to cancel by hand; true when the
    // cash-receipt window took the save over.
    bool multiReceiptsBack();
    // Receipts a pay-back takes back that another counter's terminal issued: the cashier is told that counter, and
    // true. payBackReceiptsOfElsewhere reads the pay-back's own (a failed read is told and refuses too).
    bool refuseReceiptsOfElsewhere(const std::array<ChitSlotReceipt, 5> &back);
    bool payBackReceiptsOfElsewhere();
    bool m_receiptsOffered = false;

    bool m_multi = false;
    bool m_sync = false;
    bool m_closing = false;
    bool m_cardByFocus = false;  // the card key runs, started by the card box losing the keyboard
    // A store failed: its notice told the cashier what stays with the sale.
    bool m_storeFailed = false;
    bool m_receiptLeft = false;
    // The sale's total is beyond what the payment boxes hold: refused as the screen opens.
    bool m_totalRefused = false;
    qint16 m_writeSpeed = 0;
    Currency m_coinKey;
    int m_ulgamo[9] = {};
};

// The hand-off from the sales screen: shows the settlement screen modally over it.
void ShowCashSettlement(QWidget *parent);
// The same for a sale split over the shop and further merchants (frmMultiCash).
void ShowMultiCashSettlement(QWidget *parent);

#pragma once
// frmMultiMon2: the multi-merchant cash receipt without a sale (the sales screen's code 7777): one amount per
// merchant slot, issued or cancelled slot by slot on the per-merchant networks, or for the shop's amount in
// one request on the others.
#include <QDialog>
#include <QList>

#include "cashreceipts/frm_money_chk.h"
#include "foundation/currency.h"
#include "multimerchant/cashreceipt/nice_multi_mon.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"
#include "records/sale_payments.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmMultiMon2 : public QDialog {
    Q_OBJECT
public:
    explicit frmMultiMon2(QWidget *parent = nullptr);
    ~frmMultiMon2() override;

    QLineEdit *txtiCard, *txtMultiGum[5], *txtCmitNo[5], *txtiDate, *txtiNo;
    QLabel *Label1, *lblGum, *lblPosMultiCardCompBigo[5], *lblGabu[5], *Lab_Msg;
    QCheckBox *chkSaup;
    QPushButton *cmdSignInput, *cmdCommit, *cmdSaup, *cmdExit;
    QTimer *Timer1;

    // The window's own per-merchant results (entries 0 to 5; 5 is never filled).
    PanCardRows mtPanCard;
    // Every exchange a network accepted while the window was open, one cash-receipt row each (amount signed,
    // the exchange's own approval number and date); the sales screen stores them after the window closes.
    QList<PanMoneyRow> mtAccepted;
    // Smartro sign-pad request date, yymmdd.
    QString msCmitDate;
    qint16 miNiceState = 0;

    // F1: the run of the network for the amounts in the boxes; the slip and closing after a run that went through.
    void MoneyCmit();
    void ClearMultiMonSlots();
    void SetMultiMonSlot(qint16 k);
    void SetPanMoney();
    // The amount typed for slot k (commas removed); 0 for an empty box.
    Currency slotGum(qint16 k) const;
    // 0 when the run went through; 999 / 9999 and the like otherwise.
    qint32 KiccMonCmit();
    qint32 KiccMonCancel();
    qint32 KisMonCmit();
    qint32 fiCmitNiceMon();
    qint32 fiCancelNiceMon();
    // One request for the shop's amount (KICC library, KFTC, Smartro, Star, KOCES); 0 approved.
    qint32 oneRequest(bool cancel);
    void PrintMonSlip();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    void padEntry();
    void cardChanged();
    void gumChanged(qint16 k);
    void closeScreen();
    bool padAllowed() const;
    void focusAfterGum(qint16 k);
    // Keeps an exchange of slot k the network accepted: a row for the sales screen, and what the slot is left at
    // (an undo leaves it as it was before the run).
    void accepted(qint16 k, Currency signedGum, const QString &cmitNo, const QString &cmitDate, bool undo = false);
    // The slot is left, by an exchange of this window, as asked (issue: the amount; cancellation: minus its size).
    // Its result entry is given back, so the slip still shows it.
    bool alreadyLeft(qint16 k, Currency asked);
    // The slot's approval box, status and record after an exchange the network accepted.
    void showSlotDone(qint16 k, const QString &cmitNo, const QString &cmitDate);
    // A KICC slot the network accepted: shown, recorded and kept with its signed amount.
    void kiccSlotDone(qint16 k, Currency signedGum, const CashBillApproval &a);
    void showSlotFailed(qint16 k);
    // One row for the sales screen of an exchange the network accepted.
    void keepRow(Currency signedGum, const QString &cmitNo, const QString &cmitDate);
    qint32 niceRun(bool cancel);
    // What the NICE runs left each slot at, across F1s.
    NiceMonSlots m_nice;
    bool m_changing = false;
    bool m_closed = false;
    bool m_running = false;
    // What each slot was left at by this window's exchanges (signed; 0 nothing), with its approval and entry.
    Currency m_left[5];
    QString m_leftNo[5], m_leftDate[5];
    PanCardSlot m_leftSlot[5];
    // The approval date as the cashier typed it (the exchanges overwrite the box).
    QString m_typedDate;
    CashReceiptPadHooks m_padHooks;
};

// Opens the window modally with the customer display's cash-receipt panel on. True when it completed (the slip printed);
// rows gets every exchange the networks accepted, completed or not.
bool ShowMultiMon2(QList<PanMoneyRow> &rows);
// The merchant slot's terminal id of this POS.
QString gsMultiMon2DanNo(qint16 k);

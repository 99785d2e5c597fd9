#pragma once
// frmMultiMon: the cash receipt of a multi-merchant sale's cash part, one approval per merchant slot on the
// networks that split it, opened by multi-merchant settlement.
#include <QDialog>

#include "cashreceipts/frm_money_chk.h"
#include "foundation/currency.h"
#include "multimerchant/cashreceipt/multi_mon_exchanges.h"
#include "multimerchant/cashreceipt/nice_multi_mon_first.h"
#include "platform/card_libs.h"
#include "records/cash_receipt.h"
#include "records/sale_payments.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmMultiMon : public QDialog {
    Q_OBJECT
public:
    explicit frmMultiMon(QWidget *parent = nullptr);
    ~frmMultiMon() override;

    QLineEdit *txtiCard, *txtiGum, *txtiNo, *txtiDate;
    QLabel *lblPosMultiCardCompBigo[5], *lblMultiGum[5], *lblCmitNo[5], *lblGabu[5];
    QLabel *Label1, *Lab_Msg;
    QCheckBox *chkSaup;
    QPushButton *cmdSignInput, *cmdCommit, *cmdSaup, *cmdExit;
    QTimer *Timer1;
    // What the NICE runs of this window left.
    NiceMultiMonKept nice;

    // The cash-receipt run of the window's current boxes; 0 when every slot or the one request went through.
    qint32 MoneyCmit();
    // Fills merchant slot k of gtPanCard from the boxes and the slot's shares.
    void SetMultiMonSlot(qint16 k);
    // Fills the header of gtPanMoney; its amount and approval are the caller's.
    void SetPanMoney();
    // One action-log row of today's month table (the cash-receipt slip writes kind 108).
    static void WritePosLog(qint32 number, qint16 sel, const QString &text1, const QString &text2, const QString &text3);

    // The request of the one-request networks (0 issue, 1 cancellation; number kind 1 up to 13 characters).
    QString MakeMonMsg(qint16 mode, qint16 numberKind);
    // 0 approved: the sale's receipt marked issued and gtPanMoney's header filled; else the network's message shown.
    qint16 ChkMonReply(const QString &reply);
    // One receipt per merchant slot with a cash share: 0 every slot done, 9999 a slot refused or failed.
    qint32 KiccMonCmit();
    qint32 KisMonCmit();
    // The receipts this window left issued (before slot `before`), taken back at the network slot by slot; false
    // when one of them was not taken back.
    bool KiccUndoStanding(qint16 before);
    bool KisUndoStanding();
    void PrintMonSlip();
    QString msSendDate, msSendYmd;
    // What this window left issued (or cancelled) at the network per merchant slot, recorded in gtPanCard.
    struct Standing {
        bool standing = false;
        Currency money;
        QString cmitNo, cmitDate;
    };
    Standing mtStanding[5];
    // Every exchange the network accepted on the KICC pad and KIS roads, in order (NICE keeps its own).
    QList<MultiMonExchange> mtAccepted;
    // The receipts of the chit this pay-back returns, by slot (none when the slot's share does not take its
    // receipt back whole): a cancellation names its own slot's receipt, whatever the approval box holds.
    std::array<ChitSlotReceipt, 5> mtOriginal;
    // The sale pays back a chit recalled in return mode: its cancellations name that chit's receipts only, and a
    // slot of it that holds none has nothing to cancel.
    bool mtTied = false;
    // A slot takes part in a run when its share has the run's sign: a refund share is never issued and a
    // sale share never cancelled.
    bool slotTakesPart(qint16 k) const;
    // What the run's receipts add up to: the amount without the shares that take no part.
    Currency receiptsTotal() const;
    // The receipt a cancellation of slot k names: the chit's own, or what the cashier typed.
    QString originalNo(qint16 k, const QString &typed) const;
    QString originalDate(qint16 k, const QString &typed) const;
    // Slot k's receipt to cancel by hand, as the cashier reads it.
    QString originalNamed(qint16 k) const;
    // Why the cancellation run of the boxes may not go: a slot with no receipt to name, or none of the chit's to
    // cancel at all. Empty when it may.
    QString cancellationRefusal() const;
    // The receipts the cancellation run names were issued at this counter's terminal (or no row names them);
    // else the cashier is told at which counter, and false: nothing goes out.
    bool receiptsGivenHere();
    // Slot k approved (or cancelled) at the network: its row, txtiNo/txtiDate, gtPanMoney and gtPanCard.
    void approvedSlot(qint16 k, const QString &cmitNo, const QString &cmitDate);
    // Slot k's receipt taken back at the network under an approval of its own: the slot no longer stands, so a
    // new run sends it again; its row and records stay as they were.
    void undoneSlot(qint16 k, const QString &cmitNo, const QString &cmitDate);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    qint32 dispatch(Currency gum);
    qint32 oneRequest(Currency gum);
    bool m_issued = false;
    // The sale's slot rows before the window's first per-slot run, given back when no run went through.
    bool m_beforeTaken = false;
    PanCardRows m_before;
    QString m_typedNo, m_typedDate;
    void padEntry();
    void cardChanged();
    void gumChanged();
    void closeScreen();
    bool padAllowed() const;
    bool m_changing = false;
    bool m_closed = false;
    CashReceiptPadHooks m_padHooks;
};

// Opens the window modally over the sale in the images and the cash shares of gtMultiGum.
void ShowMultiMon();
// The merchant slot's terminal id of this POS, empty when the shop has none.
QString gsMultiSlotDanNo(qint16 k);

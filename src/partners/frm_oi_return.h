#pragma once
// Receivable collection (frmOiReturn): the chosen partner's balances of the month, and a cash or card amount
// collected from it, stored as a collection chit (PctSss2 9) with its kind-8 receipt.
#include <QDialog>
#include <QHash>
#include <optional>

#include "foundation/currency.h"
#include "settlement/standing_receipts.h"

class QLabel;
class QLineEdit;

// The partner's balances of the work month (all on gAdoMain).
struct OiBalance {
    Currency before, today, collected, current;
};
OiBalance ReadOiBalance(const Currency &trsKey, qint16 workYear, qint16 workMon, qint16 workDay);

class frmOiReturn : public QDialog {
    Q_OBJECT
public:
    explicit frmOiReturn(QWidget *parent = nullptr);
    ~frmOiReturn() override;

    QLabel *lblTsName = nullptr;
    QLineEdit *txtBefore = nullptr, *txtNow = nullptr, *txtKemra = nullptr, *txtIpGum = nullptr, *txtOisang = nullptr,
              *txtOiIpgum = nullptr, *txtOiIpCard = nullptr, *txtOiHab = nullptr, *txtResent = nullptr;

    // F1 cash; F2 card approval (1), F3 hand entry (2), F4 cancellation (3).
    void SelectCash();
    void CardStep(int kind);
    // Enter in an amount box: cash (false) or card (true).
    void SaveOiChit(bool card);
    // A card screen left: opens the card box when it brought an approval, else the cash box.
    void CardEscFocus(bool cardResult);
    // True once a collection chit has been stored.
    bool stored() const { return m_stored; }
    // A card approval of this window the host holds and no stored chit carries yet.
    bool approvalKept() const { return m_approvalKept; }
    // A card cancellation of this window the host made and no stored chit carries, and whether the cashier read so.
    const std::optional<StandingResult> &cancellationKept() const { return m_cancelKept; }
    bool cancellationTold() const { return m_cancelTold; }
    static frmOiReturn *current();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void amountChanged(QLineEdit *box);
    void SetOiPanChit(const Currency &cash, const Currency &card);
    void SetOiPanList();
    void OiCstJumCalc();
    // Asked before a card screen of this window sends its request: false stops it (the cashier was told why).
    bool beforeCardAsk(bool cancellation, Currency amount, const QString &approvalNo, const QString &approvalDate);
    // An amount in `box` well beyond what the partner owes (a barcode read in): the cashier confirms it (true).
    bool largeAmountConfirmed(Currency amount, QLineEdit *box);
    QString m_date;
    qint16 m_yymm = 0;
    qint16 m_cardBusy = 0;
    qint16 m_cardSign = 0;
    bool m_stored = false;
    bool m_approvalKept = false;
    // The partner's card collection a cancellation of this window takes back (its approval number).
    QString m_cancelOf;
    // The host's cancellation of it, kept on disk until a stored chit carries it; told when the window closes.
    std::optional<StandingResult> m_cancelKept;
    bool m_cancelTold = false;
    // The amount of each box the cashier confirmed as it is.
    QHash<const QLineEdit *, Currency> m_confirmed;
    bool m_filtering = false;
};

// Opens the window modally over parent; true when a collection was stored.
bool ShowOiReturn(QWidget *parent = nullptr);
// The card screens hand the focus back to the open collection window.
void OiReturnCardEscFocus(bool cardResult);
// The host probed before a card step ("gsOiProbeHost" setting; empty: no probe).
QString gsOiProbeHost();

#pragma once
// frmMultiMon: the cash receipt of a multi-merchant sale's cash part, one approval per merchant slot on the
// networks that split it, opened by multi-merchant settlement.
#include <QDialog>

#include "multimerchant/cashreceipt/nice_multi_mon_first.h"
#include "platform/card_libs.h"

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

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    void padEntry();
    void cardChanged();
    void gumChanged();
    void closeScreen();
    bool padAllowed() const;
    bool m_changing = false;
    bool m_closed = false;
    // The pads' listeners of whoever opened the window, given back when it closes.
    bool m_kiccEvents = false;
    decltype(KiccDscxControl::onEvent14) m_kiccEvent14;
    decltype(KiccDscxControl::onEvent15) m_kiccEvent15;
    bool m_kisEvents = false;
    decltype(KisvanMs3Control::onEvent10) m_kisEvent10;
};

// Opens the window modally over the sale in the images and the cash shares of gtMultiGum.
void ShowMultiMon();
// The merchant slot's terminal id of this POS, empty when the shop has none.
QString gsMultiSlotDanNo(qint16 k);

#pragma once
// The closing screen: the logged-in cashier's open closing (unclosed chits of the terminal's month tables,
// float, deposits) or a saved closing, with the float, deposit, save, load, print, drawer-count and shift-close
// commands.
#include <QDialog>
#include <array>

#include "closing/closing_queries.h"
#include "closing/closing_report.h"
#include "foundation/currency.h"

class DbError;

class QLabel;
class QPushButton;
class QTimer;
class AmountBox;
class SpreadGrid;

class frmTerminate : public QDialog {
    Q_OBJECT
public:
    explicit frmTerminate(QWidget *parent = nullptr);
    ~frmTerminate() override;

    // State of the window (filled at load and by the totals).
    ClosingMonths months;  // msWorkDate, msMonPrev.. and their flags
    QString msInitDate, msInitTime;
    std::array<QString, 11> msMidDate{}, msMidTime{};
    std::array<Currency, 11> mcMidGum{};

    QLabel *lblSaNo, *lblSaName, *lblLoad, *lblDate, *lblTime;
    SpreadGrid *vaSpread1;
    AmountBox *txtInitGum, *txtMidGum, *txtPctHab, *txtPctMoney, *txtPclJa, *txtPclTa, *txtPctCard, *txtPctOiSang,
        *txtPctCSobi, *txtPclGum05, *txtPclGum06, *txtOiReturn, *txtOiMoney, *txtOiCard, *txtNowMoney, *txtRealMoney,
        *txtRealCard, *txtRealSang, *txtBanGum, *txtPctGum, *txtPctBuga, *txtPctNtx, *txtCmsGum, *txtDcGum;
    QLabel *txtBanSu, *txtCmsSu;  // numbers shown as written
    QPushButton *cmdInitGum, *cmdMidGum, *cmdLogView, *cmdLoad, *cmdSave, *cmdDelete, *cmdPrint, *cmdCoinComp,
        *cmdOiView, *cmdCardView, *cmdOrView, *cmdExit;
    QTimer *tmrTime;

    // Totals of the open closing and their saved twins. The first two report a failure in a box titled with
    // their name; every failure marks the figures as unreliable (the shift close then refuses).
    void fcPanGdsSerch();
    void fcInitGumSerch();
    void fcOiReturnSerch();
    void fcPanChitSerch();
    void fcPanGdsTemSerch(const QString &date, qint32 no);
    void fcInitGumTemSerch(const QString &date, qint32 no);
    void fcOiReturnTemSerch(const QString &date, qint32 no);
    void fcPanChitTemSerch(const QString &date, qint32 no);
    // The four open totals in their order.
    void ReadOpenClosing();
    bool totalsFailed() const;

    void cmdInitGum_Click();
    void cmdMidGum_Click();
    void cmdLogView_Click();
    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdDelete_Click();  // the shift close
    void cmdPrint_Click();
    void cmdCoinComp_Click();

    // Fills gtTemData from the boxes (the summary of the shift close).
    void SetTemData();
    // The report's or reprint's bytes from the screen as it stands; a query failure throws DbError.
    QByteArray ReportBytes(bool reprint, bool alternative);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void tmrTime_Timer();
    bool handleKey(int key);
    void goodsGrid(const SavedClosingKey &saved);
    void moneyTotals(const SavedClosingKey &saved);
    void collections(const SavedClosingKey &saved);
    QVector<qint16> monthsOf(const SavedClosingKey &saved);
    void printClosing(bool reprint, bool alternative);
    void reportFailure(const QString &where, const DbError &e);
    bool WriteTerminate();
    void DeleteHeldSales();
    std::array<bool, 4> m_failed{};  // goods, float, collections, money
    bool m_shown = false;
    bool m_skipActivation = false;
};

// Shows the closing screen modally over parent.
void ShowTerminate(QWidget *parent);
// Shows the mid-day deposit window modally over parent (the sales screen's code 4000).
void ShowMidInput(QWidget *parent);

#pragma once
// The sales screen: the program's main window after the login, for the rest of the run. It holds the sale
// grid, the totals, the price level and discount mode, and reads the serial scanner.
#include <QMainWindow>
#include <memory>

#include "foundation/currency.h"
#include "sales/sale_period.h"
#include "sales/scale_barcode.h"
#include "sales/scan_codes.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ScanPort;
class SaleGridCells;
class SpreadGrid;
class WebFetch;

// The scanner port installed with frmMain::setScanPort, or null.
ScanPort *scanPortOverride();

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The sales window of this run (it lives from the login to the end of the program), or null.
    static frmMain *instance();
    // The screen after a stored sale: grid and totals emptied, walk-in partner, "잔돈" with the change shown.
    void ResetAfterSale(Currency changeShown);
    // The load's sizing: a normal window of the design size on a large screen, maximised on a small one,
    // left as designed on a screen exactly 1024 wide or 768 high.
    void FitToScreen(QSize screenPixels);

    // The card network's name on the status line; "?" for a number without one.
    static QString gsVanCaption(qint16 van, qint16 signPad);
    // The window's own web client (time page, site-code look-ups after the login). Null restores the real one.
    static void setWebClient(WebFetch *fetch);
    // The scanner port the window opens; null restores the serial port. Install before the window is made.
    static void setScanPort(ScanPort *port);

    // Status line and clock.
    QLabel *lblDate = nullptr;
    QLabel *lblLine = nullptr;
    QLabel *lblVan = nullptr;
    QLabel *lblSaName = nullptr;
    QLineEdit *txtPosNo = nullptr;
    QLabel *lblNow = nullptr;
    QLabel *lblTime = nullptr;
    QTimer *Timer1 = nullptr;

    // The sale.
    SpreadGrid *vaSpread1 = nullptr;
    QLabel *lblHabGum = nullptr;
    QLabel *lblSuSum = nullptr;
    QLabel *lblDCSum = nullptr;
    QLabel *lblKongSum = nullptr;
    QLabel *lblNtxSum = nullptr;
    QLabel *lblBugaSum = nullptr;
    QLabel *lblSuHab = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *lblSaleDate = nullptr;
    QComboBox *Combo1 = nullptr;
    QPushButton *cmdHalin = nullptr;
    QLineEdit *txtTrsNo = nullptr;
    QFrame *frmTrsMast = nullptr;
    QLabel *lblTrsMisu = nullptr;
    QFrame *BarScanFme = nullptr;
    QLineEdit *BarScanTxt = nullptr;
    QTimer *tmrScan = nullptr;
    // The goods-edit password box; its text is masked.
    QFrame *fraNumber = nullptr;
    QLineEdit *txtNumber = nullptr;

    // The grid's key-down handling; other screens replay a code with key 13 and shift 0.
    void vaSpread1_KeyDown(int &keyCode, int &shift);
    // A character typed into the grid (after the key-down handling let it through).
    void vaSpread1_KeyPress(int &keyAscii);
    void CalcHabGum(qint16 mode);
    // Abandons the sale on the screen; empties the sale's marks once its last line is gone.
    void CancelSale();
    void ClearSaleMarks();
    void cmdHalin_Click();
    void ReplaceDangaToCust();
    // The current trade partner's receivable of the work month into lblTrsMisu.
    void ShowTrsMisu();
    // Edits the goods whose key is in that cell, then enters the active line again from the saved goods.
    void EditGdsLine(int row, int col);
    void txtNumber_KeyDown(int keyCode, int shift);

    // Scanner.
    void OpenScanPort();
    void CloseScanPort();
    void StartScanTimer();
    void StopScanTimer();
    void tmrScan_Timer();
    void MSComm2_OnComm();
    void EnterScanCode(const QString &code);
    void EnterHandScanCode(const QString &code);
    int scanMode() const { return miScanMode; }

public slots:
    void Timer1_Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void buildSaleArea(QWidget *central);
    void setupScanner();

    // Item entry and its parts.
    void ItemEntry(int row);
    bool ScaleEntry(int row, qint32 &rows);
    void NewGoods(int row);
    bool ShortCustomerBarcode(int row, const QString &code);
    void SetGdsLine(int row, Currency price);
    Currency GetGdsDanga(int row);
    void ReadSleDate();
    // The first line of an empty grid starts a sale: the kept shop settings are read anew for it.
    void KeepSettingsForSale();
    void LineConfirm(int row, int col, int key, int &recomputeMode);
    void CommonTail(int &keyCode, int &shift, int recomputeMode, bool skipPromotion);
    void ApplyBsnCode();
    void WritePosLog(int row, qint16 code, const QString &text);
    void WriteTrsPris(Currency gdsKey, Currency price);
    void TypeIntoCell(const QString &text);
    void EditChange(int row, int col);

    // Settlement.
    void StartSettlement();
    bool fiChkHabGum();
    void SetPanChit();
    void SetPanGods();
    void SetPanList();
    void OpenPayment();
    void RepayCorrection();
    void ReleaseCustomer();
    // Grid keys that delete a line (F9 the active one, F10 the one above).
    void DeleteLine(int row, bool lineAbove);

    void handToGrid(const QString &code);

    std::unique_ptr<SaleGridCells> m_cells;

    // Form-level state.
    qint16 miNumTyped = 0;
    Currency mcBssNo;
    qint16 miBanMode = 0;
    QString msCodeText;
    qint16 miJulFound = 0;
    qint16 miJulNo = 0;
    ScaleSettings m_scale;
    SalePeriod m_salePeriod; // miSldSaleSel, mcSldStDate, mcSldEdDate
    quint64 m_sleDateAge = 0;  // the kept-settings age SleDate was last read at
    bool m_settingsForgotten = false; // already read anew for the present empty grid
    qint16 miScanMode = 0;
    qint16 miScanPortErr = 0;
    qint16 miGridFocus = 0;
    PolledScanBuffer m_polledScan;
    EventScanBuffer m_eventScan;
    ScanPort *m_scanPort = nullptr;
    bool m_endWithoutTail = false; // the entry showed its pop-up: no common tail
};

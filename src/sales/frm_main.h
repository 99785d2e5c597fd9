#pragma once
// The sales screen: the program's main window after the login, for the rest of the run. It holds the sale
// grid, the totals, the price level and discount mode, and reads the serial scanner.
#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/currency.h"
#include "held/held_screen.h"
#include "records/action_log.h"
#include "records/sale_screen_records.h"
#include "sales/sale_period.h"
#include "sales/scale_barcode.h"
#include "platform/scan_assembler.h"
#include "sales/scan_codes.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QPlainTextEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class PolePort;
class frmDisplay;
class ScanPort;
class SaleGridCells;
class SpreadGrid;
class WebFetch;
struct DbFailure;

// The scanner port installed with frmMain::setScanPort, or null.
ScanPort *scanPortOverride();

class frmMain : public QMainWindow, public HeldSaleScreen {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The sales window of this run (it lives from the login to the end of the program), or null.
    static frmMain *instance();
    // Where the keyboard goes when the last window over this screen closes: the grid, unless one of the
    // screen's own boxes (a panel over the grid) had it; null while the screen is hidden.
    QWidget *KeyboardHome();
    // The screen after a stored sale: grid and totals emptied, walk-in partner, "잔돈" with the change shown.
    void ResetAfterSale(Currency changeShown);
    // After a multi-merchant sale: as above, but a shop keeping prices per partner keeps the partner, and the
    // customer's state and grade stay shown.
    void ResetAfterMultiSale(Currency changeShown);
    // The load's sizing: a normal window of the design size on a large screen, maximised on a small one,
    // left as designed on a screen exactly 1024 wide or 768 high.
    void FitToScreen(QSize screenPixels);

    // The card network's name on the status line; "?" for a number without one.
    static QString gsVanCaption(qint16 van, qint16 signPad);
    // The window's own web client (time page, site-code look-ups after the login). Null restores the real one.
    static void setWebClient(WebFetch *fetch);
    // The scanner port the window opens; null restores the serial port. Install before the window is made.
    static void setScanPort(ScanPort *port);
    // The pole display port the window opens; null restores the serial port. Install before the window is made.
    static void setPolePort(PolePort *port);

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
    // The coin pay-out switch: disabled without a coin dispenser.
    QPushButton *cmdCoin = nullptr;
    void cmdCoin_Click();
    // The closing button "영업마감": opens the closing screen.
    QPushButton *cmdTerMinate = nullptr;
    QPushButton *CmdCC = nullptr;
    QLabel *TotPointLbl = nullptr;
    QPushButton *CstCcCmd = nullptr;
    QPushButton *cmdRebuild = nullptr;
    QFrame *PanDeltFme = nullptr;
    QLabel *PosWaitMsgLbl = nullptr;
    QLineEdit *txtTrsNo = nullptr;
    QPushButton *TrsHelpCmd = nullptr; // "?" beside the partner box
    QLabel *lblTrsName = nullptr, *lblTrsPsn = nullptr; // the current partner's name and contact person
    QFrame *frmTrsMast = nullptr;
    QLabel *lblTrsMisu = nullptr;
    QPushButton *cmdTrsMast = nullptr; // "원장보기" in the receivable frame
    // The partner-number box with the price-level keys; hidden until something shows it.
    QFrame *fraTrs = nullptr;
    QLineEdit *txtTcdNo = nullptr;
    QLabel *lblD = nullptr, *lblA = nullptr, *lblB = nullptr, *lblC = nullptr, *lblSA = nullptr, *lblSB = nullptr,
           *lblSC = nullptr, *lblJI = nullptr;
    void txtTcdNo_KeyDown(int keyCode);
    void setTrsBoxColor(qint32 vbColor);
    // Highlights the label of the price level in force (0 to 7).
    void ShowDangaLevel(int level);
    // Looks the number in the partner box up and makes it the current partner. known: that number's partner as
    // already read with the chit recalled, not read again.
    void GetIdkeyTrs(const TrsByNo *known = nullptr);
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
    void CalcHabGum(qint16 mode) override;
    // Abandons the sale on the screen; empties the sale's marks once its last line is gone.
    void CancelSale();
    void ClearSaleMarks();
    void cmdHalin_Click() override;
    void cmdTerMinate_Click();
    void cmdTrsMast_Click();
    void ReplaceDangaToCust();
    // The current trade partner's receivable of the work month into lblTrsMisu.
    void ShowTrsMisu();
    // Edits the goods whose key is in that cell, then enters the active line again from the saved goods.
    void EditGdsLine(int row, int col);
    void txtNumber_KeyDown(int keyCode, int shift);
    // F1: the goods picker, then whatever it handed back is entered.
    void ShowGdsHelp();
    // F5 on a line holding goods: the goods record window behind the goods-edit password rule.
    void GdsEditKey(int row);
    // Code 2900: the price check, with the screen's scanner port handed over meanwhile.
    void ShowPriceCheck(int row);

    // Scanner.
    void OpenScanPort() override;
    void CloseScanPort() override;
    void StartScanTimer() override;
    void StopScanTimer() override;
    void tmrScan_Timer();
    void MSComm2_OnComm();
    void EnterScanCode(const QString &code);
    void EnterHandScanCode(const QString &code);
    // Rings up the codes the serial scanner has read, in order: each goes to the grid, or is refused in Korean
    // when the sale cannot take it; codes read while one is being rung up (or a stored sale's lines are entered)
    // wait their turn.
    void RingUpScans();
    // Takes from the port what the scanner has sent and the counter was not yet told of, and rings it up.
    void TakeScansArrived();
    int scanMode() const { return miScanMode; }
    // The status caption of a terminal working offline.
    void ShowOffLine();
    void CmdCC_Click();
    // The integrated-points caption and receive button when the central customer database stops answering.
    void ShowCstOffLine();
    // The integrated-customer controls: the date of the last central customer receive and "전체".
    QLabel *CstCcLbl = nullptr;
    QCheckBox *chkCstAll = nullptr;
    // The connection attempt of the first activation and of a click on TotPointLbl (only in state 1).
    void TsConnect();
    void CstCcCmd_Click();
    void chkCstAll_Click();
    void cmdRebuild_Click();

    // The customer search box (F2) and the panel of the chosen customer.
    QFrame *fraCST = nullptr;
    QLineEdit *txtCstNo = nullptr;
    QRadioButton *CstSeltOpt[5] = {};
    QLabel *CstSeekLbl = nullptr;
    QLabel *lblCcdNo = nullptr, *lblCcdName = nullptr, *lblCcdComp = nullptr, *lblCcdStat = nullptr,
           *lblCcdDegree = nullptr, *lblCcdBarcode = nullptr, *lblCcdTele = nullptr, *lblCcdHp = nullptr,
           *lblCcdBank = nullptr, *lblCcdJuso = nullptr, *lblCcdKemra = nullptr, *lblCcdJumsu = nullptr,
           *lblCcdLpDate = nullptr;
    void ShowCstPanel();
    void ClearCstPanel();
    void CstSeltOpt_Click(int index);
    void txtCstNo_KeyDown(int keyCode);
    // Runs the box's search: the customers it finds (the search then kept in gsCstSerchSql), 0 for none or no
    // search at all, -1 when the customers could not be read (*failure then tells why).
    qint32 MakeCstSeekSql(const QString &text, DbFailure *failure = nullptr);

    // The loyalty member of the sale: "O" opens the member window; code (masked), name and usable points.
    QPushButton *OneMoaCmd = nullptr;
    QLabel *OneMoaNoLbl = nullptr, *OneMoaNameLbl = nullptr, *OneMoaPointLbl = nullptr;
    void OneMoaCmd_Click();
    void ShowOneMoa();
    void ClearOneMoa();

    // Customer pole display: opened by the load (not for the second monitor), written by the grid's keys
    // and by the settlement screens.
    PolePort *MSComm1 = nullptr;
    void OpenPolePort();
    // The goods line of the grid's current row, or of the row above when the current one holds none.
    void PoleGdsLine();
    // Customer display on the second monitor (display type 5 with two monitors or more), else null.
    frmDisplay *CustomerDisplay = nullptr;
    void OpenCustomerDisplay();
    // The hand-off flags of the voice-prompt program to 0, and that program ended when this run started it.
    static void ResetWavFlags();
    // At creation: the flags reset, then the program folder's "tts" started when it is there.
    void StartHandOff();

    // Status labels of a parked or recalled sale, and the buttons of the inquiry windows.
    QLabel *lblWait = nullptr;
    QLabel *lblBdl = nullptr;
    QLabel *lblCard = nullptr;
    QLabel *lblOiip = nullptr;
    QLabel *lblPosSpeedWait = nullptr;
    QPushButton *Command1 = nullptr; // "판매보기"
    QPushButton *Command4 = nullptr; // "합계금액"

    // The partner box left: the partner whose number is typed (blank or 0: the walk-in partner), logged.
    void txtTrsNo_LostFocus() override;
    void takePartner(const TrsByNo *known);
    void ClearSaleScreen() override;
    void ClearCustomer(qint16 flag) override;
    void SetEditMode(qint16 mode) override;

    // What the held and delivery sequences use of the screen.
    QWidget *heldWindow() override { return this; }
    SpreadGrid *saleGrid() override { return vaSpread1; }
    void runGridKey(int keyCode) override;
    void setActiveSaleCell(int row, int col) override;
    QString habText() const override;
    QString bugaText() const override;
    QString kongText() const override;
    QString ntxText() const override;
    QString posNoText() const override;
    qint32 priceLevel() const override;
    void choosePriceLevel(qint32 entry) override;
    qint32 discountMode() const override;
    void setDiscountMode(qint32 flag) override;
    QString trsNoText() const override;
    void setTrsNoText(const QString &text) override;
    void setStatusLabel(HeldLabel which, qint32 vbColor) override;
    void ForgetRecalledChits(std::optional<HeldLabel> keep = std::nullopt) override;
    // A window puts a stored chit's customer and partner on the screen: those the cashier had are kept (once for
    // recalls over recalls) until that chit is stored, or given back when it leaves the screen unstored.
    void KeepFoundParties() override;
    void SetOffLine() override;
    void SetCstOffLine() override;
    qint16 returnMode() const override { return miBanMode; }
    void setReturnMode(qint16 mode) override { miBanMode = mode; }
    void setChitRecalling(qint16 on) override;
    void PrintScreenGds() override;

    // Return mode label, the recall boxes, the whole-sale discount rate box and the work date.
    QLabel *lblBanKey = nullptr;      // "반품": light orange while the return mode is on
    QFrame *fraChtNo = nullptr;       // chit-number box (code 8888)
    QLineEdit *txtChtNo = nullptr;
    QFrame *fraCard = nullptr;        // approval-number box (code 6000)
    QLineEdit *txtCommitNo = nullptr;
    QFrame *fraHelp = nullptr;        // key help with the whole-sale discount rate
    QLineEdit *PanDcTxt = nullptr;
    QPushButton *fraExitCmd = nullptr;
    QPlainTextEdit *txtHelp = nullptr;
    QDateEdit *dtpWrkDate = nullptr;
    QPushButton *cmdDateSet = nullptr;  // "변경"
    // Toolbar switches: saved at once (check boxes) or kept for the run (receipt printing).
    QCheckBox *chkDanga = nullptr, *chkMisuNotPrn = nullptr, *chkPrintBar = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdOIPrnSu = nullptr;
    QLabel *lblOIPrnSu = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdExit = nullptr;
    void cmdPrint_Click();
    void cmdOIPrnSu_Click();
    void cmdExit_Click();
    // End (0) applies and Home (1) removes the whole-sale discount of giKemraAllDc.
    void ApplyAllDc(qint16 remove);
    void PanDcTxt_LostFocus();
    void ShowHelpFrame();
    void CloseHelpFrame();
    // Recalls: by chit or receipt number, by card approval number, and the lines already in gtPanGods.
    // True when they put a sale on the screen; otherwise the cashier was told why not. forReturn: the 8888 box in
    // return mode, whose sale pays back goods of the chit (only what is left of it, and only in cash).
    bool SeekPanChit(const QString &text, bool forReturn = false);
    bool SeekCmitChit(const QString &cmitNo);
    void ShowPanChit();
    void txtChtNo_KeyDown(int keyCode);
    void txtCommitNo_KeyDown(int keyCode);
    // Correction frame (Del): recall a stored chit, then correct it ("수정기록(F1)") or cancel it ("거래취소(F2)").
    QLabel *CwtStatLbl = nullptr;
    QFrame *fraChtNoX = nullptr;
    QLineEdit *txtChtNoX = nullptr;
    QLabel *CwtChtDateLbl = nullptr, *CwtChtNoLbl = nullptr, *CwtChtHabLbl = nullptr, *CwtChtMoneyLbl = nullptr,
           *CwtChtCardLbl = nullptr, *CwtChtOisangLbl = nullptr, *CwtChtSobiLbl = nullptr;
    QLabel *CwtTrsNoLbl = nullptr, *CwtTrsNameLbl = nullptr, *CwtTrsPsnLbl = nullptr;
    QLabel *CwtCstNoLbl = nullptr, *CwtCstBarLbl = nullptr, *CwtCstNameLbl = nullptr, *CwtCstCompLbl = nullptr;
    SpreadGrid *vaSpread2 = nullptr;
    QRadioButton *ChtWrite0Opt = nullptr, *ChtWrite1Opt = nullptr;
    QPushButton *cmdSave = nullptr, *cmdCancel = nullptr, *cmdExt = nullptr;
    void OpenCwtFrame();
    void txtChtNoX_KeyDown(int keyCode);
    void ChtWriteOpt_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExt_Click();
    void SetPanEditMode(qint16 mode);
    // A correction in force ends (its chit is not paid back); a pay-back under way is left to finish.
    void EndCorrection();
    // CwtStatLbl names the correction mode in force: "수정작업" (1), "삭제작업" (2, the pay-back), else empty.
    void ShowPanEditMode();
    void ShowCwtDetail();
    void ClearCwtDetail();
    // The recalled chit's return is stored already (or cannot be checked), or it is a card sale of another
    // counter: told, and the recall undone.
    bool chitReturnedAlready();
    // Every way of returning a stored chit asks here first: true when its return is stored (or cannot be
    // checked), the cashier told so.
    bool refuseReturnedChit(const QString &date8, qint32 chtNo);
    // A card sale of another counter is paid back there, where its card terminal can cancel the card: true when
    // the chit is one, the cashier told so.
    bool refuseCardOfOtherCounter(const QString &date8, qint32 chtNo);
    void CloseCwtFrame();
    // While the correction frame is open the keyboard stays in it: Tab goes round its own controls, and a
    // control of the screen beneath that takes the keyboard gives it back.
    bool CwtFrameKeepsKeyboard(QObject *watched, QEvent *event);
    // Esc anywhere in the frame: nothing stored, and what its recall put on the screen goes with it.
    void LeaveCwtFrame();
    // Work date: the change button enables the picker; a change inside the month window is kept.
    void cmdDateSet_Click();
    void dtpWrkDate_Change();
    // With the check armed and the work date not today: the login password keeps it. True when it asked.
    bool WorkDateCheck();

public slots:
    void Timer1_Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    // The load's toolbar: the device switches and the saved check boxes and counts as the settings hold them.
    void LoadToolbar();
    // Disabled for the rest of the run, whatever enables the screen's controls again.
    void KeepOff(QPushButton *button);
    void Form_Activate();
    void buildSaleArea(QWidget *central);
    void buildCstLink(QWidget *status, QHBoxLayout *row);
    void setupScanner();

    // Item entry and its parts.
    void ItemEntry(int row);
    // Behind the sale's first line, with the shop's settings held, the read of a goods code (or of a hot key's
    // goods) is the first thing its entry asks the shop: that read is the shop's probe, no probe of its own.
    bool ReadProbesShop() const;
    bool ReadProbesShop(int row);
    // A look-up of the line being rung up: a failing query counts as finding nothing (the grid's keys pass a
    // failing step over). While m_readProbes, the first look-up's failure probes the shop as every other key
    // does first (offline by then, or its link opened anew) and it is made once more.
    qint32 ReadForLine(const std::function<qint32()> &read);
    bool ScaleEntry(int row, qint32 &rows);
    void NewGoods(int row);
    bool ShortCustomerBarcode(int row, const QString &code);
    // A code that more than one row matches: the pop-up with the kind, the count and the code, the cell
    // emptied, nothing entered and no common tail. True when refused (count of 2 or more).
    bool RefuseDuplicate(int row, const QString &kind, qint32 count, const QString &code);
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
    // True when a key is held back because the last store of the sale on screen got no answer and the sale
    // cannot be left yet (or was found stored and finished meanwhile).
    bool UnknownStoreHolds(int qtKey);
    // True when a key that would change the lines of a pay-back whose card the host has cancelled (its store
    // failed) is refused; the cashier is told how to go on. `scanned`: a code read by the scanner.
    bool CardRefundHolds(int qtKey, bool scanned = false);
    // A card sale recalled by its approval number is paid back as it was sold: keys that would change its
    // lines (price, quantity, line discount, goods or a customer added, a partner's prices) are refused; moving,
    // deleting lines, settling and clearing go on.
    bool WholeReturnHolds(int qtKey, bool scanned = false);
    void EditChange(int row, int col);

    // Settlement.
    void StartSettlement();
    bool fiChkHabGum();
    void SetPanChit();
    void SetPanGods();
    void SetPanList();
    void OpenPayment();
    // The pay-back of the chit remembered by the correction frame; afterCorrection: its corrected sale was paid.
    void RepayCorrection(bool afterCorrection = false);
    void ReleaseCustomer();
    // The customer and partner a sale on the screen is booked to; the walk-in partner is a partner key of 0.
    struct SaleParties {
        Currency cstKey, cstTrsKey, trsKey;
        qint32 gaSel = 0;
        Currency trsNo; // the partner's number, as the cashier types it
        bool operator==(const SaleParties &o) const { return cstKey == o.cstKey && trsKey == o.trsKey; }
        // Without the partner `partner`, and without the customer who came with it.
        SaleParties without(Currency partner) const;
    };
    SaleParties saleParties() const;
    // The customer panel and the partner box show the customer and partner the next sale is stored under.
    bool partiesShownAsStored() const;
    // Puts the customer and partner `p` on the screen in place of those there (nothing when they are the same).
    void BringParties(const SaleParties &p);
    // Those kept by KeepFoundParties come back: the chit a window put on the screen left it unstored.
    void GiveFoundPartiesBack();
    std::optional<SaleParties> m_foundParties;
    // Grid keys that delete a line (F9 the active one, F10 the one above).
    void DeleteLine(int row, bool lineAbove);

    void handToGrid(const QString &code);
    // A code with no free row to take it: the alarm and the error pop-up, the sale left as it is.
    void RefuseFullSale(const QString &code);
    void buildHeldArea(QWidget *central);
    void buildCustomerArea(QWidget *central);
    void buildLoyaltyArea(QWidget *central);
    // The load's part: the service's settings, the button and labels shown only while it is on, no member.
    void LoadOneMoa();
    void OpenCstBox();
    void CloseCstBox();
    bool CstBoxEvent(QEvent *event);
    void EnterCstBarcode(int row, const QString &barcode);
    void CustomerKey(int row);
    void CustomerCode(int row);
    qint16 miCstEntry = 1; // 2 while a customer picked in the search box is entered
    // The grid keys that park, recall and reprint; true when the key was one of them.
    bool HeldKey(int key, int row, int col);
    // The partner and credit keys of the grid (F3, codes 2800, 3000, 5000); true when handled.
    bool PartnerKey(int key, int row, int col);
    void TrsHelpCmd_Click();
    void buildPartnerBox(QWidget *central);
    // No price level in the list; the sale then carries none either.
    void clearPriceLevel();
    void OisangCode(int row);
    void OiReturnCode(int row);

    // Arrow, function, End and Home keys not handled elsewhere; true when the key press ended.
    bool FunctionKey(int key, int row, int col, int &keyCode, int &shift);
    // Number codes typed into a free code cell that have no key handling of their own.
    void NumberCodeEntry(int row, const QString &code);
    void CstPaddKey();
    // A key pressed with Shift, Ctrl or Alt: the goods assigned to the chord on the active row.
    void ChordKey(int key, int shift, int row);
    void buildKeyArea(QWidget *central);
    void buildCorrectionFrame(QWidget *central, QObject *filter);
    bool KeyAreaEvent(QObject *watched, QEvent *event);
    enum class RecallKind { ByChit, ByApproval, FromRecords };
    // Re-enters gtPanGods lines 1..150 onto the grid; returns the rows filled.
    int RestoreLines(RecallKind kind, qint16 returnMode);
    // The partner of that number (none: the partner stays), the price level and the discount mode. known: that
    // partner as read with the chit.
    void RestorePartner(const std::optional<Currency> &trsNo, qint32 gaSel, const TrsByNo *known = nullptr);
    void RestoreCustomer(Currency cstKey);
    void EndRecall(int rows, qint16 returnMode);
    // A stored sale put back on the screen (by chit or approval number, a credit chit taken over), from its read
    // to its last line: the shop is probed once for all its steps, its action-log rows are made as it goes and
    // written in one statement when it ends, and scans wait until its lines are all in. Scopes inside one join it.
    class RecallScope {
    public:
        explicit RecallScope(frmMain *screen);
        ~RecallScope();
        RecallScope(const RecallScope &) = delete;
        RecallScope &operator=(const RecallScope &) = delete;

    private:
        frmMain *m_screen;
        bool m_outer;
    };
    void CloseRecallBox(QFrame *box);
    void KeepRecallBoxOpen(QLineEdit *box);
    qint16 miDcTyped = 0;

    std::unique_ptr<SaleGridCells> m_cells;

    // Form-level state.
    qint16 miNumTyped = 0;
    // The number cell being typed into and its text before the first key; refused once a key took it
    // beyond the cell's limit.
    struct TypedCell {
        int row = 0, col = 0;
        QString before;
        bool refused = false;
    } m_typed;
    // Runs a line recompute and undoes it, with the cashier told, when it would take the sale beyond the
    // grid's limits; the typed cell then goes back to its text before the typing.
    bool RecomputeWithinLimits(int row, int typedCol, const std::function<void()> &recompute);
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
    // Polled: CR ends a code; on receive events a "." ends one too (the read keeps digits and points only).
    ScanAssembler m_scanPieces;
    ScanPort *m_scanPort = nullptr;
    bool m_endWithoutTail = false; // the entry showed its pop-up: no common tail
    bool m_readProbes = false;     // the entry's first look-up is the shop's probe
    bool m_partnerReadProbes = false; // the partner's read is the shop's probe (a save has just been answered)
    bool m_recalling = false;      // a stored sale's lines are being entered: scans wait until they are all in
    bool m_recallProbed = false;   // the recall under way has probed the shop
    QList<PosLogsRow> m_recallLog; // its action-log rows, written when it ends
    QHash<qint64, std::optional<BundlePromotion>> m_recallBundles; // the bundle promotions it has read, by number
    QStringList m_scanQueue;       // codes read by the serial scanner and not yet rung up
    QList<bool> m_scanArrived;     // for each: read on the port's receive events (else by the timer)
    bool m_ringingScans = false;   // a scanned code is being rung up: codes read meanwhile wait their turn
    bool m_cwtRecalled = false;    // the correction frame's Enter took the screen for a recall
    bool m_settleByEsc = false;    // Esc asked for the settlement: a sale that cannot be settled leaves the focus on cmdTerMinate
};

// The help panel's text made small enough that every line shows in the box at its present size.
void FitHelpText(QPlainTextEdit *box);

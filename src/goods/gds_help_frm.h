/*
 * A dialog that holds its widgets in public pointers, null until they are created, and its search
 * state in private members. The typed conditions gather in one GdsSearchConditions, the struct
 * MakeGdsSql takes inside its GdsQueryInput. Outside code reads the search mode through helpMode()
 * and passes a new one to SetHelpMode. Keys, showing and closing arrive through the overridden Qt
 * handlers.
 */
#pragma once
// The goods look-up window (GdsHelpFrm): text and condition searches over the goods, the result grid with
// its marks and colours, the selected-goods list, the partner-goods toggle, and the chosen goods handed back.
#include <QDialog>
#include <QList>

#include "foundation/currency.h"
#include "goods/goods_query.h"

// Forward declarations are enough because the class holds these only as pointers; a source that
// calls into the widgets must include their headers itself.
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

class GdsHelpFrm : public QDialog {
    Q_OBJECT
public:
    explicit GdsHelpFrm(QWidget *parent = nullptr);
    ~GdsHelpFrm() override;

    // Result grid columns.
    enum Col { cNo = 1, cMark, cName, cKyg, cBar, cMeip, cBoxSu, cDegree, cDanwi, cJego, cTax, cP, cG, cLmcDate,
               cLmcDanga, cTpsMech, cMeipDanga, cMech, cMech2, cMech3, cPsel, cKey, cBigo, kCols = 23 };

    // Its columns are numbered by Col from 1, not from 0 as in Qt. kCols is written out as 23, the
    // value of cBigo, so a new column means raising it by hand.
    SpreadGrid *vaSpread1 = nullptr; // result grid
    SpreadGrid *vaSpread2 = nullptr; // selected-goods list
    QLineEdit *GdsStartTxt = nullptr;
    QRadioButton *GdsHelp1Opt = nullptr, *GdsHelp2Opt = nullptr, *GdsHelp3Opt = nullptr, *GdsHelp4Opt = nullptr;
    QCheckBox *GdsStartChk = nullptr, *GdsMultiChk = nullptr, *BarStartChk = nullptr, *CdeDeltChk = nullptr;
    QCheckBox *GdsJegoChk = nullptr, *GdsPriceChk = nullptr;
    QPushButton *TgoSeltCmd = nullptr;
    QFrame *TgsViewFme = nullptr;
    QGroupBox *GdsSeltFme = nullptr;
    QFrame *TrsMonFme = nullptr;
    QRadioButton *TrsMon0Opt = nullptr, *TrsMon3Opt = nullptr, *TrsMon6Opt = nullptr, *TrsMon12Opt = nullptr;
    // Condition panel.
    QGroupBox *GdsSetFme = nullptr;
    QLineEdit *GdsSetGnameTxt = nullptr, *GdsSetGname1Txt = nullptr, *GdsSetGkygTxt = nullptr, *GdsSetGbarTxt = nullptr;
    QLineEdit *GdsSetGno1Txt = nullptr, *GdsSetGno2Txt = nullptr, *GdsSetTnoTxt = nullptr, *GdsSetTnameTxt = nullptr;
    QLineEdit *GdsSetB1noTxt[9] = {};
    QLineEdit *GdsSetBnameTxt[3] = {};
    QLabel *BarSizeLbl = nullptr;
    QCheckBox *GdsSeltChk = nullptr;
    QRadioButton *GdsSelt1Opt[3] = {}, *GdsSelt2Opt[3] = {}, *GdsSelt3Opt[3] = {};
    QPushButton *GdsSetEnterCmd = nullptr, *GdsSetExitCmd = nullptr;

    qint16 helpMode() const { return miHelpMode; }
    // Commands.
    void ReadGdsList();
    void Choose();
    void Cancel();
    void SetHelpMode(qint16 mode);
    void SeekStartText();
    void JumpMarked(bool forward);
    void ChtSelt();
    void MarkAll(bool on);
    void MarkClassRows(qint16 flag);
    void MoveSelt();
    void SelEnter();
    void TgoSelt();
    void GdsSeltCmd_Click();
    void GdsAllsCmd_Click();
    void GdsNameCmd_Click();
    void GdsSetEnterCmd_Click();
    void GdsSetExitCmd_Click();
    void GoTypedRow();

protected:
    // Sees events only of objects on which this dialog was installed as filter; returning true
    // keeps the event from its target.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // QDialog's accept() and reject() both end in done(), so this is the one place both ways of
    // closing pass through.
    void done(int r) override;

private:
    void buildPanel(QWidget *parent);
    // Naming the class inside the parameter list declares Recordset here, so the header needs no
    // include for it.
    void FillGdsGrid(class Recordset &rs);
    bool ReadHelpRow();
    void gridKey(int key, int shift);
    void panelKey(QLineEdit *box, int key);
    void ClearSetCond();
    void ShowSetCond();
    void ReadSetCond();
    void LeaveBox(QLineEdit *box);
    void FindSetTrs();
    void FindSetBmn(int k);
    void PartnerLookup();
    void DepartmentLookup(int k);
    void ShowPanel(bool on);
    void SetSeltList(bool remove, const QString &no, const QString &name, const QString &kyg, const QString &bar, const QString &key);
    bool goodsRow(int row) const;
    void setNameColour(int row);
    void optionChanged(QCheckBox *box, const char *key, qint16 &value);
    qint16 trsMonSpan() const;
    void activateOnce();

    qint16 miHelpMode = 1, miTgsOnly = 0, miAutoPick = 0, miHelpStarted = 0, miKeepResult = 0, miRowOk = 0;
    qint16 miKeyIn = 0;
    qint16 mStName = 0, mMulti = 0, mStBar = 0, mDelt = 0, mJego = 0, mPrice = 0;
    qint16 mHelpIO = 2;
    Currency mcTrsKey;
    qint32 mlTrsNo = 0;
    QString msFindText;
    // A default object covers groups 1 to 999 with no other narrowing, which MakeGdsSql turns into
    // goods numbers 10000000 to 9999999999.
    GdsSearchConditions m_cond;
    Currency mcSetTno, mcSetBno[3];
    QList<double> mcDefColWidth, mcDefCol2Width;
    QString m_caption;
};

// Opens the window modally on the look-up values (the goods picker's way of opening it).
void ShowGdsHelpFrm();

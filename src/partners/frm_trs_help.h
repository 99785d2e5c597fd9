#pragma once
// The sales screen's trade-partner picker frmTrsHelp: partners by side, order and initial consonant, a
// search within the list, and the sale's price level (F1 to F8, the per-user automatic options).
#include <QDialog>

#include "foundation/currency.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

class frmTrsHelp : public QDialog {
    Q_OBJECT
public:
    // level: the sales screen's price level (glDangaSel, there spelled glGaSel), changed by every choice.
    frmTrsHelp(qint32 &level, QWidget *parent = nullptr);

    SpreadGrid *vaSpread1 = nullptr;
    QLineEdit *TrsStartTxt = nullptr;
    QPushButton *TrsSeekCmd = nullptr, *TrsInputCmd = nullptr, *TrsCancelCmd = nullptr, *KeyBoarCmd = nullptr;
    QRadioButton *TrsHelp1Opt = nullptr, *TrsHelp2Opt = nullptr, *TrsHelp3Opt = nullptr;
    QRadioButton *TrsHelp4Opt = nullptr, *TrsHelp5Opt = nullptr, *TrsHelp6Opt = nullptr;
    QCheckBox *TrsAutoChk = nullptr, *TrsPrisChk = nullptr;
    QList<QPushButton *> consonants; // cmdGa .. cmdSp, ranges 1 to 16
    QLabel *levelLabels[8] = {};     // by level: lblD, lblA, lblB, lblC, lblSA, lblSB, lblSC, lblJI

    void ListTrsHelp(qint16 order, qint16 range);
    void FindNextTrs();
    bool ReadTrsHelpRow();
    void fChkSet(qint32 index);
    void SetTrsAutoDanga();
    void chooseLevel(qint32 k);
    void choose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint32 &m_level;
    qint16 m_order = 1;
    qint16 m_side = 0;
    QList<Currency> m_keys; // partner key and whole number of each listed row (row 2 on)
    QList<Currency> m_nos;
};

// Opens the picker modally with the look-up request (giHelpOrder, giHelpIO, gcHelpPsnKey); a choice
// leaves giFormOk 1, gcHelpNo, gcHelpKey and giHelpNo1..3.
void ShowFrmTrsHelp(qint32 &level);
// The partner query's text for a side (0 all, 1 buying, 2 selling), order (0 number, 1 name, 2 contact)
// and initial range (0 none, 1-16 the consonant buttons); the range's bounds are bound values.
struct SqlStatement;
SqlStatement gtTrsHelpSql(qint16 side, qint16 order, qint16 range);
// A partner number as the number column shows it: six digits with leading zeros, a longer number whole.
QString gsTrsNoText(Currency no);

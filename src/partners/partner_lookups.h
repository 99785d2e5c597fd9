#pragma once
// The trade-partner look-up (TrsHelpFrm) and the look-up of the other codes (ExtHelpFrm), both on the code
// look-up frame and the shared look-up values. The partner's reader gcReadTrsCode is in records/person_readers.h.
#include <QString>

#include "foundation/code_lookup_frm.h"
#include "foundation/currency.h"
#include "foundation/sql_statement.h"
#include "records/person_readers.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

// The price-level text of a partner's TcdSel2 as the partner look-up shows it (1 to 7), "" otherwise.
QString gsTrsPriceLevelText(qint32 sel2);
// A business number laid into "@@@-@@-@@@@@", filled from the right, empty places blank.
QString gsSaupNoText(const QString &saupNo);

class TrsHelpFrm : public CodeLookupFrm {
    Q_OBJECT
public:
    explicit TrsHelpFrm(QWidget *parent = nullptr);

    QRadioButton *TrsHelp1Opt = nullptr, *TrsHelp2Opt = nullptr, *TrsHelp3Opt = nullptr; // 번호, 거래처, 성명
    QRadioButton *TrsHelp4Opt = nullptr, *TrsHelp5Opt = nullptr, *TrsHelp6Opt = nullptr; // 전체, 매입, 매출
    QCheckBox *TrsIOChk = nullptr, *CdeDeltChk = nullptr;
    QPushButton *DspNameCmd = nullptr, *DspAllsCmd = nullptr, *CdeInsertCmd = nullptr, *PrevSeekCmd = nullptr, *NextSeekCmd = nullptr;

    // The list query of the window's state (its condition is used up by the list that runs it).
    SqlStatement MakeTrsHelpSql();
    void ShowTrsList();
    void SetOrder(qint16 order);
    void SetKind(qint16 kind);
    void DspNameCmd_Click();
    void DspAllsCmd_Click();
    void SeekPerson(bool down);

    qint16 order() const { return m_order; }
    qint16 kind() const { return m_kind; }
    QString condition() const { return m_cond; }

protected:
    QList<int> SearchColumns() const override { return {1, 2, 3}; }
    int FoundColumn() const override { return 3; }
    bool ReadChoice(int row) override;
    bool JumpQualifies(int row) const override;
    void SwitchOrder() override;
    bool GridKey(QKeyEvent *e) override;
    void Activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint16 m_order = 0, m_kind = 0, m_normalOnly = 0;
    QString m_cond;
    bool m_restricted = false, m_jumpMode = false, m_loaded = false;
    Currency m_psnKey;
};

class ExtHelpFrm : public CodeLookupFrm {
    Q_OBJECT
public:
    explicit ExtHelpFrm(QWidget *parent = nullptr);

    QRadioButton *ExtHelp1Opt = nullptr, *ExtHelp2Opt = nullptr, *ExtHelp3Opt = nullptr; // 번호, 이름, 비고
    QGroupBox *BmnViewFme = nullptr;
    QRadioButton *BmnView0Opt = nullptr, *BmnView1Opt = nullptr, *BmnView2Opt = nullptr; // 소, 중, 대
    QPushButton *ExtOnCmd = nullptr, *ExtOffCmd = nullptr;

    SqlStatement MakeExtHelpSql();
    void ShowExtList();
    void SetOrder(qint16 order);
    void SetLevel(qint16 level);
    void ExtOnCmd_Click();
    void ExtOffCmd_Click();

    qint16 level() const { return m_level; }
    qint16 order() const { return m_order; }

protected:
    QList<int> SearchColumns() const override { return {1, 2}; }
    int FoundColumn() const override { return 2; }
    bool ReadChoice(int row) override;
    bool JumpQualifies(int row) const override;
    void SwitchOrder() override;
    bool GridKey(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint16 m_kind = 0, m_order = 0, m_level = 0, m_prevLevel = 0;
    QString m_start;
    bool m_levelChoice = false, m_levelLoad = false;
};

// Open modally on the shared look-up values; the opener has set the guard (giHelpOpening).
void ShowTrsHelpFrm();
void ShowExtHelpFrm();
// The caption suffix of a code kind ("" for a kind without one).
QString gsExtKindName(qint16 kind);

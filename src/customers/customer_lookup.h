#pragma once
// The customer look-up (CstHelpFrm) on the code look-up frame and the shared look-up values: the shop's
// customers listed whole or by a condition or number prefix, four orders, the normal-only filter and the
// per-user start list. A choice hands back the customer's barcode, number and key.
#include "foundation/code_lookup_frm.h"
#include "foundation/currency.h"
#include "foundation/sql_statement.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;

class CstHelpFrm : public CodeLookupFrm {
    Q_OBJECT
public:
    explicit CstHelpFrm(QWidget *parent = nullptr);

    QGroupBox *Frame1 = nullptr;
    QRadioButton *CstHelp1Opt = nullptr, *CstHelp2Opt = nullptr, *CstHelp4Opt = nullptr, *CstHelp3Opt = nullptr; // 번호, 이름, 상호, 바코드
    QCheckBox *CdeDeltChk = nullptr, *StartChk = nullptr;
    QPushButton *DspNameCmd = nullptr, *DspAllsCmd = nullptr, *CstOnCmd = nullptr, *CstOffCmd = nullptr;

    // The list query of the window's state; the condition and the prefix are used up by it.
    SqlStatement MakeCstHelpSql();
    void ListCstHelp();
    void SetOrder(qint16 order);
    void DspNameCmd_Click();
    void DspAllsCmd_Click();

    qint16 order() const { return m_order; }

protected:
    QList<int> SearchColumns() const override { return {1, 3, 4, 5, 6, 7}; }
    int FoundColumn() const override { return 1; }
    bool ReadChoice(int row) override;
    void ClearChoice() override {}
    bool JumpQualifies(int row) const override;
    void SwitchOrder() override;
    bool GridKey(QKeyEvent *e) override;
    void Activated() override;
    void Unloading() override;

private:
    qint16 m_order = 0, m_normalOnly = 0, m_prefixMode = 0;
    QString m_cond, m_prefix;
    bool m_askAtActivation = false;
};

// Opens the window modally; the opener has set the guard (giHelpOpening) and gsHelpText.
void ShowCstHelpFrm();

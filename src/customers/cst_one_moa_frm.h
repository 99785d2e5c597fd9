#pragma once
// CstOneMoaFrm: looks a loyalty member up at the service and confirms it for the sale (left half), or
// registers a new member there, prefilled from the sales screen's customer (right half).
#include <QDialog>
#include <QSet>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CstOneMoaFrm : public QDialog {
    Q_OBJECT
public:
    explicit CstOneMoaFrm(QWidget *parent = nullptr);

    // Lookup.
    QLineEdit *aaPerson_NumTxt = nullptr;
    QLabel *aaClientCodeLbl = nullptr, *aPersonCodeLbl = nullptr, *aClientCodeLbl = nullptr, *aClientGbnLbl = nullptr,
           *aPersonTelLbl = nullptr, *aPersonNameLbl = nullptr, *aHapPointLbl = nullptr, *aUsingPointLbl = nullptr,
           *aResultCodeLbl = nullptr, *aResultMsgLbl = nullptr;
    QPushButton *PsnViewCmd = nullptr, *PsnCancel1Cmd = nullptr;
    // Registration.
    QLabel *CstKeyTitleLbl = nullptr, *CstKeyLbl = nullptr, *bbSalesCodeLbl = nullptr;
    QLineEdit *bPersonCodeTxt = nullptr, *bPersonTelTxt = nullptr, *bSalesPointTxt = nullptr, *bPersonBirthYearTxt = nullptr,
              *bPersonBirthMonTxt = nullptr, *bPersonBirthDayTxt = nullptr, *bPersonJusoTxt = nullptr, *bPersonJuso2Txt = nullptr,
              *bOrderTelTxt = nullptr;
    QRadioButton *bPersonSex0Opt = nullptr, *bPersonSex1Opt = nullptr;
    QLabel *bResultCodeLbl = nullptr, *bResultMsgLbl = nullptr;
    QPushButton *PsnInputCmd = nullptr, *PsnCancel2Cmd = nullptr;
    QPushButton *ChtEnterCmd = nullptr, *ChtExitCmd = nullptr;

    void PsnViewCmd_Click();
    void PsnCancel1Cmd_Click();
    void ChtEnterCmd_Click();
    void PsnInputCmd_Click();
    void PsnCancel2Cmd_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void SetEmptyName();
    void LostFocus(QLineEdit *box);
    QString m_code, m_name; // the member of the last lookup that held a record
    QString m_orderTel;
    QSet<QLineEdit *> m_firstKeyDone;
};

// Shows the window modally.
void ShowCstOneMoa();

#pragma once
// The database settings window "데이타베이스 설정" of the service login: the two database connections, a few
// terminal switches, the shop-wide VokMultiTable and VokSetCstIrt, the card counter, the creation of the
// terminal database and the way to the older settings window. Closing it ends the program (the login does).
#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>

#include "foundation/failure_notice.h"
#include "settings/conn_text.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmDBSet : public QDialog {
    Q_OBJECT
public:
    explicit frmDBSet(QWidget *parent = nullptr);
    ~frmDBSet() override;

    // "메인 컴퓨터" and "POS 설정" (the driver combo boxes choose the Qt driver of item 1).
    QComboBox *cboMainDriver = nullptr, *cboPOSDriver = nullptr;
    QLineEdit *txtMainServer = nullptr, *txtMainDB = nullptr, *txtMainUID = nullptr, *txtMainPWD = nullptr;
    QLineEdit *txtPOSServer = nullptr, *txtPOSDB = nullptr, *txtPOSUID = nullptr, *txtPOSPWD = nullptr;
    QCheckBox *chkAutoUpdate = nullptr, *chkKeyCheck = nullptr, *chkSale20 = nullptr, *chkHandScaner = nullptr,
              *chkMultiTable = nullptr, *chkNoDate = nullptr, *chkJunPrnNone = nullptr, *chkSound = nullptr,
              *chkLog = nullptr, *chkPrnCom = nullptr, *chkCcBcp = nullptr;
    QLineEdit *txtCDCount = nullptr, *txtInterVal = nullptr, *txtVokId = nullptr, *txtVokPwd = nullptr;
    QRadioButton *optCst1 = nullptr, *optCst2 = nullptr, *optCst3 = nullptr;
    QPushButton *CMDSET = nullptr, *cmdCreateData = nullptr, *cmdConfig = nullptr, *cmdSave = nullptr;

    // Shows a window opened from here modally; tests replace it.
    static void setModalRunner(std::function<int(QDialog *)> run);

public slots:
    void Form_Load();
    void cmdSave_Click();
    void cmdConfig_Click();
    void cmdCreateData_Click();
    void CMDSET_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A reachable shop database of its own without the login's tables gets every table; where it holds another
    // program's tables the technician is asked first.
    enum class ShopTables { NotMade, Made, Declined };
    ShopTables makeShopTables(const ConnParts &shop, const ConnParts &terminal, std::optional<DbFailure> *failure);
    QHash<QLineEdit *, QString> m_entered;
    bool m_openedMain = false;
};

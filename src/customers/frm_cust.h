#pragma once
// The customer picker (frmCust): the opener's search or every customer (or a name group), five search
// options with their order, a search inside the loaded rows and row shortcuts. The choice goes back in
// giFormOk, gcHelpRetNo and gsCstSerchBarcode; the window changes no customer data.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpreadGrid;

class frmCust : public QDialog {
    Q_OBJECT
public:
    explicit frmCust(QWidget *parent = nullptr);

    QRadioButton *optBarcd = nullptr;
    QRadioButton *optName = nullptr;
    QRadioButton *optTel = nullptr;
    QRadioButton *optMobile = nullptr;
    QRadioButton *optJuso = nullptr;
    QLineEdit *txtSerCh = nullptr;
    QPushButton *KeyBoarCmd = nullptr;
    QPushButton *groupCmd[16] = {};
    SpreadGrid *vaSpread1 = nullptr;
    QLabel *CstInfoLbl = nullptr;
    QLabel *CstInfo2Lbl = nullptr;

    // The option that is on: 1 바코드, 2 고객명, 3 전화번호, 4 핸드폰, 5 고객번호.
    int option() const { return m_option; }
    void ReadCstList(int group);
    void ShowCstInfo();
    void GoCstRow(int n);
    void JumpCstName(const QString &syllable);
    void ChooseCst(int row);
    void SearchRows();
    void OptionClick(int option);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QRadioButton *optionButton(int option) const;
    int m_option = 3;
    bool m_activated = false;
};

// Shows the picker modally (loaded at each opening).
void ShowFrmCust();

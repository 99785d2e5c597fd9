#pragma once
// The manual card slip: a card payment approved outside the system, typed from its slip.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmCardOK : public QDialog {
    Q_OBJECT
public:
    explicit frmCardOK(QWidget *parent = nullptr);

    QLineEdit *txtDanNo, *txtiCard, *txtiHalbu, *txtiGum, *txtiNo, *txtiDate;
    QLabel *Label1;
    QPushButton *cmdiOK, *cmdExit;

    // The confirmation: asks the card-company code, fills the card record, closes when complete.
    void Confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filter(QLineEdit *box);
    bool m_filtering = false;
};

#pragma once
// New goods registration (frmGdsNew): a code the sales screen did not find is stored as a new goods item
// with its barcode and name search rows, on line only.
#include <QDateTime>
#include <QDialog>

#include "foundation/currency.h"

class QLineEdit;
class QPushButton;
class QLabel;

// What the save stores; the texts as typed.
struct NewGoodsInput {
    QString barcode, name, kyg;
    Currency boxSu, meip, danga, tax;
};
struct NewGoodsResult {
    bool ok = false;
    int errorNumber = 0;
    QString errorText;
    Currency key, no;
    int serial = 1; // the serial the number scan reached (the next scan starts there)
};
// One transaction on gAdoMain: key probe, number scan from `serial`, the goods row and its two search rows.
NewGoodsResult SaveNewGoods(const NewGoodsInput &in, const QDateTime &now, int serial);

class frmGdsNew : public QDialog {
    Q_OBJECT
public:
    explicit frmGdsNew(QWidget *parent = nullptr);

    QLineEdit *txtGcdBarCode = nullptr;
    QLineEdit *txtGcdNo1 = nullptr, *txtGcdNo2 = nullptr, *txtGcdNo3 = nullptr;
    QLineEdit *txtGcdName = nullptr;
    QLineEdit *txtGcdKyg = nullptr;
    QLineEdit *txtGcdBoxSu = nullptr;
    QLineEdit *txtGcdTax = nullptr;
    QLineEdit *txtGcdMeip = nullptr;
    QLineEdit *txtGcdDanga = nullptr;
    QPushButton *ViewPrisCmd = nullptr;
    QPushButton *ViewNameCmd = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdSave_Click();
    void ViewCmd_Click(qint16 gubun);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<QLineEdit *> entryOrder() const;
    bool m_activated = false;
};

// Shows the window for the code modally (the sales screen's hook).
void ShowGdsNew(const QString &barcode);

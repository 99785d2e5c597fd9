#pragma once
// The screen goods print: the goods on the sales screen printed as a slip under "[화 면 상 품 인 쇄]" with a
// 13-character identification number, then stored in PanChitP / PanGodsP so the slip can be recalled.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "foundation/currency.h"

// One grid row holding goods, as the screen shows it.
struct ScreenGoodsLine {
    int row = 0;
    QString code, name;
    Currency gdsKey, su, danga, gum, dc;
    qint16 tax = 0;      // 1 tax-free
    qint16 noPoints = 0; // 1 earns no customer points
};

// What the sales screen hands to the print.
struct ScreenGoods {
    QVector<ScreenGoodsLine> lines;
    QString habText, suText, bugaText, kongText, ntxText, posNoText;
    Currency trsKey, cstKey;
};

struct ScreenStore {
    bool found = false;
    QString prtName, tel, psn, saupNo, uptae, jongmok, addr;
};

struct ScreenPrintCopy {
    ScreenGoods goods;
    ScreenStore store;
    QDateTime now;
    qint16 posNo = 0;
    Currency psnNo;
    QString psnName;
    QStringList messages; // PosPrnMsg1..5
    bool barcode = false;
    qint16 printModel = 0;
};

// The 13-character number: yymmdd, hhmmss and the last digit of the terminal number.
QString gsScreenPrintId(const QDateTime &now, qint16 posNo);
// The copies asked in the input box: below 1 or 10 and above give 1; halves round to even. Empty when the
// answer is no number.
std::optional<int> giScreenPrintCopies(const QString &answer);
// The printer bytes of one copy.
QByteArray gbScreenPrint(const ScreenPrintCopy &c);

// Asks for the copies, prints them and stores the slip; the cashier is told when it fails. Esc on the box
// ends it with nothing printed, stored or told.
void PrintScreenGds(const ScreenGoods &goods);
// Stores the printed slip (header and lines in one transaction on gAdoPos). Empty text or the error.
QString WritePanChitP(const QString &date, const QString &time, const ScreenGoods &goods);

#pragma once
// The delivery slip printout and its record.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "foundation/currency.h"

// Inputs of the printout, set by its callers just before each printout: 1 = the slip is for a held chit
// (its goods come from the held lines), 0 = a stored sale; and the goods marked with F8, entries joined by "'".
inline qint16 giBadalFromWat = 0;
inline QString gsBadalGdsList;

// Everything one copy of the slip shows.
struct BadalSlip {
    qint16 year = 0, month = 0, day = 0; // work date
    QTime time;
    qint32 chtNo = 0;
    bool offLine = false;
    Currency cstNo;
    QString name, email, tel, hp, juso;
    Currency hab;
    QString gdsList;   // gsBadalGdsList
    bool fromWat = false;
    QString prtName, comTel;
    qint16 posNo = 0;
    Currency psnNo;
    QString psnName;
    QString goodsLines; // the chit's goods lines joined by "'", printed on copy 1 when asked
    bool withLines = false;
    qint16 setDisp = 0;
};

// The printer bytes of copy 1, 2 or 3.
QByteArray gbBadalSlip(const BadalSlip &s, int copy);
// One 40-byte goods line: name[spec] in 20 bytes, quantity in 4, unit price in 8, amount in 8.
QString gsBadalGoodsLine(const QString &name, const QString &kyg, Currency su, Currency danga, Currency gum);
// The goods lines of a stored sale (PanGods + month of the date) and of a held chit (WatGodsT).
QString gsBadalPanGods(const QString &date, qint32 chtNo);
QString gsBadalWatGods(const QString &date, qint32 chtNo);
// Copies asked for in the terminal setting "giBadalPrintSu": 1 to 3, otherwise 2.
int giBadalCopies();

// Prints the slip, every copy through the receipt printer's port; leaves the chit's customer in gtCstCode.
// False when a copy could not be printed (the cashier has been told why).
bool Print_Badal(Currency cstKey, const QString &date, qint32 chtNo, Currency hab, qint16 linesFlag);

// The delivery row of a printed slip from gtCstCode and the chit; chitKind 0 a stored sale, 1 a held chit.
void SetDlvChit(const QString &date, qint32 chtNo, Currency hab, qint16 chitKind);
// Stores the row once per day, number, terminal and chit kind. False (the cashier told why) when the
// table refused it.
bool WriteDlvChit(const QString &date, qint32 chtNo, Currency hab, qint16 chitKind);

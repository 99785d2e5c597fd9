#pragma once
// The closing report and the reprint of a saved closing as printer bytes (CP949, 42 columns, CR LF),
// composed from a snapshot of the closing screen: its boxes as shown, its state, and the section rows
// already read. Composing touches no database, setting or port.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTime>
#include <QVector>
#include <array>

#include "closing/closing_queries.h"
#include "foundation/currency.h"

// One row of a report section. name: partner, section code or goods name, or the stored card name;
// code: the card-company code; count: quantity or number of card chits.
struct ClosingReportRow {
    QString name;
    QString code;
    Currency count;
    Currency amount;
};

// The drawer count by face value (100,000 down to 10 won), entries 1 to 9.
struct CoinCount {
    static constexpr std::array<int, 10> Face = {0, 100000, 50000, 10000, 5000, 1000, 500, 100, 50, 10};
    std::array<Currency, 10> CoinSu{};
    std::array<Currency, 10> CoinGum{};
    Currency CoinBigGum, CoinSmallGum, CoinTotGum;
};
// The registry keys of the counts, entries 1 to 9.
QString gsCoinKey(int i);
// Reads the nine stored counts (giSetCoin100000 .. giSetCoin10, a missing key 0) and computes the amounts.
// Spelled ReadCoinCount where the report's sections are described.
CoinCount LoadCoinCount();

struct ClosingReportSnapshot {
    bool alternative = false;  // PosSalePrn8 not 0
    bool reprint = false;      // a saved closing is on the screen
    qint16 posNo = 0;
    qint16 van = 0;
    Currency psnNo;
    QString psnName;
    QString workDate;          // yyyymmdd
    QString initDate, initTime;
    QTime now;
    std::array<QString, 11> midDate{}, midTime{};
    std::array<Currency, 11> midGum{};
    QMap<QString, QString> boxes;  // box name -> text as shown
    // The sections to print, with their rows; a section left out is not printed (its switch is off).
    QMap<ClosingSection, QVector<ClosingReportRow>> sections;
    bool coinBlock = false;    // PosSalePrn9 is 1
    CoinCount coins;
};

// The sections a report prints given the switches PosSalePrn1..7 (each exactly 1); the last three always.
QVector<ClosingSection> closingReportSections(const std::array<Currency, 10> &switches);

QByteArray gbClosingReportBytes(const ClosingReportSnapshot &s);

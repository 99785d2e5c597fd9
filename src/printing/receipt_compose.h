#pragma once
// The customer receipt of one stored single-merchant sale, composed from the sale images
// (gtPanChit, gtPanGods, gtPanList, gtCstCode) as 40-column CP949 lines. The composition is pure: what it
// reads from the database comes through a ReceiptSource, and the values of the screens above this layer
// come in a ReceiptContext. The same composition feeds the receipt file and the direct print to the port;
// they differ in a few places of content and in where the line ends fall.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/currency.h"
#include "printing/receipt_file.h"
#include "records/shop_header.h"

struct PanChitRow;

// Receipt kinds: the third argument of the composers and direct printers.
inline constexpr qint16 ReceiptSale = 0;
inline constexpr qint16 ReceiptCreditPay = 1;
inline constexpr qint16 ReceiptReprint = 6;
inline constexpr qint16 ReceiptCollect = 8;

// The shop's own row (first row of ComCode).
using ReceiptShop = ShopHeader;

// A trade partner's standing for the receivable block, from the partner ledger and the month's chits.
struct ReceiptLedger {
    Currency partnerNo;          // TcdNo of the ledger row, 0 without one
    QString partnerName;         // TcdName of the ledger row
    Currency ledgerBalance;      // TmsMcMisu - TmsMiMiji of the month
    Currency creditToDate;       // credit of the partner's sent chits up to the sale date
    std::optional<Currency> creditOfDay;  // credit of the partner's sent chits of the sale date, none without a row
    Currency collected;          // amount received on the partner's sent collection chits
};

// The trade partner number and the cashier printed: the sales screen's and the login's for a sale in
// memory, the stored chit's for a reloaded one.
struct ReceiptParty {
    Currency partnerNo;
    Currency psnNo;
    QString psnName;
};

// What the receipt reads from the database. The database road is ReceiptDbSource; tests stand in.
// Any method may throw (a failing query); the composition then stops.
class ReceiptSource {
public:
    virtual ~ReceiptSource() = default;
    // Clears the sale images and reads the chit back into them (the sale lines not for a collection
    // receipt); the chit's partner number and cashier go to party. False when there is no such chit.
    virtual bool reload(const QString &date, qint32 chtNo, qint16 kind, qint16 tsState, ReceiptParty &party) = 0;
    // Clears the card rows gtPanCard and reads the chit's rows back, slot by slot (multi-merchant receipts).
    virtual void reloadCards(const QString &date, qint32 chtNo) { (void)date; (void)chtNo; }
    virtual std::optional<ReceiptShop> shop() = 0;
    // Clears gtGdsCode and fills it with the goods of the key when found.
    virtual void lookupGoods(Currency goodsKey) = 0;
    virtual ReceiptLedger ledger(Currency partnerKey, const QString &date) = 0;
    // Shop-wide key/value settings; a missing key reads 0 or empty.
    virtual qint32 regInt(const QString &key) = 0;
    virtual Currency regCur(const QString &key) = 0;
    virtual QString regChar(const QString &key) = 0;
    // The terminal's "no receivable amounts" switch, read from its settings store when the block prints.
    virtual qint16 misuNotPrn() = 0;
};

// The program-wide values the receipt reads. current() takes the running program's (the sales screen's
// partner and the logged-in cashier among them); the screen that prints adds the last cash receipt.
struct ReceiptContext {
    qint16 onLine = 1;
    qint16 posNo = 0;
    qint16 van = 0;
    qint16 disp = 0;
    qint16 junPrnNone = 0;
    qint16 oiPrnSu = 0;
    Currency trsNo;          // the sales screen's current trade partner number
    Currency logPsnNo;       // the logged-in cashier's number and name
    QString logPsnName;
    qint16 tsState = 0;      // integrated customers: 0 none, 1 configured, 2 connected
    QString oneMoaName;      // loyalty-service member, empty for none
    Currency oneMoaPoint;
    QString moneyChkNo;      // identity number and approval of the last cash receipt
    QString moneyCmitNo;
    QDateTime now;           // invalid: the clock

    static ReceiptContext current();
};

// One piece of receipt output.
struct ReceiptPiece {
    enum class Kind { Line, Text, DoubleOn, DoubleOff, Feed, Cut };
    Kind kind;
    QString text;  // Line: a whole line; Text: text with no line end after it
};
using ReceiptPieces = QList<ReceiptPiece>;

// Composes the receipt of the sale in the images. date and chtNo are the caller's (the partner ledger's month
// and the chit number of the shop block). direct = the content of the direct print to the port.
ReceiptPieces gtComposeReceipt(const QString &date, qint32 chtNo, qint16 kind, const ReceiptParty &party, const ReceiptContext &ctx,
                               ReceiptSource &src, bool direct);

// The receipt of a sale whose card part was approved per merchant (the card rows gtPanCard, the merchants
// of gtMultiComp): the same sections with the multi-merchant card block.
ReceiptPieces gtComposeReceiptM(const QString &date, qint32 chtNo, qint16 kind, const ReceiptParty &party, const ReceiptContext &ctx,
                                ReceiptSource &src, bool direct);

// The pieces as receipt file lines (control lines and continued lines in their file form).
QStringList gsReceiptFileLines(const ReceiptPieces &pieces);
// The pieces as the bytes the direct print sends to the port.
QByteArray gbReceiptDirectBytes(const ReceiptPieces &pieces);

// "식별번호: " and the 14-character identification number of a sale header.
QString gsReceiptIdLine(const PanChitRow &chit, qint32 chitBar1M);
// What tells this sale's receipt file from another chit's file of the same name.
ReceiptFileCheck gtReceiptFileCheck(const PanChitRow &chit, qint32 chitBar1M);

// Points and amounts of the points-use conversion: Int(unit x (points / money unit)), 0 for a zero money unit.
Currency gcBnsGumUsed(Currency pointsUsed, Currency moneyUnit, Currency amountUnit);
Currency gcBnsJumsuUsed(Currency pointsUsed, Currency moneyUnit, Currency pointsUnit);
// The whole discount percentage of a sale line against the goods' normal price (0 = none shown).
qint64 glLineDcPercent(Currency su, Currency danga, Currency gum, Currency mech, const QString &barcode,
                       qint32 dcPrintOff);

/*
 * Composes sale receipts from data held in memory and checks the text lines, the printer bytes,
 * the number of copies and what happens when a print or a database read fails. The sale itself
 * lives in global rows such as gtPanChit, gtPanGods and gtPanList, while shop, goods, ledger and
 * settings come through a FakeSource. A composing test usually calls cashSale first, which clears
 * those rows and fills in a known sale, then changes what its case needs, and only then composes.
 * Message boxes are caught by a hook and kept in m_messages, so a failure can be checked by what
 * the cashier is told.
 */
#include <QtTest>

#include <QDir>
#include <functional>

#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/text_bytes.h"
#include "printing/receipt_compose.h"
#include "printing/receipt_file.h"
#include "printing/receipt_print.h"
#include "printing/receipt_sender.h"
#include "records/goods_customer_records.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"
#include "stored_receipt.h"
#include "test_support.h"

namespace {

// The database as the receipt sees it, held in memory.
class FakeSource : public ReceiptSource {
public:
    std::optional<ReceiptShop> shopRow = ReceiptShop{"행복마트 본점", "02-123-4567", "서울시 중구 세종대로 110",
                                                      "1234567890", "홍길동", "소매", "식료품"};
    QMap<qint64, GdsCodeRow> goods;
    ReceiptLedger ledgerRow;
    QMap<QString, QString> reg;
    qint16 misu = 0;
    bool ledgerFails = false;
    int ledgerReads = 0;
    std::function<bool(ReceiptParty &)> reloadFn;

    bool reload(const QString &, qint32, qint16, qint16, ReceiptParty &party) override
    {
        return reloadFn ? reloadFn(party) : false;
    }
    // The words of the driver's failure when the shop's row is read, none: it is read.
    QString shopFails;
    // The error carries the code -1 whatever the words are, so a caller can tell a lost link from
    // another failure here only by the text.
    std::optional<ReceiptShop> shop() override
    {
        if (!shopFails.isEmpty()) throw DbError(-1, shopFails);
        return shopRow;
    }
    // The result goes into the global gtGdsCode, not back to the caller. Clearing first matters:
    // for an unknown key the row must be empty, or the line would be composed with the goods
    // looked up before it.
    void lookupGoods(Currency key) override
    {
        ClearGdsCode();
        if (goods.contains(key.wholeTrunc())) gtGdsCode = goods.value(key.wholeTrunc());
    }
    ReceiptLedger ledger(Currency, const QString &) override
    {
        ++ledgerReads;
        if (ledgerFails) throw DbError(208, "Invalid object name 'TrsMast2401'.");
        return ledgerRow;
    }
    qint32 regInt(const QString &key) override { return reg.value(key).toInt(); }
    Currency regCur(const QString &key) override { return Currency::fromText(reg.value(key)); }
    QString regChar(const QString &key) override { return reg.value(key); }
    qint16 misuNotPrn() override { return misu; }

    void addGoods(qint64 key, const QString &name, const QString &barcode, qint64 mech, qint16 pSel3 = 0,
                  const QString &kyg = {})
    {
        GdsCodeRow g;
        g.GcdKey = Currency(key);
        g.GcdNo = Currency(key + 1000);
        g.GcdName = name;
        g.GcdKyg = kyg;
        g.GcdBarcode = barcode;
        g.GcdMech = Currency(mech);
        g.GcdPSel3 = pSel3;
        goods.insert(key, g);
    }
};

void addLine(int i, qint64 key, qint64 su, qint64 danga, qint64 gum, int tax = 0)
{
    PanGodsLine &l = gtPanGods[i];
    l.PcgSeqNo = i;
    l.PcgGdsKey = Currency(key);
    l.PcgSu = Currency(su);
    l.PcgDanga = Currency(danga);
    l.PcgGum = Currency(gum);
    l.PcgTax = Currency(tax);
}

// A cash sale of chit 123 on 5 January 2024: two goods, 12,000 won, 20,000 received.
void cashSale(FakeSource &src)
{
    // The rows are global and keep what the previous test left in them, so they are cleared before
    // the sale is filled in. Otherwise a card number or a customer of an earlier case could end up
    // on this receipt.
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    ClearCstCode();
    ClearGdsCode();
    PanChitRow &h = gtPanChit;
    h.PctDate = "20240105";
    h.PctChtNo = 123;
    h.PctWrtdate = "20240105";
    h.PctWrttime = "101112";
    // The amounts agree with each other: 3 x 1,000 + 3 x 3,000 = 12,000, which is also 10,909 +
    // 1,091, and 20,000 received less 12,000 gives 8,000 change. The cases that change the total
    // also set the received and change amounts.
    h.PctHab = Currency(12000);
    h.PctGum = Currency(10909);
    h.PctBuga = Currency(1091);
    h.PctRGum = Currency(20000);
    h.PctCGum = Currency(8000);
    h.PctMoney = Currency(12000);
    src.addGoods(1, "신라면", "8801043014809", 0);
    src.addGoods(2, "서울우유", "8801115114154", 3000, 0, "1L");
    addLine(1, 1, 3, 1000, 3000);
    addLine(2, 2, 3, 3000, 9000);
    src.reg["PosPrnHead1"] = "감사합니다";
    src.reg["PosPrnMsg1"] = "교환/환불은 7일 이내";
}

ReceiptContext context()
{
    ReceiptContext c;
    c.onLine = 1;
    c.posNo = 1;
    c.trsNo = Currency(88000);
    c.logPsnNo = Currency(7);
    c.logPsnName = "김계산";
    // The clock is fixed so that the output does not depend on when the tests run. It stands a day
    // after the sale, so the sale's date and today's date cannot be swapped unnoticed.
    c.now = QDateTime(QDate(2024, 1, 6), QTime(9, 30, 15));
    return c;
}

// The party is built from ctx at the moment of the call, so a partner number changed by a case's
// setup is included. The final false asks for the form that goes to a file; the direct print is
// composed with true.
QStringList fileLines(qint16 kind, const ReceiptContext &ctx, FakeSource &src)
{
    return gsReceiptFileLines(
        gtComposeReceipt("20240105", 123, kind, {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName}, ctx, src, false));
}

int copies(const ReceiptPieces &pieces)
{
    return int(std::count_if(pieces.begin(), pieces.end(),
                             [](const ReceiptPiece &p) { return p.kind == ReceiptPiece::Kind::Cut; }));
}

} // namespace

class TestReceiptCompose : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vktest::freshHome();
        // The hook answers OK at once, so a failing print does not wait for a user, and it keeps
        // title and text as "title|prompt" for the tests to compare.
        setMsgBoxHook([this](const QString &prompt, int, const QString &title) {
            m_messages << title + "|" + prompt;
            return vbOK;
        });
    }
    void init() { m_messages.clear(); }

    // Whole receipts, byte for byte, against files checked by eye against the layout.
    void storedReceipts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // The setup is stored as a function because the table is built before the receipts are
        // made, and cashSale would overwrite changes made to the global rows here. storedReceipts
        // runs it after cashSale and context.
        QTest::addColumn<std::function<void(FakeSource &, ReceiptContext &)>>("setup");
        using Setup = std::function<void(FakeSource &, ReceiptContext &)>;
        QTest::newRow("cash") << "cash.txt" << 0 << Setup([](FakeSource &, ReceiptContext &) {});
        QTest::newRow("vouchers") << "vouchers.txt" << 0 << Setup([](FakeSource &, ReceiptContext &) {
            // Vouchers of 10,000 + 5,000 pay for the 12,000, so 3,000 goes back as change and
            // PctMoney, the cash part, is 0.
            gtPanList.PclJaSangPum = Currency(10000);
            gtPanList.PclTaSangPum = Currency(5000);
            gtPanChit.PctRGum = Currency(15000);
            gtPanChit.PctCGum = Currency(3000);
            gtPanChit.PctMoney = Currency(0);
        });
        QTest::newRow("tax-free") << "taxfree.txt" << 0 << Setup([](FakeSource &src, ReceiptContext &) {
            src.addGoods(3, "국산 배추 한망(3포기) 특품 산지직송", "2400000012345", 0, 1);
            addLine(3, 3, 1, 8900, 8900, 1);
            // 12,000 + 8,900 = 20,900, of which 8,900 is tax-free. The taxed part is still 12,000,
            // so 10,909 and 1,091 from cashSale still fit.
            gtPanChit.PctHab = Currency(20900);
            gtPanChit.PctNtx = Currency(8900);
            gtPanChit.PctRGum = Currency(21000);
            gtPanChit.PctCGum = Currency(100);
            gtPanChit.PctMoney = Currency(20900);
        });
        QTest::newRow("discount and points") << "discount.txt" << 0 << Setup([](FakeSource &src, ReceiptContext &) {
            addLine(1, 1, 2, 1000, 1800);  // 10% off the line
            addLine(2, 2, 1, 2500, 2500);  // below the normal price of 3,000
            // The lines add up to 1,800 + 2,500 = 4,300, and the 500 in PctSss4 brings the total
            // down to 3,800. The line discounts are separate from it: 200 of 2,000 is 10 percent,
            // and 500 of 3,000 is 16.67, rounded to 17.
            gtPanChit.PctHab = Currency(3800);
            gtPanChit.PctSss4 = Currency(500);
            gtPanChit.PctRGum = Currency(3800);
            gtPanChit.PctCGum = Currency(0);
            gtPanChit.PctCstKey = Currency(55);
            gtCstCode.CcdKey = Currency(55);
            gtCstCode.CcdNo = Currency(1055);
            gtCstCode.CcdName = "이영희";
            gtCstCode.CcdBarcode = "9900000010559";
            gtCstCode.CcdKemra = Currency(153800);
            gtCstCode.CcdJumsu = Currency(1538);
            gtPanList.PclGum01 = Currency(3800);
            gtPanList.PclGum02 = Currency(38);
            gtPanList.PclGum03 = Currency(153800);
            gtPanList.PclGum04 = Currency(1538);
            gtPanList.PclGum05 = Currency(1000);
            src.reg["PosCstPanPrt"] = "1";
            src.reg["PosBnsMnySel"] = "1";
            src.reg["PosBnsGum"] = "10000";
            src.reg["PosBnsJumsu"] = "1000";
            src.reg["PosBnsMoney"] = "1000";
        });
        QTest::newRow("credit partner") << "credit_partner.txt" << 0
                                        << Setup([](FakeSource &src, ReceiptContext &ctx) {
            gtPanChit.PctTrsKey = Currency(31);
            gtPanChit.PctOiSang = Currency(12000);
            gtPanChit.PctRGum = Currency(12000);
            gtPanChit.PctCGum = Currency(0);
            gtPanChit.PctMoney = Currency(0);
            ctx.trsNo = Currency(1234);
            ctx.oiPrnSu = 1;
            src.ledgerRow = {Currency(1234), "(주)한빛상사", Currency(50000), Currency(80000), Currency(20000),
                             Currency(10000)};
        });
        QTest::newRow("collection on a second monitor") << "collection.txt" << 8
                                                        << Setup([](FakeSource &, ReceiptContext &ctx) {
            ClearPanGods();
            PanChitRow &h = gtPanChit;
            h.PctHab = Currency(0);
            h.PctGum = h.PctBuga = Currency(0);
            h.PctRGum = Currency(50000);
            h.PctMoney = Currency(50000);
            h.PctCGum = Currency(0);
            h.PctSss2 = 9;
            ctx.disp = 5;
            ctx.junPrnNone = 1;
        });
        QTest::newRow("card reprint") << "card_reprint.txt" << 6 << Setup([](FakeSource &, ReceiptContext &ctx) {
            PanChitRow &h = gtPanChit;
            h.PctCard = Currency(12000);
            h.PctMoney = Currency(0);
            h.PctRGum = Currency(12000);
            h.PctCGum = Currency(0);
            h.PctCardNo = "1234567812345678";
            h.PctCdComName = "신한카드";
            h.PctCdGubun = "03";
            h.PctCmitNo = "30012345";
            h.PctCmitDate = "240105";
            h.PctGamyNo = "00112233";
            ctx.van = 5;
            ctx.onLine = 2;
        });
    }
    void storedReceipts()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        using Setup = std::function<void(FakeSource &, ReceiptContext &)>;
        QFETCH(Setup, setup);
        FakeSource src;
        cashSale(src);
        ReceiptContext ctx = context();
        setup(src, ctx);
        const QStringList lines = fileLines(qint16(kind), ctx, src);
        // A line may take 40 columns, and a Hangul syllable fills two of them just as it takes two
        // bytes in CP949, so the encoded length is measured and not the number of characters.
        // Lines ending in "||||" are let through at any length.
        for (const QString &l : lines)
            QVERIFY2(gbToCp949(l).size() <= 40 || l.endsWith("||||"), qPrintable(l));
        vktest::compareWithStored(gbReceiptFileContent(lines), name);
        // the card number never stands whole on any copy
        QVERIFY(!lines.join('\n').contains("1234567812345678"));
    }

    // The direct print of a credit sale with a card amount, against the stored printer bytes.
    void directBytes()
    {
        FakeSource src;
        cashSale(src);
        ReceiptContext ctx = context();
        gtPanChit.PctOiSang = Currency(2000);
        gtPanChit.PctCard = Currency(10000);
        gtPanChit.PctCardNo = "9411223344556677";
        gtPanChit.PctCmitNo = "77001234";
        gtPanChit.PctCdGubun = "00";
        gtPanChit.PctCGum = Currency(0);
        gtPanChit.PctRGum = Currency(12000);
        gtPanList.PclJaSangPum = Currency(10000);
        ctx.onLine = 2;
        const ReceiptPieces pieces = gtComposeReceipt("20240105", 123, 0, {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName}, ctx, src, true);
        const QByteArray bytes = gbReceiptDirectBytes(pieces);
        vktest::compareWithStored(bytes, "credit_card_direct.bin");
        const QString text = gsFromCp949(bytes);
        QVERIFY(text.contains("[외상판매][카드판매]\r\n"));
        // ESC ! 0x20 turns double width on and ESC ! 0 turns it off again. The zero is added as a
        // QChar because a NUL inside the literal would end the string there.
        QVERIFY(text.contains(QString("\x1b!\x20[오 프 라 인 모 드]\x1b!") + QChar(0) + "\r\n"));
        // The label takes 12 columns and the amount is right-aligned in the other 28: 22 spaces
        // and the 6 characters of "10,000" fill the line to 40.
        QVERIFY(text.contains("자사상품권: " + QString(28 - 6, ' ') + "10,000\r\n"));
        // ESC d 3 feeds three lines before ESC i cuts the paper. The literal is split after \x1b
        // because d is a hex digit and would be read as part of the escape.
        QVERIFY(text.contains(QString("\x1b" "d\x03\r\n\x1b" "i")));
        QVERIFY(!text.contains("\x1d"));  // never a barcode
        QVERIFY(!text.contains("9411223344556677"));
    }

    void copyRules_data()
    {
        QTest::addColumn<std::function<void(FakeSource &, ReceiptContext &)>>("setup");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("firstIsSignatureCopy");
        using Setup = std::function<void(FakeSource &, ReceiptContext &)>;
        // The argument goes into PclSss2: 0 for a signature on paper, 1 for one given on the pad.
        // The lambda writes the global rows, so it must run after cashSale has cleared them.
        auto card = [](qint16 sign) {
            gtPanChit.PctCard = Currency(12000);
            gtPanChit.PctCardNo = "1234567812345678";
            gtPanChit.PctCmitNo = "30012345";
            gtPanList.PclSss2 = sign;
        };
        QTest::newRow("cash") << Setup([](FakeSource &, ReceiptContext &) {}) << 1 << true;
        QTest::newRow("partner") << Setup([](FakeSource &, ReceiptContext &c) {
            gtPanChit.PctTrsKey = Currency(31);
            c.trsNo = Currency(1234);
        }) << 2 << true;
        QTest::newRow("partner, no partner copies") << Setup([](FakeSource &s, ReceiptContext &c) {
            gtPanChit.PctTrsKey = Currency(31);
            c.trsNo = Currency(1234);
            s.reg["SetTrsPrtNot"] = "1";
        }) << 1 << true;
        QTest::newRow("default partner") << Setup([](FakeSource &, ReceiptContext &c) {
            gtPanChit.PctTrsKey = Currency(1);
            c.trsNo = Currency(88000);
        }) << 1 << true;
        // The helper is captured by value because the stored setup runs after this function has
        // returned; a reference would then point at a local that no longer exists.
        QTest::newRow("card signed on paper") << Setup([=](FakeSource &, ReceiptContext &) { card(0); }) << 2 << true;
        QTest::newRow("card signed on pad, one copy") << Setup([=](FakeSource &s, ReceiptContext &) {
            card(1);
            s.reg["PosCardCnt"] = "1";
        }) << 1 << false;
        // One copy, one more for the credit and the 2 extra from oiPrnSu give 4. The next case
        // puts -1 there and still expects 2, so a negative number adds nothing and does not take
        // the credit copy away.
        QTest::newRow("credit, two more copies") << Setup([](FakeSource &, ReceiptContext &c) {
            gtPanChit.PctOiSang = Currency(12000);
            c.oiPrnSu = 2;
        }) << 4 << true;
        QTest::newRow("credit, negative extra copies") << Setup([](FakeSource &, ReceiptContext &c) {
            gtPanChit.PctOiSang = Currency(12000);
            c.oiPrnSu = -1;
        }) << 2 << true;
        QTest::newRow("card amount without network") << Setup([](FakeSource &, ReceiptContext &c) {
            gtPanChit.PctCard = Currency(12000);
            c.van = 3;
        }) << 2 << true;
    }
    void copyRules()
    {
        QFETCH(std::function<void(FakeSource &, ReceiptContext &)>, setup);
        QFETCH(int, copies);
        QFETCH(bool, firstIsSignatureCopy);
        FakeSource src;
        cashSale(src);
        ReceiptContext ctx = context();
        setup(src, ctx);
        const ReceiptPieces pieces = gtComposeReceipt("20240105", 123, 0, {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName}, ctx, src, false);
        // The fetched variable hides the function of the same name, so :: is needed to call it.
        QCOMPARE(::copies(pieces), copies);
        if (!gtPanChit.PctCardNo.isEmpty()) {
            const QStringList lines = gsReceiptFileLines(pieces);
            // The search covers the lines of all copies together, so false means that no copy asks
            // for a signature.
            QCOMPARE(lines.contains("서        명 : "), firstIsSignatureCopy);
            QVERIFY(lines.contains("카 드  번 호 : " + QString(25 - 16, ' ') + "123456******5678"));
        }
    }

    void lineDiscount_data()
    {
        QTest::addColumn<int>("su");
        QTest::addColumn<int>("danga");
        QTest::addColumn<int>("gum");
        QTest::addColumn<int>("mech");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("dcPrintOff");
        // The type is the one glLineDcPercent returns, since QCOMPARE wants both sides alike. The
        // values in the rows are cast for the same reason: a plain int would not match the column.
        QTest::addColumn<qint64>("percent");
        QTest::newRow("amount below quantity x price") << 2 << 1000 << 1800 << 0 << "" << 0 << qint64(10);
        // The amount equals quantity x price, so the discount shows only against the normal price:
        // (1,200 - 1,000) / 1,200 = 16.67 percent, rounded to 17.
        QTest::newRow("below normal price") << 1 << 1000 << 1000 << 1200 << "" << 0 << qint64(17);
        // (800 - 700) / 800 = 12.5 percent lies exactly between two whole numbers and goes to the
        // even 12; rounding half up would give 13.
        QTest::newRow("half to even") << 1 << 700 << 700 << 800 << "" << 0 << qint64(12);
        QTest::newRow("switched off") << 2 << 1000 << 1800 << 0 << "" << 1 << qint64(0);
        QTest::newRow("surcharge on weighed goods") << 1 << 1000 << 1100 << 0 << "2100000000000" << 0 << qint64(-10);
        QTest::newRow("no discount") << 3 << 1000 << 3000 << 1000 << "" << 0 << qint64(0);
        QTest::newRow("free item") << 1 << 1000 << 0 << 0 << "" << 0 << qint64(100);
        // nothing to divide by: no percentage instead of a failed receipt
        QTest::newRow("zero base") << 0 << 0 << 500 << 0 << "2100000000000" << 0 << qint64(0);
    }
    void lineDiscount()
    {
        QFETCH(int, su);
        QFETCH(int, danga);
        QFETCH(int, gum);
        QFETCH(int, mech);
        QFETCH(QString, barcode);
        QFETCH(int, dcPrintOff);
        QFETCH(qint64, percent);
        QCOMPARE(glLineDcPercent(Currency(su), Currency(danga), Currency(gum), Currency(mech), barcode, dcPrintOff),
                 percent);
    }

    void zeroBaseLinePrints()
    {
        FakeSource src;
        cashSale(src);
        src.addGoods(4, "저울상품", "2100000000000", 0);
        // Quantity and price of 0 leave no base for a percentage, yet the line has to print, with
        // that place blank: 13 columns of barcode, 15 spaces and the amount in 12 make 40.
        addLine(3, 4, 0, 0, 500);
        QVERIFY(fileLines(0, context(), src).contains("2100000000000" + QString(15, ' ') + "         500"));
    }

    void pointConversion_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("moneyUnit");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("result");
        // 1,500 x 100 / 1,000 = 150. Cutting 1.5 to a whole number before multiplying would give
        // 100.
        QTest::newRow("plain") << 1500 << 1000 << 100 << 150;
        QTest::newRow("floor") << 1550 << 1000 << 1 << 1;
        // -1.5 goes down to -2, where plain integer division in C++ would give -1.
        QTest::newRow("negative floors down") << -1500 << 1000 << 1 << -2;
        QTest::newRow("zero money unit") << 1500 << 0 << 100 << 0;
    }
    void pointConversion()
    {
        QFETCH(int, points);
        QFETCH(int, moneyUnit);
        QFETCH(int, unit);
        QFETCH(int, result);
        QCOMPARE(gcBnsGumUsed(Currency(points), Currency(moneyUnit), Currency(unit)), Currency(result));
        QCOMPARE(gcBnsJumsuUsed(Currency(points), Currency(moneyUnit), Currency(unit)), Currency(result));
    }

    void idLine()
    {
        PanChitRow h;
        h.PctDate = "20240105";
        h.PctChtNo = 123;
        h.PctHab = Currency(12000);  // weighted digits give 13
        // The digits are 240105 for the date, 000123 for the chit number and 13 at the end. With 1
        // as the second argument the last digit is 0 in place of 3.
        QCOMPARE(gsReceiptIdLine(h, 0), QString("식별번호: 24010500012313"));
        QCOMPARE(gsReceiptIdLine(h, 1), QString("식별번호: 24010500012310"));
    }

    // The identity of the sale's cash receipt: a card number shows only its first 6 and last 4 digits,
    // a phone number the usual four hidden characters.
    void cashReceiptIdentity_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("printed");
        QTest::newRow("card number") << "9430123456789012" << "943012******9012";
        // Dashes stay in place and are not counted as digits: the six shown at the front are
        // 9430-12, and the last four are 9012.
        QTest::newRow("dashed card number") << "9430-1234-5678-9012" << "9430-12**-****-9012";
        QTest::newRow("18-digit receipt card") << "123456789012345678" << "123456********5678";
        QTest::newRow("phone") << "01012345678" << "010****5678";
    }
    void cashReceiptIdentity()
    {
        QFETCH(QString, id);
        QFETCH(QString, printed);
        FakeSource src;
        cashSale(src);
        ReceiptContext ctx = context();
        ctx.moneyChkNo = id;
        ctx.moneyCmitNo = "123456789";
        const QStringList lines = fileLines(0, ctx, src);
        QVERIFY2(lines.contains("현금영수: " + printed), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("승인번호: 123456789"));
    }

    // The file road end to end: composed, stored whole, found again and sent.
    void printFileAndSend()
    {
        const QString home = vktest::freshHome();
        FakeSource src;
        cashSale(src);
        ReceiptContext ctx = context();
        // The fourth argument is 0, so the receipt is made from the global rows as cashSale left
        // them; with 1 the source is asked to reload the chit first. An empty result means that no
        // failure is reported.
        QCOMPARE(Print_File("20240105", 123, 0, 0, ctx, src), QString());
        const QString path = gsFindSaleReceiptFile(1, src);
        // The folder follows the sale's date, not the 6 January of the clock, and the name is
        // posNo 1 followed by chit 123.
        QCOMPARE(path, home + "/VokBackup/Print/20240105/1123.txt");
        gsSetPrnPort = home + "/printer.bin";
        QCOMPARE(Print_FileSend(path, 0), QString());
        QFile printed(gsSetPrnPort);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QFile stored(path);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(printed.readAll(), gbReceiptFileBytes(stored.readAll(), 0, 0, 0));
        QVERIFY(m_messages.isEmpty());
    }

    // A composition that fails part way leaves no file to send, and the cashier is told.
    void failedCompositionLeavesNoFile()
    {
        vktest::freshHome();
        FakeSource src;
        cashSale(src);
        ReceiptContext ctx = context();
        const QString path = gsReceiptFilePath("20240105", 123, 1);
        // An older receipt lies at the very path this sale uses. If the failed composition left it
        // there, gsFindSaleReceiptFile could return it and the receipt of another sale would be
        // sent.
        QCOMPARE(gsWriteReceiptFile(path, {"older receipt of another sale"}), QString());
        gtPanChit.PctTrsKey = Currency(31);
        ctx.trsNo = Currency(1234);
        src.ledgerFails = true;
        QVERIFY(!Print_File("20240105", 123, 0, 0, ctx, src).isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        // In Korean: the driver's words stay in the log.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith("프린트실패(영수증 파일)|오류번호:") && m_messages[0].contains("영수증을 만들지 못했습니다.")
                     && !m_messages[0].contains("Invalid object"),
                 qPrintable(m_messages[0]));
        QCOMPARE(gsFindSaleReceiptFile(1, src), QString());
    }

    void directPrintFailures()
    {
        const QString home = vktest::freshHome();
        FakeSource src;
        cashSale(src);
        ReceiptContext ctx = context();
        gsSetPrnPort = "PRN";
        QVERIFY(!Print_Kemra("20240105", 123, 6, 0, ctx, src).isEmpty());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith("프린트실패(영수증 인쇄)|"));
        // the next print reaches the port, with the whole receipt
        m_messages.clear();
        gsSetPrnPort = home + "/printer.bin";
        QCOMPARE(Print_Kemra("20240105", 123, 6, 0, ctx, src), QString());
        QFile printed(gsSetPrnPort);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        // Composing again gives the same bytes because the time comes from ctx. The comparison
        // also shows that nothing of the failed attempt reached the port before them.
        QCOMPARE(printed.readAll(), gbReceiptDirectBytes(gtComposeReceipt(
                                        "20240105", 123, 6, {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName}, ctx, src, true)));
        QVERIFY(QFile::remove(gsSetPrnPort));
        // a reload that finds no chit prints nothing and says nothing
        src.reloadFn = [](ReceiptParty &) { return false; };
        // gtPanChit still holds chit 123, so going on after the failed reload would print the
        // wrong sale. The result is empty although nothing was printed, so it cannot be taken as
        // proof of a print.
        QCOMPARE(Print_Kemra("20240105", 999, 6, 1, ctx, src), QString());
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!QFileInfo::exists(gsSetPrnPort));
    }

    // A receipt whose database stops answering while it is read is made again from where the road reads it
    // next (the shop asked again, or the terminal's copy); it is told failed only when that fails too or when
    // the failure is not a lost link, in Korean.
    void readAgainWhenTheLinkIsLost_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<int>("askedAgain");
        QTest::addColumn<QString>("told");
        const QString lost = QStringLiteral("server closed the connection unexpectedly");
        QTest::newRow("file, read again") << false << lost << true << 1 << QString();
        QTest::newRow("printer, read again") << true << lost << true << 1 << QString();
        QTest::newRow("file, nowhere else") << false << lost << false << 1 << QStringLiteral("프린트실패(영수증 파일)");
        QTest::newRow("printer, nowhere else") << true << lost << false << 1 << QStringLiteral("프린트실패(영수증 인쇄)");
        // These words do not speak of a broken connection, so the second source is not asked at
        // all, although one is available.
        QTest::newRow("not a lost link") << false << QStringLiteral("Invalid object name 'ComCode'.") << true << 0
                                         << QStringLiteral("프린트실패(영수증 파일)");
    }
    void readAgainWhenTheLinkIsLost()
    {
        QFETCH(bool, direct);
        QFETCH(QString, failure);
        QFETCH(bool, elsewhere);
        QFETCH(int, askedAgain);
        QFETCH(QString, told);
        const QString home = vktest::freshHome();
        gsSetPrnPort = home + "/printer.bin";
        FakeSource good;
        cashSale(good);
        const ReceiptContext ctx = context();
        // The expected output is composed from a source that works. The global rows are shared by
        // all the sources, and cashSale fills them with the same values each time, so the failing
        // run differs only in the shop's error.
        const QByteArray expectedBytes = gbReceiptDirectBytes(gtComposeReceipt("20240105", 123, 0, {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName}, ctx, good, true));
        const QStringList expectedLines = gsReceiptFileLines(gtComposeReceipt("20240105", 123, 0, {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName}, ctx, good, false));
        FakeSource failing;
        cashSale(failing);
        failing.shopFails = failure;
        int asked = 0;
        // The return type is spelled out because the lambda returns both nullptr and a
        // unique_ptr<FakeSource>, which could not be deduced to one type. Ownership of the new
        // source passes to the caller.
        const ReceiptSourceAgain again = [&]() -> std::unique_ptr<ReceiptSource> {
            ++asked;
            if (!elsewhere) return nullptr;
            auto other = std::make_unique<FakeSource>();
            cashSale(*other);
            return other;
        };
        const QString why = direct ? Print_Kemra("20240105", 123, 0, 0, ctx, failing, again) : Print_File("20240105", 123, 0, 0, ctx, failing, again);
        QCOMPARE(asked, askedAgain);
        QCOMPARE(why.isEmpty(), told.isEmpty());
        if (told.isEmpty()) {
            QVERIFY(m_messages.isEmpty());
            if (direct) {
                QFile printed(gsSetPrnPort);
                QVERIFY(printed.open(QIODevice::ReadOnly));
                QCOMPARE(printed.readAll(), expectedBytes);
            } else {
                QFile f(gsReceiptFilePath("20240105", 123, 1));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), gbReceiptFileContent(expectedLines));
            }
        } else {
            // The cashier is told once, even in the rows where a second source was asked for and
            // none was given.
            QCOMPARE(m_messages.size(), 1);
            QVERIFY2(m_messages[0].startsWith(told + u'|') && m_messages[0].contains("영수증을 만들지 못했습니다."), qPrintable(m_messages[0]));
            QVERIFY(!QFileInfo::exists(gsSetPrnPort));
            QVERIFY(!QFileInfo::exists(gsReceiptFilePath("20240105", 123, 1)));
        }
    }

    void reloadUsesStoredParty()
    {
        const QString home = vktest::freshHome();
        FakeSource src;
        src.reloadFn = [&src](ReceiptParty &party) {
            cashSale(src);
            party = {Currency(0), Currency(42), "박점원"};
            return true;
        };
        // With the chit emptied and 1 passed for the reload, the sale can only come from reloadFn,
        // which fills the global rows and sets the party in one call.
        ClearPanChit();
        QCOMPARE(Print_File("20240105", 123, 6, 1, context(), src), QString());
        QFile f(home + "/VokBackup/Print/20240105/1123.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Clerk 42 of the reloaded party has to replace number 7 from context(). It is printed
        // after posNo, both padded to five digits.
        QVERIFY(gsFromCp949(f.readAll()).contains("계 산 원:00001-00042(박점원"));
    }

private:
    QStringList m_messages;
};

QTEST_GUILESS_MAIN(TestReceiptCompose)
#include "tst_receipt_compose.moc"

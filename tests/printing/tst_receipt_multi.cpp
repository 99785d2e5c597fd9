// The receipt of a sale approved per merchant: the card block with each merchant's approval, byte for byte
// against stored files, the direct print's own lines, and the file sent without a barcode.
#include <QtTest>

#include <functional>

#include "foundation/message_box.h"
#include "foundation/multi_comp.h"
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

// Supplies the composer without a database. The sale comes from the global records that multiSale
// fills, settings come from reg, and the goods record and the partner's book stay empty.
class FakeSource : public ReceiptSource {
public:
    QMap<QString, QString> reg;
    PanCardRows storedCards;
    // Tells whether a print took the card slots from the store or used those already in gtPanCard.
    int cardReloads = 0;
    // Reports success without touching a record, so the sale laid out by the test is what gets
    // printed.
    bool reload(const QString &, qint32, qint16, qint16, ReceiptParty &) override { return true; }
    void reloadCards(const QString &, qint32) override
    {
        ++cardReloads;
        gtPanCard = storedCards;
    }
    std::optional<ReceiptShop> shop() override
    {
        return ReceiptShop{"행복마트 본점", "02-123-4567", "서울시 중구 세종대로 110", "1234567890", "홍길동", "소매", "식료품"};
    }
    void lookupGoods(Currency) override { ClearGdsCode(); }
    ReceiptLedger ledger(Currency, const QString &) override { return {}; }
    // A key the test did not set reads as an empty text and so gives 0.
    qint32 regInt(const QString &key) override { return reg.value(key).toInt(); }
    Currency regCur(const QString &key) override { return Currency::fromText(reg.value(key)); }
    QString regChar(const QString &key) override { return reg.value(key); }
    qint16 misuNotPrn() override { return 0; }
};

// Fills one approval; slot 0 is the shop's and slot k merchant k's, whose name stands in
// gtMultiComp.Comp[k].
void slot(int k, qint64 gum, const QString &no, const QString &dan)
{
    PanCardSlot &c = gtPanCard[k];
    c.PcdCardGum = Currency(gum);
    c.PcdCmitNo = no;
    c.PcdDanNo = dan;
    c.PcdGaMyNo = QStringLiteral("0077%1").arg(k);
}

// A card sale of 20,000 won on chit 57 whose card part the shop and merchant 1 approved.
void multiSale(qint64 sign = 1)
{
    // The records are globals that outlive a test, so each is emptied before the sale is laid out;
    // a slot left from another test would print one approval too many.
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
    ClearCstCode();
    PanChitRow &h = gtPanChit;
    h.PctDate = "20240105";
    h.PctChtNo = 57;
    h.PctWrtdate = "20240105";
    h.PctWrttime = "101112";
    // With sign -1 the same sale becomes a cancellation. Net and tax still add up: 18,182 + 1,818
    // = 20,000.
    h.PctHab = Currency(20000 * sign);
    h.PctGum = Currency(18182 * sign);
    h.PctBuga = Currency(1818 * sign);
    h.PctRGum = Currency(20000 * sign);
    h.PctCard = Currency(20000 * sign);
    h.PctCardNo = "9410123412341234";
    h.PctCdComName = "비씨카드";
    h.PctCdGubun = "00";
    h.PctCmitNo = "30012345";
    h.PctCmitDate = "240105";
    gtPanGods[1].PcgSeqNo = 1;
    gtPanGods[1].PcgGdsKey = Currency(1);
    // The quantity carries the sign and the unit price stays positive: -1 x 20,000 = -20,000.
    gtPanGods[1].PcgSu = Currency(sign);
    gtPanGods[1].PcgDanga = Currency(20000);
    gtPanGods[1].PcgGum = Currency(20000 * sign);
    gtPanList.PclSss2 = 1;
    // The two approvals, 12,000 and 8,000, make up the 20,000 in PctCard.
    slot(0, 12000 * sign, "30012344", "TIDSHOP1");
    slot(1, 8000 * sign, "30012345", "TIDM1");
    gtMultiComp.clear();
    gtMultiComp.Comp[1].Name = "과자나라";
    gtMultiComp.Comp[1].Saup = "1234567890";
    gtMultiComp.Comp[1].PosN = "김대표";
    gtMultiComp.Comp[2].Name = "음료세상";
    // Only five digits, to show how a short number is laid out: it is pushed to the right of ten
    // places and then split 3-2-5, giving blanks before both dashes and 12345 after them.
    gtMultiComp.Comp[2].Saup = "12345";
    gtMultiComp.Comp[2].PosN = "이사장";
}

ReceiptContext context()
{
    ReceiptContext c;
    c.onLine = 1;
    c.posNo = 1;
    c.van = 1;
    c.trsNo = Currency(88000);
    c.logPsnNo = Currency(7);
    c.logPsnName = "김계산";
    // A fixed clock, a day after the sale, keeps the output equal to the stored files on whatever
    // day the tests run.
    c.now = QDateTime(QDate(2024, 1, 6), QTime(9, 30, 15));
    return c;
}

QStringList fileLines(const ReceiptContext &ctx, FakeSource &src)
{
    return gsReceiptFileLines(gtComposeReceiptM("20240105", 57, 0, {ctx.trsNo, ctx.logPsnNo, ctx.logPsnName}, ctx, src, false));
}

// Blanks that push a value to the right edge of 40 columns, a Hangul syllable taking two. For the
// shop's 12,000 the label takes 14 columns, the blanks 17 and the amount with its unit 9.
const QString sp(int n) { return QString(n, u' '); }

} // namespace

class TstReceiptMulti : public QObject {
    Q_OBJECT
    QStringList m_messages;
private slots:
    void initTestCase()
    {
        vktest::freshHome();
        setMsgBoxHook([this](const QString &prompt, int, const QString &title) {
            m_messages << title + "|" + prompt;
            return vbOK;
        });
    }

    void storedReceipts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("sign");
        QTest::addColumn<std::function<void()>>("setup");
        QTest::addColumn<QStringList>("lines");
        using Setup = std::function<void()>;
        QTest::newRow("shop 12,000 and merchant 1 8,000")
            << "multi_shop_m1.txt" << qint64(1) << Setup([] {})
            << QStringList{"밴 사 제 출 : " + sp(22) + "KICC", "승 인 금 액 : " + sp(17) + "12,000 원",
                           "단말기 번호 : " + sp(18) + "TIDSHOP1", "상       호 : " + sp(18) + "과자나라",
                           "사업자 번호 : 123-45-67890  대표자: 김대표", "승 인 금 액 : " + sp(18) + "8,000 원",
                           "단말기 번호 : " + sp(21) + "TIDM1", QString(40, u'='), "카 드 번 호 : " + sp(10) + "941012******1234"};
        QTest::newRow("merchant 2 alone") << "multi_m2.txt" << qint64(1) << Setup([] {
            ClearPanCard();
            slot(2, 20000, "30012346", "TIDM2");
        }) << QStringList{"사업자 번호 :    -  -12345  대표자: 이사장", QString(40, u'*'), "승 인 금 액 : " + sp(17) + "20,000 원"};
        QTest::newRow("cancellation") << "multi_cancel.txt" << qint64(-1) << Setup([] {})
                                      << QStringList{"승 인 금 액 : " + sp(16) + "-12,000 원", "카 드 입 금 : " + sp(19) + "-20,000"};
    }
    void storedReceipts()
    {
        QFETCH(QString, name);
        QFETCH(qint64, sign);
        QFETCH(std::function<void()>, setup);
        QFETCH(QStringList, lines);
        FakeSource src;
        multiSale(sign);
        // The row's own changes come after multiSale, which would otherwise overwrite them.
        setup();
        const QStringList file = fileLines(context(), src);
        // Width is counted in CP949 bytes, two to a Hangul syllable. A line ending in the four
        // bars is exempt, as it is only a command or a part of a printed line.
        for (const QString &l : file) QVERIFY2(gbToCp949(l).size() <= 42 || l.endsWith("||||"), qPrintable(l));
        for (const QString &l : lines) QVERIFY2(file.contains(l), qPrintable(l));
        vktest::compareWithStored(gbReceiptFileContent(file), name);
        // The card number may appear only with its middle digits masked.
        QVERIFY(!file.join('\n').contains("9410123412341234"));
        // The file is composed from the slots in memory, without a reload.
        QCOMPARE(src.cardReloads, 0);
    }

    void merchantTwoAloneHasNoShopDashes()
    {
        FakeSource src;
        multiSale();
        ClearPanCard();
        slot(2, 20000, "30012346", "TIDM2");
        const QStringList file = fileLines(context(), src);
        // The merchant's name has to follow this heading directly; a row of dashes, which belongs
        // after a shop's approval, would push it one line down.
        const qsizetype m7 = file.indexOf("일 부 입 금 : " + sp(26));
        QVERIFY(m7 > 0);
        QCOMPARE(file.value(m7 + 1), "상       호 : " + sp(18) + "음료세상");
        // A slot with an approval number but no amount prints nothing.
        QVERIFY(!file.join('\n').contains("30012344"));
    }

    void directPrintOwnLines()
    {
        const QString home = vktest::freshHome();
        FakeSource src;
        multiSale();
        // The slots are moved to the store and memory is emptied, so the approvals on the print
        // can only have come through reloadCards.
        src.storedCards = gtPanCard;
        ClearPanCard();
        // The port is an ordinary file, so the bytes sent can be read back.
        gsSetPrnPort = home + "/printer.bin";
        QCOMPARE(Print_KemraM("20240105", 57, 0, 1, context(), src), QString());
        QCOMPARE(src.cardReloads, 1);
        QFile printed(gsSetPrnPort);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        vktest::compareWithStored(bytes, "multi_direct.bin");
        const QString text = gsFromCp949(bytes);
        // The direct print sets the shop's approval without padding, one blank before 12,000,
        // while merchant 1's amount below keeps its 18 blanks.
        QVERIFY(text.contains(QString(40, u'-') + "\r\n승 인 금 액 : 12,000 원\r\n승 인 번 호 : 30012344\r\n단말기 번호 : TIDSHOP1\r\n"));
        QVERIFY(text.contains("승 인 금 액 : " + sp(18) + "8,000 원\r\n"));
        // The byte 1D opens the printer's barcode commands, so its absence means that no barcode
        // was sent.
        QVERIFY(!text.contains("\x1d"));
        QVERIFY(m_messages.isEmpty());
    }

    void fileSentWithoutBarcode()
    {
        const QString home = vktest::freshHome();
        FakeSource src;
        multiSale();
        src.reg["PosChitBar1M"] = "0";
        QCOMPARE(Print_FileM("20240105", 57, 0, 0, context(), src), QString());
        const QString path = gsReceiptFilePath("20240105", 57, 1);
        QVERIFY(QFileInfo::exists(path));
        // The barcode is switched on for both sends, so a difference between the two outputs comes
        // from the sender and not from the setting.
        giSetPrintBarcode = 1;
        gsSetPrnPort = home + "/m.bin";
        QCOMPARE(Print_FileSendM(path, 0), QString());
        gsSetPrnPort = home + "/single.bin";
        QCOMPARE(Print_FileSend(path, 0), QString());
        // Switched off before the outputs are checked, as a failed check would leave the test with
        // it still on.
        giSetPrintBarcode = 0;
        QFile m(home + "/m.bin"), single(home + "/single.bin");
        QVERIFY(m.open(QIODevice::ReadOnly) && single.open(QIODevice::ReadOnly));
        const QByteArray mb = m.readAll(), sb = single.readAll();
        QVERIFY(!mb.contains('\x1d'));
        QVERIFY(sb.contains('\x1d')); // the single-merchant sender prints the barcode
        QFile stored(path);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // Apart from the barcode the bytes must be those of the common conversion, with no reprint
        // title.
        QCOMPARE(mb, gbReceiptFileBytes(stored.readAll(), 0, 0, 0));
    }
};

QTEST_GUILESS_MAIN(TstReceiptMulti)
#include "tst_receipt_multi.moc"

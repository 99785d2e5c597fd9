// The credit status of the day: which chits are listed, and what a pick hands to the sales screen.
#include <QtTest>

#include <QApplication>
#include <QLabel>

#include "../sales/sales_fixture.h"
#include "foundation/form_helpers.h"
#include "foundation/pos_settings.h"
#include "foundation/spread_grid.h"
#include "partners/frm_oisang.h"
#include "records/sale_header.h"
#include "records/sale_lines.h"

using namespace salesfx;

namespace {
// Fills one day's tables with chits that differ from a listed one in a single respect, then opens
// the modal credit list through ShowOisang and works it with key presses. The list is filtered by
// the work date, terminal and cashier held in globals, which initTestCase sets once for both
// tests. A pick hands its result back through globals too, the reuse flags, the partner number and
// the sale records, so the tests reset those before opening the window and read them after it
// closes.
void chit(qint32 no, const char *date, int pos, qint64 psn, qint64 oisang, int sss2, qint64 card, qint64 trs, qint64 cst, const char *time)
{
    insert(QStringLiteral("PanChit2403"),
           {{"PctYear", 2024}, {"PctMon", 3}, {"PctDay", QString::fromLatin1(date).right(2).toInt()}, {"PctDate", QString::fromLatin1(date)},
            {"PctChtNo", no}, {"PctPosNo", pos}, {"PctPsnKey", cur(psn)}, {"PctOisang", cur(oisang)}, {"PctSss2", sss2},
            {"PctCard", cur(card)}, {"PctHab", cur(oisang + card)}, {"PctTrsKey", cur(trs)}, {"PctCstKey", cur(cst)},
            {"PctWrtTime", QString::fromLatin1(time)}});
}
// Quantity is 1, so unit price and amount are the same figure. The date is fixed, so the lines
// belong to chits of 15 March 2024.
void line(qint32 no, int seq, qint64 gds, qint64 gum)
{
    insert(QStringLiteral("PanGods2403"), {{"PcgYear", 2024}, {"PcgMon", 3}, {"PcgDay", 15}, {"PcgDate", QStringLiteral("20240315")},
                                           {"PcgChtNo", no}, {"PcgSeqNo", seq}, {"PcgGdsKey", cur(gds)}, {"PcgSu", cur(1)},
                                           {"PcgDanga", cur(gum)}, {"PcgGum", cur(gum)}});
}
// Must be called before ShowOisang, which blocks in its own event loop until the window closes.
// The timer fires inside that loop, and the keys are skipped if the active modal window is not the
// credit list.
void whenShown(std::function<void(frmOisang *)> keys)
{
    QTimer::singleShot(30, [keys] {
        if (auto *f = qobject_cast<frmOisang *>(QApplication::activeModalWidget())) keys(f);
    });
}
} // namespace

class TstOisang : public QObject {
    Q_OBJECT
    DbConn conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(conn);
        setWorkDate(QDate(2024, 3, 15));
        freshTables(conn);
        giSetPosNo = 1;
        gcLogPsnKey = Currency(1);
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(7)}, {"TcdNo", cur(1234567)}, {"TcdName", QStringLiteral("가나상회")}, {"TcdIO", 1}});
        insert(QStringLiteral("CstCode"), {{"CcdKey", cur(9)}, {"CcdNo", cur(90)}, {"CcdName", QStringLiteral("홍길동")}, {"CcdEmail", QStringLiteral("H")}});
        chit(1, "20240315", 1, 1, 5000, 0, 0, 7, 9, "101500");   // mine, listed
        chit(2, "20240315", 1, 2, 5000, 0, 0, 0, 0, "101600");   // another cashier
        chit(3, "20240315", 2, 1, 5000, 0, 0, 0, 0, "101700");   // another terminal
        chit(4, "20240314", 1, 1, 5000, 0, 0, 0, 0, "101800");   // another date
        chit(5, "20240315", 1, 1, 5000, 9, 0, 7, 0, "101900");   // a collection chit
        chit(6, "20240315", 1, 1, -3000, 0, 0, 0, 0, "102000");  // a credit return, listed
        // Its total is 2000 + 1000 = 3000; the card part is what makes it visible but refused.
        chit(7, "20240315", 1, 1, 2000, 0, 1000, 0, 0, "102100"); // with a card part, listed, not pickable
        chit(8, "20240315", 1, 1, 0, 0, 0, 0, 0, "102200");      // no credit
        // The lines add up to the 5000 credit of chit 1, so a complete load can be checked by
        // their sum.
        line(1, 1, 11, 3000);
        line(1, 2, 12, 2000);
    }

    void listsTheCashiersCreditChitsOfTheDay()
    {
        giReuseChtNo = 0;
        glReuseChtNo = 0;
        QStringList nos;
        QString label, nameCol, color;
        bool refused = false;
        gtPanChit.PctChtNo = 77; // the sale records before a refused pick
        whenShown([&](frmOisang *f) {
            // gsSprText counts rows from 1, while item and setCurrentCell count from 0. Row index
            // 2 below is therefore the third row, chit 1, and pick(1) means the first row, chit 7.
            for (int r = 1; r <= f->vaSpread1->MaxRows(); ++r) nos << gsSprText(f->vaSpread1, r, 1);
            color = QString::number(glVbColor(f->vaSpread1->item(0, 0)->foreground().color()), 16);
            refused = !f->pick(1);
            f->vaSpread1->setCurrentCell(2, 0);
            nameCol = f->vaSpread1->item(2, 1)->text();
            label = f->DspNameLbl->text();
            QTest::keyClick(f->vaSpread1, Qt::Key_Return);
        });
        ShowOisang();
        // The latest chit comes first. A negative credit is listed and a zero credit is not.
        QCOMPARE(nos, (QStringList{QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("1")}));
        QCOMPARE(color, QStringLiteral("80c0ff"));
        QVERIFY(refused);
        QCOMPARE(nameCol, QStringLiteral("홍길동  /H       /가나상회    "));
        QCOMPARE(label, QStringLiteral("홍길동, H, 가나상회"));
        QCOMPARE(giReuseChtNo, qint16(1));
        QCOMPARE(glReuseChtNo, 1);
        QCOMPARE(gcOisangTrsNo, Currency(1234567));
        QCOMPARE(gtPanChit.PctChtNo, 1);
        QCOMPARE(gtPanChit.PctHab, Currency(5000));
        QCOMPARE(gtPanGods[1].PcgGum + gtPanGods[2].PcgGum, Currency(5000));
        // Chit 1 has two lines, so a third slot in use would be a leftover from another sale.
        QVERIFY(!gtPanGods[3].inUse());
        gcOisangTrsNo = Currency();
    }

    void refusedPickKeepsTheRecordsAndEscSetsNothing()
    {
        giReuseChtNo = 0;
        glReuseChtNo = 0;
        ClearPanChit();
        // A recognisable number: if the refused Return on row 1 loaded chit 7 or cleared the
        // record, 77 would be gone.
        gtPanChit.PctChtNo = 77;
        whenShown([](frmOisang *f) {
            QTest::keyClick(f->vaSpread1, Qt::Key_Return); // row 1: the card part
            QTest::keyClick(f->vaSpread1, Qt::Key_Escape);
        });
        ShowOisang();
        QCOMPARE(gtPanChit.PctChtNo, 77);
        QCOMPARE(giReuseChtNo, qint16(0));
        QCOMPARE(glReuseChtNo, 0);
    }
};

QTEST_MAIN(TstOisang)
#include "tst_oisang_db.moc"

// The partner, code and customer look-ups the goods windows open, driven by keys on a real database.
#include <QtTest>

#include <QApplication>
#include <QLineEdit>

#include "../sales/sales_fixture.h"
#include "customers/customer_lookup.h"
#include "foundation/code_lookup_frm.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/spread_grid.h"
#include "partners/partner_lookups.h"

using namespace salesfx;

namespace {
// Runs keys in the look-up once it is shown.
void whenShown(std::function<void(CodeLookupFrm *)> keys)
{
    // The look-up is modal, so its Show call returns only once it closes; the keys must therefore
    // be queued before that call and run inside its event loop. If the active modal widget is not
    // a CodeLookupFrm, the keys are dropped.
    QTimer::singleShot(50, [keys] {
        if (auto *f = qobject_cast<CodeLookupFrm *>(QApplication::activeModalWidget())) keys(f);
    });
}
} // namespace

class TstPartnerLookups : public QObject {
    Q_OBJECT
    DbConn conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(conn);
        setWorkDate(QDate(2024, 3, 15));
        freshTables(conn);
        // Both names contain 상회, so a text search alone would find two rows; only TcdIO tells them
        // apart.
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(7)}, {"TcdNo", cur(70)}, {"TcdName", QStringLiteral("가나상회")}, {"TcdIO", 1}, {"TcdSel2", 2}});
        insert(QStringLiteral("TrsCode"), {{"TcdKey", cur(8)}, {"TcdNo", cur(80)}, {"TcdName", QStringLiteral("다라상회")}, {"TcdIO", 0}, {"TcdSel2", 9}});
        insert(QStringLiteral("ExtCode"), {{"EcdKey", cur(5)}, {"EcdIO", 102}, {"EcdNo", cur(1002000003)}, {"EcdName", QStringLiteral("음료")}});
        insert(QStringLiteral("CstCode"), {{"CcdKey", cur(9)}, {"CcdNo", cur(90)}, {"CcdName", QStringLiteral("홍길동")}, {"CcdBarcode", QStringLiteral("C0001")}});
    }

    void partnerOfTheKindTakenWithItsPriceLevel()
    {
        giHelpIO = 2;
        gcHelpPsnKey = Currency();
        gsHelpText = QStringLiteral("상회");
        // Set to 1 so that the later check for 0 proves the look-up cleared it.
        giHelpOpening = 1;
        // Stays -1 if the keys never ran, which no real row count can equal.
        int rows = -1;
        whenShown([&rows](CodeLookupFrm *f) {
            rows = f->vaSpread1->MaxRows();
            QTest::keyClick(f->vaSpread1, Qt::Key_Return);
        });
        ShowTrsHelpFrm();
        QCOMPARE(rows, 1); // selling partners only
        QCOMPARE(giHelpOpening, qint16(0));
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gcHelpNo, Currency(70));
        QCOMPARE(gcHelpKey, Currency(7));
        // The price level text comes from the partner's TcdSel2, here 2.
        QCOMPARE(gsHelpTrsSel, QStringLiteral("판매#B"));
        QCOMPARE(gcReadTrsCode(Currency(8)), Currency(80));
        QCOMPARE(gsReadName, QStringLiteral("다라상회"));
        // An unknown key gives zero and also empties gsReadName, which still held 다라상회 from the
        // read before.
        QCOMPARE(gcReadTrsCode(Currency(99)), Currency());
        QVERIFY(gsReadName.isEmpty());
        // Esc cancels.
        whenShown([](CodeLookupFrm *f) { QTest::keyClick(f->vaSpread1, Qt::Key_Escape); });
        ShowTrsHelpFrm();
        QCOMPARE(giFormOk, qint16(0));
    }

    void codeOfTheKindAndCustomer()
    {
        giHelpEcdIO = 102;
        // The search text is a global the partner test filled with 상회; left standing, it could
        // filter out 음료.
        gsHelpText.clear();
        QString caption;
        whenShown([&caption](CodeLookupFrm *f) {
            caption = f->windowTitle();
            QTest::keyClick(f->vaSpread1, Qt::Key_Return);
        });
        ShowExtHelpFrm();
        QCOMPARE(caption, QStringLiteral("기타 코드 조회 (상품:부문2)"));
        QCOMPARE(gcHelpKey, Currency(5));
        // EcdNo 1002000003 is handed back in parts of three, three and four digits: 100, 200 and
        // 0003.
        QCOMPARE(giHelpNo1, qint16(100));
        QCOMPARE(giHelpNo2, qint16(200));
        QCOMPARE(giHelpNo3, qint16(3));
        // The middle of 홍길동, so the search has to match inside a name and not just at its start.
        gsHelpText = QStringLiteral("길동");
        whenShown([](CodeLookupFrm *f) { QTest::keyClick(f->vaSpread1, Qt::Key_Return); });
        ShowCstHelpFrm();
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gsHelpCstBarcode, QStringLiteral("C0001"));
        QCOMPARE(gcHelpKey, Currency(9));
    }
};

QTEST_MAIN(TstPartnerLookups)
#include "tst_partner_lookups_db.moc"

// The customer searches of the sales screen's box and the customer picker, on the real window.
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "customers/frm_cust.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/spread_grid.h"
#include "foundation/values.h"
#include "records/customer_search.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

// Runs the customer searches against a test database, first as generated SQL whose matching
// numbers are read back, then through the real modal picker. Before each test init writes the same
// five CstCode rows anew. Searches and results travel through globals: gsCstSerchSql and giTsState
// go in, and giFormOk, gcHelpRetNo and gsCstSerchBarcode come out. Because the picker is modal, a
// test's actions are queued before the window opens, and its checks run after the window has
// closed.
class TstCustomerPicker : public QObject {
    Q_OBJECT
    DbConn m_conn;

    QStringList numbersOf(const CstSerch &s)
    {
        RsPtr rs;
        // Built for the backend of the open connection, so the expected lists have to hold on
        // whichever database the test runs.
        SqlStatement st = gsCstSerchStatement(m_conn->backend(), QStringLiteral("CstCode"), s);
        // The order is appended to the finished statement. Without it the rows could come in any
        // order and the comparison with a fixed list would be unreliable.
        st.sql += QStringLiteral(" Order by CcdNo");
        glOpenRs(m_conn, rs, st);
        QStringList out;
        // gcVal brings the number to one plain form, "1234", whatever scale the column has.
        for (; !rs->eof(); rs->moveNext()) out << gcVal(rs->field(QStringLiteral("CcdNo"))).toString();
        return out;
    }
    // Shows the picker, lets `play` act on it, and returns what was chosen.
    void runPicker(const std::function<void(frmCust *)> &play)
    {
        // The zero timer fires once an event loop runs, which is the loop of the modal window
        // opened below. The locals that play captures by reference stay alive because ShowFrmCust
        // returns only after that loop.
        QTimer::singleShot(0, [play] {
            auto *f = qobject_cast<frmCust *>(QApplication::activeModalWidget());
            // Without a picker play never runs, and the caller's results keep their starting
            // values, such as -1, which the later checks reject.
            if (!f) return;
            play(f);
            // play may have closed the window already by Return or Escape. Rejecting only a
            // visible window keeps that result, and still ends the modal loop when play left the
            // window open.
            if (f->isVisible()) f->reject();
        });
        ShowFrmCust();
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        // Both globals get the one connection, so code that reads through either of them sees the
        // same tables.
        gAdoMain = gAdoPos = m_conn;
        for (const QString &t : {QStringLiteral("CstCode"), QStringLiteral("CstCodeTs"), QStringLiteral("VokEnvironment")})
            EnsureTable(m_conn, *findTableDef(t), t);
        // The user under whom SetEnvInt and glEnvInt keep PosCstFrm in these tests.
        gsLogID = QStringLiteral("1001");
    }
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        m_conn.reset();
    }
    void init()
    {
        // These globals are left changed by other tests: the terminal copy, the own store and the
        // last search would otherwise carry over into the next one. Emptying VokEnvironment below
        // drops the saved option likewise.
        giTsState = 0;
        giSupTrsNo = 0;
        gsCstSerchSql.clear();
        for (const char *t : {"CstCode", "CstCodeTs", "VokEnvironment"})
            QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Delete From ") + QLatin1String(t))));
        // number, name, barcode, telephone, mobile, company, state, store
        const struct { int no; const char *name, *bar, *tel, *hp, *comp; int state, store; } rows[] = {
            {1234, "김철수", "2900000012345", "02-555-1234", "010-1111-2222", "가게", 0, 1},
            {2001, "나영희", "2900000020012", "031-777-8888", "010-9999-1234", "50%할인", 0, 2},
            {3001, "박민수", "2900000030019", "02-123-4567", "010-3333-4444", "상사", 2, 0},
            {4001, "Alice", "2900000040016", "", "010-5555-1234", "", 0, 0},
            {5001, "#별표", "2900000050013", "", "", "", 1, 0},
        };
        // The company goes into CcdEMail, the state into CcdSss5 and the store into CcdSss1. The
        // key is the number plus 10 (1234 has key 1244), so a key returned in place of a number is
        // noticed.
        for (const auto &r : rows)
            QVERIFY(m_conn->execute(SqlStatement(
                QStringLiteral("Insert into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdTel, CcdHp, CcdEMail, CcdSss5, CcdSss1)"
                               " Values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.no + 10, r.no, QString::fromUtf8(r.name), QLatin1String(r.bar), QLatin1String(r.tel), QLatin1String(r.hp),
                 QString::fromUtf8(r.comp), r.state, r.store})));
    }

    void searchRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers");
        // Without a prefix only the customer number counts: 2001 and 4001 have mobiles ending in
        // 1234 and are not found.
        QTest::newRow("plain number") << "1234" << QStringList{"1234"};
        QTest::newRow("plain name searches number 0") << "김철수" << QStringList{};
        // 3001 is found through 02-123-4567, which without dashes reads 021234567 and contains
        // 1234. 2001 and 4001 are found through their mobiles.
        QTest::newRow("slash contains, dashes ignored") << "/1234" << QStringList{"1234", "2001", "3001", "4001"};
        QTest::newRow("slash name") << "/민수" << QStringList{"3001"};
        QTest::newRow("slash company with blanks removed") << "/상사" << QStringList{"3001"};
        // The mobile of 3001 contains 4444, but its state is 2, so "+" leaves it out.
        QTest::newRow("plus normal only") << "+4444" << QStringList{};
        QTest::newRow("plus contains") << "+5555" << QStringList{"4001"};
        // 3001 has 1234 only in the middle of its telephone, so the ending search passes it by.
        QTest::newRow("minus ending") << "-1234" << QStringList{"1234", "2001", "4001"};
        QTest::newRow("minus ending, stopped customer left out") << "-4444" << QStringList{};
        // Both prefixes are taken off, leaving 2222, the end of the mobile of 1234.
        QTest::newRow("slash then plus") << "/+2222" << QStringList{"1234"};
        // As a wildcard "%" would also let in 5001, whose number contains 50.
        QTest::newRow("percent is literal") << "/50%" << QStringList{"2001"};
        // As a wildcard "0_0" would match the 010 at the start of four mobiles.
        QTest::newRow("underscore is literal") << "/0_0" << QStringList{};
    }
    void searchRules()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        QCOMPARE(numbersOf(gtCstSerchOf(typed)), numbers);
    }

    void prefixAloneSearchesNothing()
    {
        // Blanks around a prefix do not count as text, and a second prefix is not text for the
        // first.
        for (const QString &t : {QStringLiteral("/"), QStringLiteral("+"), QStringLiteral(" - "), QStringLiteral("/+"), QString()})
            QVERIFY2(gtCstSerchOf(t).isEmpty(), qPrintable(t));
    }

    void oneRowChosenAtOnce()
    {
        // ShowFrmCust is called without runPicker: a single match has to return by itself, as
        // nothing here would close a waiting window.
        gsCstSerchSql = gtCstSerchOf(QStringLiteral("1234"));
        ShowFrmCust();
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gcHelpRetNo, Currency(1234));
        QCOMPARE(gsCstSerchBarcode, QStringLiteral("2900000012345"));
    }

    void nameGroupsAndOptions()
    {
        // 7 is not kept as an option: the window opens with 3 and saves 3 in its place.
        SetEnvInt(gsLogID, QStringLiteral("PosCstFrm"), 7);
        QStringList group1, groupA, groupSharp;
        int option = 0;
        runPicker([&](frmCust *f) {
            option = f->option();
            auto names = [f] {
                QStringList out;
                for (int r = 1; r <= f->vaSpread1->rowCount(); ++r) out << gsSprText(f->vaSpread1, r, 4);
                return out;
            };
            f->ReadCstList(1);
            group1 = names();
            f->ReadCstList(15);
            groupA = names();
            f->ReadCstList(16);
            groupSharp = names();
        });
        QCOMPARE(option, 3);
        QCOMPARE(glEnvInt(gsLogID, QStringLiteral("PosCstFrm")), 3);
        QCOMPARE(group1, QStringList{QStringLiteral("김철수")});
        QCOMPARE(groupA, QStringList{QStringLiteral("Alice")});
        // The order of "#" and Latin names may differ with the database's collation, so the list
        // is sorted here before it is compared.
        groupSharp.sort();
        // Everything sorting at or before "가", Latin names too.
        QCOMPARE(groupSharp, (QStringList{QStringLiteral("#별표"), QStringLiteral("Alice")}));
    }

    void searchBoxAndRowKeys()
    {
        SetEnvInt(gsLogID, QStringLiteral("PosCstFrm"), 3);
        // The starting values are ones the checks reject, so a step that was not reached fails the
        // test. boldOther starts true for the same reason.
        int afterDashless = -1, afterDashed = -1, afterKey0 = -1, afterKey3 = -1, afterJump = -1;
        bool boldOwn = false, boldOther = true;
        giSupTrsNo = 1;
        runPicker([&](frmCust *f) {
            // Ordered by telephone: "", "", 02-123-4567, 02-555-1234, 031-777-8888.
            f->txtSerCh->setFocus();
            f->txtSerCh->setText(QStringLiteral("025551234"));
            QTest::keyClick(f->txtSerCh, Qt::Key_Return);
            afterDashless = f->vaSpread1->currentRow() + 1;
            f->txtSerCh->setText(QStringLiteral("031-777"));
            QTest::keyClick(f->txtSerCh, Qt::Key_Return);
            afterDashed = f->vaSpread1->currentRow() + 1;
            f->vaSpread1->setFocus();
            // The list has five rows and 0 leaves row 5 current, while 3 goes to the third row.
            QTest::keyClick(f->vaSpread1, Qt::Key_0);
            afterKey0 = f->vaSpread1->currentRow() + 1;
            QTest::keyClick(f->vaSpread1, Qt::Key_3);
            afterKey3 = f->vaSpread1->currentRow() + 1;
            QTest::keyClick(f, Qt::Key_F2); // 고객명, ordered by name
            // By name 박민수 comes last, after the "#" and Latin names, 김철수 and 나영희, hence row 5.
            QTest::keyClick(f->vaSpread1, Qt::Key_Q); // "바": first name not before it
            afterJump = f->vaSpread1->currentRow() + 1;
            for (int r = 1; r <= f->vaSpread1->rowCount(); ++r) {
                // item() counts from 0 and gsSprText from 1, so this is the name in column 4.
                // Store 1 is the own store here, which makes 1234 bold and 2001, of store 2, not.
                QTableWidgetItem *it = f->vaSpread1->item(r - 1, 3);
                if (gsSprText(f->vaSpread1, r, 1) == QStringLiteral("1234")) boldOwn = it->font().bold();
                if (gsSprText(f->vaSpread1, r, 1) == QStringLiteral("2001")) boldOther = it->font().bold();
            }
            QTest::keyClick(f->vaSpread1, Qt::Key_Escape);
        });
        QCOMPARE(afterDashless, 4);
        QCOMPARE(afterDashed, 5);
        QCOMPARE(afterKey0, 5);
        QCOMPARE(afterKey3, 3);
        QCOMPARE(afterJump, 5);
        QVERIFY(boldOwn);
        QVERIFY(!boldOther);
        QCOMPARE(giFormOk, qint16(0));
        QCOMPARE(gcHelpRetNo, Currency());
        QVERIFY(gsCstSerchBarcode.isEmpty());
    }

    void enterChoosesAndTerminalCopy()
    {
        // Configured but not connected: the terminal's copy is listed.
        QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Insert into CstCodeTs(CcdKey, CcdNo, CcdName, CcdBarcode) Values(?, ?, ?, ?)"),
                                             {77, 7001, QStringLiteral("최복사"), QStringLiteral("2900000070011")})));
        QVERIFY(m_conn->execute(SqlStatement(QStringLiteral("Insert into CstCodeTs(CcdKey, CcdNo, CcdName, CcdBarcode) Values(?, ?, ?, ?)"),
                                             {78, 7002, QStringLiteral("최둘째"), QStringLiteral("2900000070028")})));
        giTsState = 1;
        int rows = 0;
        runPicker([&](frmCust *f) {
            // Two rows prove that CstCodeTs is listed, since CstCode holds five.
            rows = f->vaSpread1->rowCount();
            f->vaSpread1->setFocus();
            QTest::keyClick(f->vaSpread1, Qt::Key_2);
            QTest::keyClick(f->vaSpread1, Qt::Key_Return);
        });
        QCOMPARE(rows, 2);
        QCOMPARE(giFormOk, qint16(1));
        // No option is saved at this point, so the test leaves open which of the two customers
        // stands second.
        QVERIFY(gcHelpRetNo == Currency(7001) || gcHelpRetNo == Currency(7002));
        QVERIFY(gsCstSerchBarcode.startsWith(QStringLiteral("290000007")));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source and not in
// a header.
QTEST_MAIN(TstCustomerPicker)
#include "tst_customer_picker_db.moc"

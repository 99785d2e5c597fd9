// Points credited afterwards from a receipt: the identification, the window's reads, the refusals, the save
// on the shop's and on the central tables, and the two slips on the printer port.
#include <QtTest>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "customers/cst_padd.h"
#include "customers/cst_padd_frm.h"
#include "customers/frm_cust.h"
#include "foundation/spread_grid.h"
#include "foundation/check_digits.h"
#include "foundation/database.h"
#include "foundation/form_result.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/text_bytes.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "records/customer_search.h"
#include "records/goods_customer_records.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"
#include "typed_entry.h"

class TstCstPadd : public QObject {
    Q_OBJECT
    DbConn m_shop, m_central;

    static QString value(const DbConn &c, const QString &sql)
    {
        RsPtr rs;
        QString v;
        if (glOpenRs(c, rs, SqlStatement(sql)) > 0) v = gsVal(rs->field(0));
        CloseRs(rs);
        return v;
    }
    void exec(const DbConn &c, const QString &sql, const QVariantList &v = {}) { QVERIFY2(vktest::restoreRows(c, SqlStatement(sql, v)), qPrintable(c->lastErrorText())); }
    void chit(int no, int hab, int points, int cstKey, int day = 10)
    {
        exec(m_shop, QStringLiteral("Insert into PanChit2603(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctHab,PctChk,PctCstKey) Values(2026,3,?,?,?,3,1,?,?,?)"),
             {day, QStringLiteral("202603%1").arg(day, 2, 10, QChar(u'0')), no, hab, points, cstKey});
    }
    void customer(const DbConn &c, int key, int no, const char *barcode, const char *hp)
    {
        exec(c, QStringLiteral("Insert into CstCode(CcdKey,CcdNo,CcdName,CcdBarcode,CcdTel,CcdHp,CcdEMail,CcdJuso,CcdTkemra,CcdTjumsu,CcdKemra,CcdJumsu) "
                               "Values(?,?,?,?,'02-555-1234',?,'상회','서울',100000,1000,50000,500)"),
             {key, no, QStringLiteral("김고객%1").arg(no), QLatin1String(barcode), QLatin1String(hp)});
    }

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_shop);
        m_central = vktest::openSecondTestDb();
        QVERIFY(m_central);
        gAdoMain = gAdoPos = m_shop;
        gAdoTs = m_central;
        ProgramFolder::set(vktest::freshHome());
        for (const QString &t : {QStringLiteral("CstCode"), QStringLiteral("CstWnjg"), QStringLiteral("VokRegistry"), QStringLiteral("VokEnvironment")})
            EnsureTable(m_shop, *findTableDef(t), t);
        EnsureTable(m_central, *findTableDef(QStringLiteral("CstCode")), QStringLiteral("CstCode"));
        EnsureTable(m_central, *findTableDef(QStringLiteral("CstWnjgT"), TableKind::CentralMonth), QStringLiteral("CstWnjgT2603"));
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 14;
        CreateMonTables(2603);
        gfPosClock = [] { return QDateTime(QDate(2026, 3, 15), QTime(0, 5, 9)); };
        gsLogID = QStringLiteral("1001");
        gsLogPsnName = QStringLiteral("홍길동");
        giLogPosNo = 3;
        giSupTrsNo = 7;
    }
    void cleanupTestCase()
    {
        gAdoMain.reset();
        gAdoPos.reset();
        gAdoTs.reset();
        m_shop.reset();
        m_central.reset();
    }
    void init()
    {
        for (const DbConn &c : {m_shop, m_central}) exec(c, QStringLiteral("Delete From CstCode"));
        exec(m_shop, QStringLiteral("Delete From PanChit2603"));
        exec(m_shop, QStringLiteral("Delete From CstWnjg"));
        exec(m_central, QStringLiteral("Delete From CstWnjgT2603"));
        ClearCstCode();
        giTsState = 0;
        giCstPaddTs = 0;
        giFormOk = 0;
    }

    void chitId_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("read");
        QTest::newRow("receipt") << "21011000012345" << true << "2021-1-10 #123 check 45";
        QTest::newRow("13 digits") << "2101100001234" << false << "";
        QTest::newRow("15 digits") << "210110000123456" << false << "";
    }
    void chitId()
    {
        QFETCH(QString, digits);
        ChitId id;
        QTEST(gbDecodeChitId(digits, &id), "ok");
        QFETCH(bool, ok);
        if (ok) QTEST(QStringLiteral("%1-%2-%3 #%4 check %5").arg(id.year).arg(id.month).arg(id.day).arg(id.chtNo).arg(id.check), "read");
    }

    void entryNumber_data()
    {
        QTest::addColumn<QList<qint32>>("taken");
        QTest::addColumn<qint32>("entry");
        QTest::newRow("gap") << QList<qint32>{1, 2, 4} << 3;
        QTest::newRow("first free") << QList<qint32>{2, 3} << 1;
        QTest::newRow("none") << QList<qint32>{} << 1;
        QTest::newRow("full run") << QList<qint32>{1, 2} << 3;
    }
    void entryNumber()
    {
        QFETCH(QList<qint32>, taken);
        QTEST(glFirstFreeEntry(taken), "entry");
    }

    // The window reads the chit of a scanned identification only when its check digits match the total.
    void identificationInWindow()
    {
        chit(123, 15000, 15, 0);
        customer(m_shop, 901, 51, "2900000000901", "010-2222-5678");
        const qint16 check = giChitBarCheck(Currency(15000), 0);
        const QString id = QStringLiteral("260310000123") + QString::number(check).rightJustified(2, u'0');
        CstPaddFrm f;
        f.show();
        QApplication::setActiveWindow(&f);
        f.PanStringTxt->setFocus();
        QTest::keyClicks(f.PanStringTxt, id.left(13) + QString::number((id.right(1).toInt() + 1) % 10));
        f.PanYearTxt->setFocus(); // leaving: wrong check digits empty the chit
        QVERIFY(f.PanYearTxt->text().isEmpty());
        QVERIFY(f.PanStringTxt->text().isEmpty());
        f.PanStringTxt->setFocus();
        QTest::keyClicks(f.PanStringTxt, id);
        QTest::keyClick(f.PanStringTxt, Qt::Key_Return);
        QCOMPARE(f.PanYearTxt->text(), QStringLiteral("2026"));
        QCOMPARE(f.PanChitTxt->text(), QStringLiteral("123"));
        QCOMPARE(f.PanHabLbl->text(), QStringLiteral("15,000"));
        QCOMPARE(f.PanPointLbl->text(), QStringLiteral("15"));
        QVERIFY(f.CstStringTxt->hasFocus());
        // The customer by number, then the amounts to add follow the chit.
        f.CstNoTxt->setFocus();
        QTest::keyClicks(f.CstNoTxt, QStringLiteral("51"));
        QTest::keyClick(f.CstNoTxt, Qt::Key_Return);
        QCOMPARE(f.CstNameLbl->text(), QStringLiteral("김고객51"));
        QCOMPARE(f.CstBarcodeTxt->text(), QStringLiteral("2900000000901"));
        QCOMPARE(f.CstYpointLbl->text(), QStringLiteral("500"));
        QCOMPARE(f.CstNpointLbl->text(), QStringLiteral("515"));
        QCOMPARE(f.CstNgumLbl->text(), QStringLiteral("65,000"));
        // A first digit replaces the number; a second one is appended.
        f.CstNoTxt->setFocus();
        QTest::keyClick(f.CstNoTxt, Qt::Key_7);
        QTest::keyClick(f.CstNoTxt, Qt::Key_7);
        QCOMPARE(f.CstNoTxt->text(), QStringLiteral("77"));
        // By barcode.
        f.CstBarcodeTxt->setFocus();
        f.CstBarcodeTxt->setText(QStringLiteral("2900-0000-00901"));
        f.cmdAction[1]->setFocus();
        QCOMPARE(f.CstNoTxt->text(), QStringLiteral("51"));
        // The search text: a plain text finds the number or the barcode.
        f.CstStringTxt->setFocus();
        QTest::keyClicks(f.CstStringTxt, QStringLiteral("2900000000901"));
        f.CstNoTxt->setFocus();
        QCOMPARE(f.CstNameLbl->text(), QStringLiteral("김고객51"));
    }

    // The chit and customer number boxes meet every input: a chit number of six digits, a customer number
    // of nine, a point rounding to the whole number; leaving the chit box writes its number back as digits.
    void typedIntoTheNumberBoxes_data()
    {
        vktest::addTypedColumns();
        vktest::addTypedRows(QStringLiteral("PanChitTxt"), {"", "123456", "880111", "-", "12.5", "15", "1234"},
                             {"", "123456", "880111", "", "12", "15", "1234"}, {false, true, true, false, false, false, false});
        vktest::addTypedRows(QStringLiteral("CstNoTxt"), {"", "123456789", "880111775", "-", "12.5", "15", "1234"},
                             {}, {false, true, true, false, false, false, false});
    }
    void typedIntoTheNumberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, value);
        vktest::MsgBoxCapture boxes;
        CstPaddFrm f;
        f.show();
        QApplication::setActiveWindow(&f);
        auto *b = f.findChild<QLineEdit *>(box);
        vktest::enterInto(b, keys, pasted);
        QTEST(b->text(), "shown");
        f.cmdAction[1]->setFocus();  // leaving reads the number
        if (b == f.PanChitTxt) QCOMPARE(b->text(), value);
        QTEST(vktest::toldOutOfRange(boxes), "refused");
    }

    // "+" finds the number or a telephone's ending through the picker; the chosen customer is read.
    void searchThroughPicker()
    {
        customer(m_shop, 905, 5678, "2900000000905", "010-1111-2222");
        customer(m_shop, 906, 77, "2900000000906", "010-3333-5678");
        customer(m_shop, 907, 78, "2900000000907", "010-5678-0000");
        CstPaddFrm f;
        f.show();
        QApplication::setActiveWindow(&f);
        int listed = -1;
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<frmCust *>(QApplication::activeModalWidget());
            if (!picker) return;
            listed = picker->vaSpread1->MaxRows();
            picker->vaSpread1->setFocus();
            QTest::keyClick(picker->vaSpread1, Qt::Key_Return);
        });
        f.CstStringTxt->setFocus();
        QTest::keyClicks(f.CstStringTxt, QStringLiteral("+5678"));
        f.CstNoTxt->setFocus();
        QTRY_VERIFY(listed >= 0);
        QCOMPARE(listed, 2); // number 5678 and the mobile ending in 5678, not the one holding it in the middle
        QVERIFY(f.CstNoTxt->text() == QStringLiteral("5678") || f.CstNoTxt->text() == QStringLiteral("77"));
        QVERIFY(!f.CstNameLbl->text().isEmpty());
        QVERIFY(f.CstStringTxt->text().isEmpty());
        // A search that finds nothing opens no picker and changes nothing.
        const QString before = f.CstNoTxt->text();
        f.CstStringTxt->setFocus();
        f.CstStringTxt->setText(QStringLiteral("/없는고객"));
        f.CstNoTxt->setFocus();
        QCOMPARE(f.CstNoTxt->text(), before);
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &f);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("chtNo");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("cstOnChit");
        QTest::addColumn<int>("cstKey");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        const QDate ok(2026, 2, 1);
        QTest::newRow("no chit") << 0 << 10 << 0 << 901 << ok << "* 판매 전표가 없습니다 ..... !";
        QTest::newRow("no points, total or not") << 5 << 0 << 0 << 901 << ok << "* 판매 포인트가 없습니다 ..... !";
        QTest::newRow("already credited") << 5 << 10 << 44 << 901 << ok << "* 이미 등록한 전표입니다 ..... !";
        QTest::newRow("no customer") << 5 << 10 << 0 << 0 << ok << "* 고객을 선택 하십시오 ..... !";
        QTest::newRow("older than the previous month") << 5 << 10 << 0 << 901 << QDate(2026, 1, 31) << "* 기일경과 (당월,전월만 해당됨) ..... !";
        QTest::newRow("first of the previous month") << 5 << 10 << 0 << 901 << ok << "";
        QTest::newRow("after the work date") << 5 << 10 << 0 << 901 << QDate(2026, 4, 2) << "";
    }
    void refusals()
    {
        QFETCH(int, chtNo);
        QFETCH(int, points);
        QFETCH(int, cstOnChit);
        QFETCH(int, cstKey);
        QFETCH(QDate, date);
        PaddValues v;
        v.PanChtNo = chtNo;
        v.PanPoint = Currency(points);
        v.PanCstKey = Currency(cstOnChit);
        v.CstKey = Currency(cstKey);
        v.CstNo = cstKey ? 51 : 0;
        v.PanYear = qint16(date.year());
        v.PanMon = qint16(date.month());
        v.PanDay = qint16(date.day());
        QTEST(gsPaddRefusal(v, 2026, 3), "message");
        // January: the previous month is December of the year before.
        v.PanYear = 2020;
        v.PanMon = 12;
        v.PanDay = 1;
        if (QTest::currentDataTag() == QByteArray("first of the previous month")) QCOMPARE(gsPaddRefusal(v, 2021, 1), QString());
    }

    void saveOnShop_data()
    {
        QTest::addColumn<int>("hab");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("totals"); // CcdTkemra,CcdTjumsu,CcdKemra,CcdJumsu after
        QTest::newRow("sale") << 15000 << 15 << "115000,1015,65000,515";
        // A refund chit earns nothing: refused, nobody moved.
        QTest::newRow("a refund chit refused") << -15000 << -15 << "100000,1000,50000,500";
    }
    void saveOnShop()
    {
        QFETCH(int, hab);
        QFETCH(int, points);
        chit(123, hab, points, 0);
        customer(m_shop, 901, 51, "2900000000901", "010-2222-5678");
        // Entries 1, 2 and 4 of today's date (the PC's, past midnight) leave 3.
        for (int n : {1, 2, 4})
            exec(m_shop, QStringLiteral("Insert into CstWnjg(CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,CwjChtNo,CwjWrtdate,CwjWrttime) Values(901,2026,3,15,'20260315',?,'20260315','000000')"), {n});
        CstPaddFrm f;
        f.show();
        QApplication::setActiveWindow(&f);
        f.PanYearTxt->setText(QStringLiteral("2026"));
        f.PanMonTxt->setText(QStringLiteral("3"));
        f.PanDayTxt->setText(QStringLiteral("10"));
        f.PanChitTxt->setFocus();
        f.PanChitTxt->setText(QStringLiteral("123"));
        f.CstNoTxt->setFocus();
        f.CstNoTxt->setText(QStringLiteral("51"));
        f.cmdAction[1]->setFocus();
        f.CstPrintChk->setChecked(false);
        {
            vktest::MsgBoxCapture boxes;
            f.cmdAction_Click(0);
            if (hab < 0) {
                QCOMPARE(boxes.boxes.size(), 1);
                QCOMPARE(boxes.boxes[0].title, QStringLiteral("저장오류"));
                QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("반품 전표에는 고객점수를 추가할 수 없습니다")), qPrintable(boxes.boxes[0].text));
            } else {
                QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.value(0).text));
            }
        }
        if (hab < 0) {
            QCOMPARE(int(giFormOk), 0);
            QCOMPARE(value(m_shop, QStringLiteral("Select PctCstKey From PanChit2603 Where PctChtNo=123")), QStringLiteral("0"));
            RsPtr rs;
            glOpenRs(m_shop, rs, SqlStatement(QStringLiteral("Select CcdTkemra,CcdTjumsu,CcdKemra,CcdJumsu From CstCode Where CcdKey=901")));
            QStringList t;
            for (int i = 0; i < 4; ++i) t << QString::number(gcVal(rs->field(i)).toLong());
            CloseRs(rs);
            QTEST(t.join(u','), "totals");
            return;
        }
        QCOMPARE(int(giFormOk), 1);
        QVERIFY(!f.isVisible());
        QCOMPARE(value(m_shop, QStringLiteral("Select PctCstKey From PanChit2603 Where PctChtNo=123")), QStringLiteral("901"));
        RsPtr rs;
        glOpenRs(m_shop, rs, SqlStatement(QStringLiteral("Select CcdTkemra,CcdTjumsu,CcdKemra,CcdJumsu From CstCode Where CcdKey=901")));
        QStringList t;
        for (int i = 0; i < 4; ++i) t << QString::number(gcVal(rs->field(i)).toLong());
        CloseRs(rs);
        QTEST(t.join(u','), "totals");
        glOpenRs(m_shop, rs, SqlStatement(QStringLiteral("Select CwjChtNo,CwjGods,CwjPsn,CwjKemra,CwjJumsu,CwjYJumsu,CwjNJumsu,CwjWrtTime,CwjBigo,CwjSss1 From CstWnjg Where CwjKey=901 And CwjChtNo=3")));
        QCOMPARE(rs->rowCount(), 1);
        QCOMPARE(gsVal(rs->field(1)), QStringLiteral("고객점수추가(영수증)"));
        QCOMPARE(gsVal(rs->field(2)), QStringLiteral("1001(홍길동)"));
        QCOMPARE(gcVal(rs->field(3)), Currency(hab));
        QCOMPARE(gcVal(rs->field(4)), Currency(points));
        QCOMPARE(gcVal(rs->field(5)), Currency(500));
        QCOMPARE(gcVal(rs->field(6)), Currency(500 + points));
        QCOMPARE(gsVal(rs->field(7)), QStringLiteral("000509"));
        QCOMPARE(gsVal(rs->field(8)), QStringLiteral("Pos[3]"));
        QCOMPARE(gsVal(rs->field(9)), QStringLiteral("1"));
        CloseRs(rs);
        // The same chit again is refused: it carries the customer now.
        CstPaddFrm again;
        again.show();
        QApplication::setActiveWindow(&again);
        again.PanYearTxt->setText(QStringLiteral("2026"));
        again.PanMonTxt->setText(QStringLiteral("3"));
        again.PanDayTxt->setText(QStringLiteral("10"));
        again.PanChitTxt->setFocus();
        again.PanChitTxt->setText(QStringLiteral("123"));
        again.CstNoTxt->setFocus();
        again.CstNoTxt->setText(QStringLiteral("51"));
        again.cmdAction[1]->setFocus();
        QCOMPARE(again.PanCstNoLbl->text(), QStringLiteral("51"));
        vktest::MsgBoxCapture boxes;
        giFormOk = 0;
        again.cmdAction_Click(0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("* 이미 등록한 전표입니다 ..... !"));
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("저장오류"));
        QCOMPARE(int(giFormOk), 0);
        QVERIFY(again.isVisible());
    }

    void saveOnCentral()
    {
        chit(124, 20000, 20, 0);
        customer(m_central, 902, 52, "2900000000902", "010-3333-4444");
        PaddValues v;
        v.TsMode = 1;
        v.PanYear = 2026;
        v.PanMon = 3;
        v.PanDay = 10;
        v.PanChtNo = 124;
        ChitReadRtn(v, 2026, 3, 10, 124);
        CstReadRtn(v, 0, 52, QString());
        QCOMPARE(v.CstKey, Currency(902));
        QCOMPARE(gsPaddWrite(v), QString());
        QCOMPARE(value(m_shop, QStringLiteral("Select PctCstKey From PanChit2603 Where PctChtNo=124")), QStringLiteral("902"));
        QCOMPARE(value(m_central, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=902")), QStringLiteral("520"));
        QCOMPARE(value(m_central, QStringLiteral("Select CwjComNo From CstWnjgT2603 Where CwjKey=902 And CwjChtNo=1")), QStringLiteral("7"));
        QCOMPARE(value(m_shop, QStringLiteral("Select Count(*) From CstWnjg")), QStringLiteral("0"));
        // A customer gone when the writer reads it again: both connections rolled back, the cashier told.
        exec(m_shop, QStringLiteral("Update PanChit2603 Set PctCstKey=0 Where PctChtNo=124"));
        exec(m_central, QStringLiteral("Delete From CstCode"));
        QCOMPARE(gsPaddWrite(v), QStringLiteral("* 기록 중 오류발생...... !"));
        QCOMPARE(value(m_shop, QStringLiteral("Select PctCstKey From PanChit2603 Where PctChtNo=124")), QStringLiteral("0"));
    }

    // Two counters identify the chit while it has no customer; the first saves. The second's save reads the chit
    // again inside its write and is refused: the chit's points and purchases go to one customer only.
    void aChitTakesOneCustomer()
    {
        chit(125, 30000, 30, 0);
        customer(m_shop, 901, 51, "2900000000901", "010-2222-5678");
        customer(m_shop, 903, 53, "2900000000903", "010-2222-7777");
        PaddValues first, second;
        for (PaddValues *v : {&first, &second}) {
            v->PanYear = 2026;
            v->PanMon = 3;
            v->PanDay = 10;
            v->PanChtNo = 125;
            ChitReadRtn(*v, 2026, 3, 10, 125);
            QCOMPARE(v->PanCstKey, Currency());
        }
        CstReadRtn(first, 0, 51, QString());
        CstReadRtn(second, 0, 53, QString());
        QCOMPARE(gsPaddWrite(first), QString());
        QCOMPARE(gsPaddWrite(second), QStringLiteral("* 이미 등록한 전표입니다 ..... !"));
        QCOMPARE(value(m_shop, QStringLiteral("Select PctCstKey From PanChit2603 Where PctChtNo=125")), QStringLiteral("901"));
        QCOMPARE(value(m_shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=901")), QStringLiteral("530"));
        QCOMPARE(value(m_shop, QStringLiteral("Select CcdJumsu From CstCode Where CcdKey=903")), QStringLiteral("500"));
        QCOMPARE(value(m_shop, QStringLiteral("Select Count(*) From CstWnjg Where CwjKey=903")), QStringLiteral("0"));
    }

    void slips_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("disp");
        QTest::addColumn<QString>("port");
        QTest::newRow("points added, LPT") << 0 << 0 << "LPT1";
        QTest::newRow("points added, second monitor") << 0 << 5 << "LPT1";
        QTest::newRow("current points, LPT") << 1 << 0 << "LPT1";
        QTest::newRow("points added, COM") << 0 << 0 << "COM2";
    }
    void slips()
    {
        QFETCH(int, kind);
        QFETCH(int, disp);
        QFETCH(QString, port);
        giSetPrint = 1;
        gsSetPrnPort = port;
        giSetDisp = qint16(disp);
        giSetPosNo = 3;
        gcLogPsnNo = Currency(12);
        PaddValues v;
        v.CstNo = 51;
        v.CstBarcode = QStringLiteral("2900000000901");
        v.CstName = QStringLiteral("김고객");
        v.CstEMail = QStringLiteral("상회");
        v.CstTele = QStringLiteral("02-555-1234");
        v.CstHp = QStringLiteral("010-2222-5678");
        v.CstYpoint = Currency(500);
        v.CstPoint = Currency(750);
        v.CstNpoint = Currency(1250);
        const QString dash(40, u'-');
        QString text = (kind == 0 ? QStringLiteral("점 수 추 가(영수증)") : QStringLiteral("고객 점수 확인")) + QStringLiteral("\r\n");
        QString body = dash + QStringLiteral("\r\n2021년 01월 10일") + QString(16, u' ') + QStringLiteral("14:05:09\r\n") + dash + QStringLiteral("\r\n");
        if (kind == 0) body += QStringLiteral("전 표 번 호: 2021.01.10-000123\r\n");
        body += QStringLiteral("고 객 번 호: 51\r\n바  코  드 : 2900000000901\r\n성명 (상호): 김고객 (상회)\r\n전 화 번 호: 02-555-1234\r\n핸  드  폰 : 010-2222-5678\r\n");
        if (kind == 0) body += QStringLiteral("이 전 점 수: ") + QString(24, u' ') + QStringLiteral("500\r\n추 가 점 수: ") + QString(24, u' ') + QStringLiteral("750\r\n");
        body += QStringLiteral("현 재 점 수: ") + QString(22, u' ') + QStringLiteral("1,250\r\n") + dash + QStringLiteral("\r\n");
        body += QStringLiteral("계산대:0003") + QString(10, u' ') + QStringLiteral("계산원:(0012)홍길동\r\n");
        for (int i = 0; i < (disp == 5 ? 8 : 5); ++i) body += QStringLiteral("\r\n");
        const QByteArray expected = QByteArray("\x1B\x21\x20", 3) + gbToCp949(text) + QByteArray("\x1B\x21\x00", 3) + gbToCp949(body) + QByteArray("\x1B\x69", 2);
        const QByteArray slip = gbPaddSlip(kind, v, QDate(2021, 1, 10), QStringLiteral("14:05:09"), 2021, 1, 10, 123);
        if (port == QStringLiteral("COM2")) {
            vktest::PtyPair pty;
            QVERIFY2(pty.error.isEmpty(), qPrintable(pty.error));
            SavePosSetting(QStringLiteral("gsSetPortMap"), QStringLiteral("COM2=") + pty.a);
            QCOMPARE(gsPrintPaddSlip(slip), QString());
            QCOMPARE(pty.read(expected.size()), expected);
            return;
        }
        const QString out = ProgramFolder::file(QStringLiteral("lpt1.bin"));
        QFile::remove(out);
        SavePosSetting(QStringLiteral("gsSetPortMap"), QStringLiteral("LPT1=") + out);
        QCOMPARE(gsPrintPaddSlip(slip), QString());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expected);
        // No printer: nothing is written.
        f.close();
        QFile::remove(out);
        giSetPrint = 0;
        QCOMPARE(gsPrintPaddSlip(slip), QString());
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_MAIN(TstCstPadd)
#include "tst_cst_padd_db.moc"

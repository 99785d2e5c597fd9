// Integrated customers from the running program: the central database does not answer at the start, so a
// sale with a customer leaves its copy queued; once it is there a click on the status label connects, the
// queue is sent and the day's central customers are received; the next sale writes its copy centrally and,
// taken back (Del, 거래취소), leaves the central customer as before it; when the central database stops
// answering the cashier is told and the next copy is queued again.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/program_wiring.h"
#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/scramble.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "platform/scan_port.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "settlement/settlement_state.h"
#include "startup/main_start.h"
#include "startup/sample_shop.h"
#include "cashier_script.h"
#include "return_script.h"
#include "test_support.h"

namespace {

// Numbers alike on both backends ("12500" whatever the column's scale), texts trimmed.
QString cellText(const QVariant &v)
{
    // The text is tried as a number first, so digits stored in a text column are normalised too,
    // while a name or other non-numeric text comes back just as gsVal gives it.
    const QString t = gsVal(v);
    bool number = false;
    t.toDouble(&number);
    return number ? gcVal(v).toString() : t;
}

// Reads a whole result into strings so that it can be compared with a literal list in one step. A
// result without rows gives an empty list, so value(0).value(0) is then an empty string and
// matches neither "0" nor "1"; a count that could not be read therefore does not pass as zero.
QList<QStringList> rows(const DbConn &c, const QString &sql)
{
    RsPtr rs;
    QList<QStringList> out;
    const qint32 n = glOpenRs(c, rs, SqlStatement(sql));
    for (qint32 i = 0; i < n; ++i, rs->moveNext()) {
        QStringList r;
        for (int k = 0; k < int(rs->columns().size()); ++k) r << cellText(rs->field(k));
        out << r;
    }
    CloseRs(rs);
    return out;
}

// Gives the month suffix for the central PanChitT and PanListT tables, from the date at the moment
// of the call.
QString yymm()
{
    const QDate d = QDate::currentDate();
    return gsYyMm(qint16(d.year()), qint16(d.month()));
}

} // namespace

// Only queuedThenSentThenCentral runs as a test of its own: Qt Test calls private slots that
// return void and take no arguments, so the helpers below with a Cashier parameter or a list as
// result are passed over. m_central stays null until makeCentral opens it in the middle of the
// script.
class TstIntegratedPointsE2e : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    SimulatedScanPort scanPort;
    QString m_centralConn;
    DbConn m_central;

    // Deletes the key before inserting it, so a value the sample shop may already hold is replaced
    // rather than doubled. Text is stored encoded by gsEncodeText; an empty text goes in as a null
    // string without encoding.
    void setReg(const DbConn &shop, const QString &key, int number, const QString &text)
    {
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Delete From VokRegistry Where RegKey=?"), {key})));
        QVERIFY(shop->execute(SqlStatement(QStringLiteral("Insert into VokRegistry (RegKey, RegInt, RegText) Values (?,?,?)"),
                                           {key, number, text.isEmpty() ? QString() : gsEncodeText(text)})));
    }

private slots:
    void initTestCase()
    {
        VK_PREPARE_SAMPLE_COUNTER(home, scanPort);
        // The central database is named in the shop's settings but not there yet.
        QString server, port, user, database;
        // The name of the central database is fixed here, but nothing is created under it. On
        // PostgreSQL, process id and milliseconds keep runs on one server apart; on SQLite the
        // file lies in the temporary folder and goes away with it.
        if (vktest::isPg()) {
            server = qEnvironmentVariable("VK_PG_HOST", QStringLiteral("127.0.0.1"));
            port = qEnvironmentVariable("VK_PG_PORT");
            user = qEnvironmentVariable("VK_PG_USER", QStringLiteral("postgres"));
            database = QStringLiteral("vk_central_%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
            m_centralConn = QStringLiteral("server=%1,%2;driver=QPSQL;uid=%3;pwd=;database=%4").arg(server, port, user, database);
        } else {
            server = QStringLiteral("local");
            user = QStringLiteral("pos");
            database = home.filePath(QStringLiteral("Central.db"));
            m_centralConn = QStringLiteral("server=;driver=QSQLITE;uid=;pwd=;database=") + database;
        }
        int no = 0;
        QString text;
        // gsSetMainDB is read after the sample counter has been prepared, and the settings are
        // written through a connection local to this function, before the script starts the
        // cashier's work.
        DbConn shop = DbConnection::open(gsSetMainDB, &no, &text);
        QVERIFY2(shop, qPrintable(text));
        // This 7 comes back throughout the test: as PctComNo in the queued and central copies, in
        // the caption of the receive button, and as CcdSss1 of customer 901.
        setReg(shop, QStringLiteral("SupTrsNo"), 7, QString());
        // The program gets the central database as separate settings, while the test opens the
        // same one through m_centralConn. Both must name the same server and database, or the
        // checks would read somewhere other than where the program writes.
        setReg(shop, QStringLiteral("PosServerName"), 0, server);
        setReg(shop, QStringLiteral("PosServerPort"), 0, port);
        setReg(shop, QStringLiteral("PosServerDB"), 0, database);
        setReg(shop, QStringLiteral("PosServerID"), 0, user);
        setReg(shop, QStringLiteral("PosServerPass"), 0, QStringLiteral("pw"));
        QVERIFY(SavePosSetting(QStringLiteral("gsSetTsDriver"), vktest::isPg() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE")));
        QVERIFY(SavePosSetting(QStringLiteral("giSetCcBcp"), QStringLiteral("1")));
        QVERIFY(SavePosSetting(QStringLiteral("gsCstTsDate"), QStringLiteral("20000101")));
        QVERIFY(SavePosSetting(QStringLiteral("gsCodeDate"), QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    }

    // The central database comes up: made from the program's layouts with two customers of two stores.
    void makeCentral(Cashier &c)
    {
        int no = 0;
        QString text;
        c.check(giCreateDatabase(m_centralConn, &no, &text) == 0, QStringLiteral("central not made: ") + text);
        m_central = DbConnection::open(m_centralConn, &no, &text);
        c.check(bool(m_central), QStringLiteral("central not open: ") + text);
        // The check above does not leave the function, so this return keeps the null connection
        // from being used below.
        if (!m_central) return;
        // The table names must exist in the catalog, because the result of findTableDef is
        // dereferenced directly. ComCode gets no rows here; it is the table renamed later to break
        // the central side.
        for (const char *t : {"CstCode", "VokRegistry", "ComCode"})
            EnsureTable(m_central, *findTableDef(QLatin1String(t)), QLatin1String(t));
        // Customer 901 gets number 51, barcode 2900000000901 and store 7; 902 gets number 52 and
        // store 8. Both start with 5 visits, purchases of 50000 and 50 points, lifetime and
        // current alike, which is the base for the sums at the end.
        for (int k : {901, 902})
            c.check(vktest::restoreRows(m_central, SqlStatement(
                        QStringLiteral("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdBarcode, CcdTcnt, CcdTkemra, CcdTjumsu, CcdCnt, CcdKemra, CcdJumsu, CcdSss1)"
                                       " Values (?,?,?,?,5,50000,50,5,50000,50,?)"),
                        {k, k - 850, k == 901 ? QStringLiteral("홍길동") : QStringLiteral("김다른"), QStringLiteral("2900000000%1").arg(k), k == 901 ? 7 : 8})),
                    QStringLiteral("central customer"));
        c.check(m_central->execute(SqlStatement(QStringLiteral("Insert into VokRegistry (RegKey, RegInt) Values ('PosCstJumsu', 1000)"))),
                QStringLiteral("central setting"));
    }

    void payByEnter(Cashier &c)
    {
        c.addCashEnter();
        c.addSave();
    }

    // The central customer's six totals: visits, purchases and points, lifetime and current.
    QList<QStringList> centralTotals()
    {
        return rows(m_central, QStringLiteral("Select CcdTcnt, CcdTkemra, CcdTjumsu, CcdCnt, CcdKemra, CcdJumsu From CstCode Where CcdKey=901"));
    }

    void queuedThenSentThenCentral()
    {
        vktest::MsgBoxCapture boxes;
        // The steps are only collected here and run at VK_PLAY_CASHIER, so values handed from one
        // step to a later one live outside the lambdas and are captured by reference.
        QList<QStringList> beforeSecond;
        qint32 secondNo = 0;
        Cashier c;
        c.deadlineMs = 60000;
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
        c.addLogin();
        c.add(QStringLiteral("central away: a sale with a customer of the terminal's copy"), [&] {
            // A step answers false while its starting state is not reached and is then tried
            // again. Such guards come before any check or input, so that nothing is done twice.
            if (!salesScreenReady()) return false;
            frmMain *m = frmMain::instance();
            // giTsState is 1 while the label reads offline and 2 once it reads online.
            c.check(giTsState == 1, QStringLiteral("state %1").arg(giTsState));
            c.check(m->TotPointLbl->isVisible() && m->TotPointLbl->text() == QStringLiteral("통합포인트오프라인"), m->TotPointLbl->text());
            c.check(!m->CstCcCmd->isEnabled(), QStringLiteral("receive button enabled"));
            c.check(m->TotPointLbl->palette().color(QPalette::WindowText) == QColor(0xFF, 0x80, 0x00), QStringLiteral("label colour"));
            // A failed connection at the start must stay silent; only losing a working one, at the
            // end of the script, must bring up a message.
            c.check(boxes.boxes.isEmpty(), QStringLiteral("a refused connection told the cashier"));
            // Nothing has been received yet, so the terminal's copy is filled by hand. Key 901 is
            // the same as in the central table made later, which lets the queued sale find its
            // customer there.
            c.check(gAdoPos->execute(SqlStatement(QStringLiteral("Insert into CstCodeTs (CcdKey, CcdNo, CcdName, CcdBarcode, CcdSss1) Values (901, 51, ?, '2900000000901', 7)"),
                                                  {QStringLiteral("홍길동")})),
                    QStringLiteral("copy customer"));
            c.check(gAdoPos->execute(SqlStatement(QStringLiteral("Insert into VokRegistryTs (RegKey, RegInt) Values ('PosCstJumsu', 1000)"))),
                    QStringLiteral("copy setting"));
            Cashier::ringUp({"2900000000901"});
            c.check(m->lblCcdName->text().trimmed() == QStringLiteral("홍길동"), QStringLiteral("customer ") + m->lblCcdName->text());
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        payByEnter(c);
        c.add(QStringLiteral("copy queued; the central database comes up; a click connects"), [&] {
            // The sales screen alone does not prove that the sale is finished; the customer record
            // going back to key zero does.
            if (!salesScreenReady() || !gtCstCode.CcdKey.isZero()) return false;
            // The paid sale's customer is gone from the screen too, not only from the records.
            QStringList shown;
            for (const QLabel *l : frmMain::instance()->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^lblCcd"))))
                if (!l->text().isEmpty()) shown << l->objectName() + u'=' + l->text();
            c.check(shown.isEmpty(), QStringLiteral("customer labels: ") + shown.join(u' '));
            c.check(rows(gAdoPos, QStringLiteral("Select PctComNo, PctCSTKey, PctHab From PanChitOn"))
                        == QList<QStringList>{{QStringLiteral("7"), QStringLiteral("901"), QStringLiteral("950")}},
                    QStringLiteral("queue ") + rows(gAdoPos, QStringLiteral("Select PctComNo, PctCSTKey, PctHab From PanChitOn")).value(0).join(u','));
            c.check(rows(gAdoPos, QStringLiteral("Select Count(*) From PanListOn")).value(0).value(0) == QStringLiteral("1"), QStringLiteral("queued list row"));
            // Made only after the queue has been checked, so the first copy cannot have reached
            // the central database by any way other than the queue.
            makeCentral(c);
            QLabel *label = frmMain::instance()->TotPointLbl;
            // The zero timer lets this step return first; the click then runs from the event loop,
            // so connecting and sending do not happen inside the step. With the label as context,
            // the timer is dropped if the label is destroyed.
            QTimer::singleShot(0, label, [label] { QTest::mouseClick(label, Qt::LeftButton); });
            return true;
        });
        c.add(QStringLiteral("connected: queue sent, customers received; a sale with the central customer"), [&] {
            if (!salesScreenReady() || giTsState != 2) return false;
            frmMain *m = frmMain::instance();
            // Being connected is not enough: the step also waits for today's date beside the
            // receive button before it looks at the queue and the received customers.
            if (m->CstCcLbl->text() != today) return false;
            c.check(m->TotPointLbl->text() == QStringLiteral("통합포인트온라인"), m->TotPointLbl->text());
            c.check(m->CstCcCmd->isEnabled() && m->CstCcCmd->text() == QStringLiteral("통합고객(7)"), m->CstCcCmd->text());
            c.check(rows(gAdoPos, QStringLiteral("Select Count(*) From PanChitOn")).value(0).value(0) == QStringLiteral("0"), QStringLiteral("queue not sent"));
            // Only 901 of store 7 arrives while the box for all customers is off, and exactly once
            // although it was already entered by hand. Its points arrive as 0, although the
            // central row holds a balance.
            c.check(rows(gAdoPos, QStringLiteral("Select CcdKey, CcdJumsu From CstCodeTs"))
                        == QList<QStringList>{{QStringLiteral("901"), QStringLiteral("0")}},
                    QStringLiteral("received customers"));
            // The receive button asks first, then receives again (every store's customers now).
            c.check(gAdoPos->execute(SqlStatement(QStringLiteral("Delete From CstCodeTs"))), QStringLiteral("copy emptied"));
            // The answer has to be set before the click, because the question comes up while the
            // click is being handled.
            boxes.answer = 6; // Yes
            QTest::mouseClick(m->chkCstAll, Qt::LeftButton);
            QPushButton *receive = m->CstCcCmd;
            QTimer::singleShot(0, receive, [receive] { receive->click(); });
            return true;
        });
        c.add(QStringLiteral("received on request; a sale with the central customer"), [&] {
            // The copy was emptied in the step before, so two rows can only come from a new
            // reception, and the second one is 902 of the other store.
            if (!salesScreenReady() || rows(gAdoPos, QStringLiteral("Select Count(*) From CstCodeTs")).value(0).value(0) != QStringLiteral("2"))
                return false;
            frmMain *m = frmMain::instance();
            boxes.answer = 1;
            c.check(!boxes.boxes.isEmpty() && boxes.boxes.last().text == QStringLiteral("* 통합고객(7) 수신작업을 할까요 ?")
                        && boxes.boxes.last().title == QStringLiteral("고객수신"),
                    QStringLiteral("no question"));
            // Ticking the box must change both the running value and the stored setting.
            c.check(giSetCstAll == 1 && GetPosSetting(QStringLiteral("giSetCstAll")) == QStringLiteral("1"), QStringLiteral("all not kept"));
            Cashier::ringUp({"2900000000901"});
            c.check(m->lblCcdName->text().trimmed() == QStringLiteral("홍길동"), QStringLiteral("customer ") + m->lblCcdName->text());
            // Taken before the goods are rung up, so it already holds the first sale from the
            // queue: 6 visits and purchases of 50950. The next two steps compare with this state.
            beforeSecond = centralTotals();
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        payByEnter(c);
        // That sale taken back (Del, 거래취소): the central customer, whom the shop's own customers do not hold,
        // gives back exactly what it gave; the visit counts.
        c.add(QStringLiteral("the second sale stored centrally"), [&] {
            if (!salesScreenReady() || !gtCstCode.CcdKey.isZero()) return false;
            // Kept as the number of the sale to be taken back; it is read only now because the
            // sale has just been completed.
            secondNo = goSetBFChtNo;
            QList<QStringList> sold = beforeSecond;
            // Columns 0 to 2 are the lifetime totals and 3 to 5 the current ones, so each pair
            // moves together: visits 6 to 7, purchases 50950 to 51900, and one point more for a
            // sale of 950.
            for (int i : {0, 3}) sold[0][i] = QString::number(sold[0][i].toInt() + 1);
            for (int i : {1, 4}) sold[0][i] = QString::number(sold[0][i].toInt() + 950);
            for (int i : {2, 5}) sold[0][i] = QString::number(sold[0][i].toInt() + 1);
            c.check(centralTotals() == sold, QStringLiteral("sold ") + centralTotals().value(0).join(u','));
            return true;
        });
        // The number is passed as a function because it is still 0 while the script is being put
        // together.
        ret::addCorrectionFrame(c, [&] { return secondNo; }, [] {});
        ret::addConfirmCancellation(c);
        ret::addPayBackByCash(c);
        c.add(QStringLiteral("the return stored: the central customer as before the sale, a visit more"), [&] {
            // Waits until the last receipt number has moved on from the sale to the return itself.
            if (!salesScreenReady() || goSetBFChtNo == secondNo) return false;
            QList<QStringList> back = beforeSecond;
            // One visit for the sale and one for the return, so 6 becomes 8, while purchases and
            // points must equal the state before the sale.
            for (int i : {0, 3}) back[0][i] = QString::number(back[0][i].toInt() + 2);
            c.check(centralTotals() == back, QStringLiteral("after the return ") + centralTotals().value(0).join(u','));
            return true;
        });
        c.add(QStringLiteral("the central database stops answering during a third sale"), [&] {
            if (!salesScreenReady() || !gtCstCode.CcdKey.isZero()) return false;
            Cashier::ringUp({"2900000000901"});
            // Renaming the table makes statements that name ComCode fail but leaves the database
            // running, so the test can still read the other central tables. It happens after the
            // customer is rung up, so the loss falls within a sale.
            c.check(m_central->execute(SqlStatement(QStringLiteral("Alter Table ComCode Rename To ComCodeGone"))), m_central->lastErrorText());
            Cashier::ringUp({"8801043014809"});
            Cashier::post(Qt::Key_Return);
            return true;
        });
        payByEnter(c);
        c.add(QStringLiteral("told, and the third copy queued"), [&] {
            if (!salesScreenReady() || !gtCstCode.CcdKey.isZero()) return false;
            frmMain *m = frmMain::instance();
            c.check(giTsState == 1, QStringLiteral("state %1").arg(giTsState));
            c.check(m->TotPointLbl->text() == QStringLiteral("통합포인트오프라인") && !m->CstCcCmd->isEnabled(), m->TotPointLbl->text());
            bool told = false;
            // All captured boxes are searched, since the message need not be the last one.
            for (const vktest::MsgBoxRecord &b : boxes.boxes)
                told = told || (b.text == QStringLiteral("통합고객 오프라인으로 전환합니다 !") && b.title == QStringLiteral("통신오류"));
            c.check(told, QStringLiteral("no message"));
            // The queue was empty after connecting, so a count of 1 is the third sale alone; the
            // second sale and its return left nothing behind.
            c.check(rows(gAdoPos, QStringLiteral("Select Count(*) From PanChitOn")).value(0).value(0) == QStringLiteral("1"), QStringLiteral("not queued"));
            m->close();
            return true;
        });

        VK_PLAY_CASHIER(c);
        // Stays null if the script did not get as far as opening the central database; the queries
        // below need it.
        QVERIFY(m_central);
        // Both sales and the return are central under this store's number; the queued one added once, the
        // direct ones their change.
        QCOMPARE(rows(m_central, QStringLiteral("Select PctComNo, PctCSTKey, PctHab From PanChitT%1 Order By PctChtNo").arg(yymm())),
                 (QList<QStringList>{{"7", "901", "950"}, {"7", "901", "950"}, {"7", "901", "-950"}}));
        QCOMPARE(rows(m_central, QStringLiteral("Select Count(*) From PanListT%1").arg(yymm())).value(0).value(0), QStringLiteral("3"));
        // 5 visits plus two sales and one return make 8; 50000 + 950 + 950 - 950 makes 50950. The
        // third sale is missing here because it is still queued at the terminal.
        QCOMPARE(rows(m_central, QStringLiteral("Select CcdTcnt, CcdTkemra, CcdCnt, CcdKemra From CstCode Where CcdKey=901")),
                 (QList<QStringList>{{"8", "50950", "8", "50950"}}));
        // Customer 902 was received but took part in no sale, so its row must be unchanged.
        QCOMPARE(rows(m_central, QStringLiteral("Select CcdTcnt From CstCode Where CcdKey=902")), (QList<QStringList>{{"5"}}));
        QCOMPARE(giTsState, qint16(1));
        m_central.reset();
        // The two program connections are globals that outlive the test object, so they are let go
        // here, before its temporary folder is removed.
        gAdoMain.reset();
        gAdoPos.reset();
    }
};

VK_PROGRAM_TEST_MAIN(TstIntegratedPointsE2e)
#include "tst_integrated_points_e2e_db.moc"

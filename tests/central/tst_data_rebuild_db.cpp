// Re-sending a day's sales from the terminal's copies: behind the second password, a failing chit stops
// the run with its error, customers' counters when asked, and a second run adds nothing.
#include <QCheckBox>
#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "records/data_rebuild.h"
#include "central_fixture.h"
#include "foundation/input_box.h"

using namespace cfx;

namespace {

const QDate kDay(2026, 12, 10);

void terminalCopy(qint32 no, qint32 cst, std::initializer_list<int> goods)
{
    const QString date = gsDate8(2026, 12, 10);
    PanChitRow h;
    h.PctYear = 2026; h.PctMon = 12; h.PctDay = 10; h.PctDate = date; h.PctChtNo = no; h.PctPosNo = kPosNo;
    h.PctPsnKey = Currency(1); h.PctHab = Currency(1000 * no); h.PctCstKey = Currency(cst);
    exec(dbs().term, h.insertSql(QStringLiteral("PanChitT2612")));
    int seq = 1;
    for (int g : goods) {
        PanGodsLine l;
        l.PcgYear = 2026; l.PcgMon = 12; l.PcgDay = 10; l.PcgDate = date; l.PcgSeqNo = seq++; l.PcgGdsKey = Currency(g);
        l.PcgSu = Currency(1); l.PcgGum = Currency(500);
        exec(dbs().term, l.insertSql(QStringLiteral("PanGodsT2612"), no));
    }
    PanListRow p;
    p.PclYear = 2026; p.PclMon = 12; p.PclDay = 10; p.PclDate = date; p.PclChtNo = no; p.PclPosNo = kPosNo; p.PclPsnKey = Currency(1);
    p.PclGum01 = Currency(1000 * no); p.PclGum02 = Currency(no);
    exec(dbs().term, p.insertSql(QStringLiteral("PanListT2612")));
}

void prepare()
{
    emptyAll();
    for (const char *t : {"PanChitT2612", "PanGodsT2612", "PanListT2612"}) exec(dbs().term, QStringLiteral("Delete From ") + QLatin1String(t));
    addCustomer(9);
    terminalCopy(1, 9, {101, 102});
    terminalCopy(2, 0, {101});
    terminalCopy(3, 9, {103});
}

QList<int> shopHabs() { return ints(dbs().shop, "Select PctHab From PanChit2612 Order By PctHab"); }

} // namespace

class tst_DataRebuild : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { open(); }
    void cleanupTestCase() { close(); }
    void init()
    {
        useBoth();
        giOnLine = 1;
        gfPosClock = [] { return kNow; };
    }

    // The second chit failing in the writer: the first stays, the rest waits; a run after the repair sends
    // the other two, and one more run adds nothing. Customers' counters once per re-sent sale.
    void failingChitThenRerun()
    {
        prepare();
        exec(dbs().shop, "Create Unique Index VkOneGoods On PanGods2612 (PcgGdsKey)");
        const QString err = DataSend(kDay, true);
        exec(dbs().shop, "Drop Index VkOneGoods");
        QVERIFY(!err.isEmpty());
        QCOMPARE(shopHabs(), QList<int>{1000});
        QVERIFY(!dbs().shop->inTransaction());
        QVERIFY(!dbs().term->inTransaction());
        QCOMPARE(giWorkDay, qint16(14)); // the PC's date again

        QCOMPARE(DataSend(kDay, true), QString());
        QCOMPARE(shopHabs(), (QList<int>{1000, 2000, 3000}));
        QCOMPARE(count(dbs().shop, "Select Count(*) From PanGods2612"), 4);
        QCOMPARE(count(dbs().shop, "Select Sum(PctJunsong) From PanChit2612"), 3);
        QCOMPARE(count(dbs().shop, "Select CcdTcnt From CstCode Where CcdKey=9"), 5 + 2);
        QCOMPARE(gcVal(value(dbs().shop, "Select CcdKemra From CstCode Where CcdKey=9")), Currency(4000 + 1000 + 3000));
        QCOMPARE(gcVal(value(dbs().shop, "Select CcdJumsu From CstCode Where CcdKey=9")), Currency(100 + 1 + 3));

        QCOMPARE(DataSend(kDay, true), QString());
        QCOMPARE(shopHabs(), (QList<int>{1000, 2000, 3000}));
        QCOMPARE(count(dbs().shop, "Select CcdTcnt From CstCode Where CcdKey=9"), 7);
    }

    // Without the check box no customer changes; a day without copies writes nothing.
    void customersOnlyWhenAsked()
    {
        prepare();
        QCOMPARE(DataSend(kDay, false), QString());
        QCOMPARE(shopHabs().size(), 3);
        QCOMPARE(count(dbs().shop, "Select CcdTcnt From CstCode Where CcdKey=9"), 5);
        QCOMPARE(DataSend(QDate(2026, 12, 11), true), QString());
        QCOMPARE(DataSend(QDate(2025, 3, 11), true), QString()); // no such month on the terminal
        QCOMPARE(shopHabs().size(), 3);
    }

    // The button's password: a wrong one opens nothing; the right one opens the window, whose button asks
    // and re-sends the chosen day.
    void secondPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("wrong") << QStringLiteral("1234") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("right") << QStringLiteral("83370048226") << true;
    }
    void secondPassword()
    {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        prepare();
        setInputBoxHook([typed](const QString &prompt, const QString &title, bool) {
            return prompt == QStringLiteral("비밀번호2를 입력하세요") && title == QStringLiteral("데이타재전송작업") ? typed : QString();
        });
        vktest::MsgBoxCapture boxes(vbYes);
        bool opened = false;
        int progress = -1;
        QTimer::singleShot(100, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String("frmDataRebuild")) return;
            opened = true;
            w->findChild<QDateEdit *>("dtpFromDate")->setDate(kDay);
            w->findChild<QCheckBox *>("chkCstCode")->setChecked(true);
            w->findChild<QPushButton *>("cmdOK")->click();
            progress = w->findChild<QProgressBar *>("Prs")->value();
            w->close();
        });
        AskDataRebuild();
        setInputBoxHook(nullptr);
        QCOMPARE(opened, opens);
        QCOMPARE(shopHabs().size(), opens ? 3 : 0);
        if (opens) {
            QCOMPARE(progress, 100);
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("데이타 재전송 작업을 하시겠습니까 ?"));
        } else {
            QCOMPARE(boxes.boxes.size(), 0);
        }
    }

    // A failing chit in the window: "데이타전송 실패" with the writer's error.
    void windowShowsTheFailure()
    {
        prepare();
        exec(dbs().shop, "Create Unique Index VkOneGoods On PanGods2612 (PcgGdsKey)");
        vktest::MsgBoxCapture boxes(vbYes);
        QTimer::singleShot(100, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w) return;
            w->findChild<QDateEdit *>("dtpFromDate")->setDate(kDay);
            w->findChild<QPushButton *>("cmdOK")->click();
            w->close();
        });
        ShowDataRebuild();
        exec(dbs().shop, "Drop Index VkOneGoods");
        QVERIFY(!boxes.boxes.isEmpty());
        QCOMPARE(boxes.boxes.last().title, QStringLiteral("데이타전송 실패"));
        QCOMPARE(shopHabs(), QList<int>{1000});
    }
};

QTEST_MAIN(tst_DataRebuild)
#include "tst_data_rebuild_db.moc"

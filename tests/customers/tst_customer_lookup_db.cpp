// The customer look-up window on a real database: start texts, condition, prefixes, orders, jump, find-next,
// choosing and the per-user settings.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "../sales/sales_fixture.h"
#include "customers/customer_lookup.h"
#include "devices/direct_go_frm.h"
#include "foundation/form_result.h"
#include "foundation/help_protocol.h"
#include "foundation/kv_settings.h"
#include "foundation/spread_grid.h"
#include "records/customer_search.h"

using namespace salesfx;

namespace {
void customer(qint64 key, qint64 no, const QString &name, QVariantMap extra = {})
{
    QVariantMap row{{"CcdKey", cur(key)}, {"CcdNo", cur(no)}, {"CcdName", name}, {"CcdBarcode", QStringLiteral("29000000%1").arg(no, 5, 10, QChar(u'0'))}};
    for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = it.value();
    insert(QStringLiteral("CstCode"), row);
}

QStringList column(SpreadGrid *g, int col)
{
    QStringList l;
    for (int r = 1; r <= g->MaxRows(); ++r) l << gsSprText(g, r, col);
    return l;
}

// Plays the jump box and then the window: the box gets the text (Esc when cancel), the window is read and
// left by Esc.
struct Script {
    QString typed;
    bool cancel = false;
    bool expectBox = true;
    bool boxSeen = false;
    int rowsBefore = -1, rows = -1;
};
void runOpened(Script &s)
{
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<DirectGoFrm *>(m)) {
            s.boxSeen = true;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = qobject_cast<CstHelpFrm *>(w)) s.rowsBefore = f->vaSpread1->MaxRows();
            box->InputTxt->setText(s.typed);
            QTest::keyClick(box->InputTxt, s.cancel ? Qt::Key_Escape : Qt::Key_Return);
        } else if (auto *f = qobject_cast<CstHelpFrm *>(m); f && (!s.expectBox || s.boxSeen)) {
            s.rows = f->vaSpread1->MaxRows();
            poll.stop();
            QTest::keyClick(f->vaSpread1, Qt::Key_Escape);
        }
    });
    poll.start();
    giHelpOpening = 1;
    ShowCstHelpFrm();
    poll.stop();
}
} // namespace

class TstCustomerLookup : public QObject {
    Q_OBJECT
    DbConn conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(conn);
        setWorkDate(QDate(2024, 3, 15));
        freshTables(conn);
        gsLogID = QStringLiteral("lee");
        gfnShowDirectGoFrm = [] { ShowDirectGo(); };
        giSupTrsNo = 3;
        customer(1, 100, QStringLiteral("홍길동"), {{"CcdTel", QStringLiteral("02-555-1234")}, {"CcdSss1", 3}, {"CcdDegree", 1}, {"CcdEmail", QStringLiteral("나상사")}});
        customer(2, 50, QStringLiteral("김철수"), {{"CcdHp", QStringLiteral("010-9999-1234")}, {"CcdSss5", 2}, {"CcdDegree", 3},
                                                  {"CcdJuso", QStringLiteral("서울 중구 명동")}, {"CcdEmail", QStringLiteral("가상사")}});
        customer(3, 1234, QStringLiteral("이영희"), {{"CcdTel", QStringLiteral("031-777-8888")}, {"CcdDegree", 2}, {"CcdSss5", 1}});
        customer(4, 7, QStringLiteral("박%민"), {{"CcdBarcode", QString()}});
    }

    void init()
    {
        exec(SqlStatement(QStringLiteral("Delete From VokEnvironment")));
        giHelpOpening = 1;
    }

    void startTextsAndTheirLists()
    {
        struct Case {
            QString start;
            QStringList numbers; // in the saved order (none: by name)
        };
        const QList<Case> cases{
            {QStringLiteral("길 동"), {QStringLiteral("100")}},              // blanks removed
            {QStringLiteral("명동"), {QStringLiteral("50")}},                 // address
            {QStringLiteral("*{-1234"), {QStringLiteral("50"), QStringLiteral("1234"), QStringLiteral("100")}}, // number, or ending in it
            {QStringLiteral("*{+5551"), {QStringLiteral("100")}},
            {QStringLiteral("*{-555"), {}},                                    // must end with it
            {QStringLiteral("%"), {QStringLiteral("7")}},                      // "%" matches itself only
            {QStringLiteral("상사"), {QStringLiteral("50"), QStringLiteral("100")}},
        };
        for (const Case &c : cases) {
            gsHelpText = c.start;
            CstHelpFrm f;
            QVERIFY2(column(f.vaSpread1, 1) == c.numbers, qPrintable(c.start + u':' + column(f.vaSpread1, 1).join(u',')));
        }
        // The prefix is used once: "전체" lists everybody.
        gsHelpText = QStringLiteral("*{-1234");
        CstHelpFrm f;
        f.DspAllsCmd->click();
        QCOMPARE(f.vaSpread1->MaxRows(), 4);
        SpreadGrid *g = f.vaSpread1;
        const int hong = int(column(g, 1).indexOf(QStringLiteral("100"))) + 1;
        QCOMPARE(gsSprText(g, hong, 2), QStringLiteral("3"));
        QCOMPARE(gsSprText(g, hong, 8), QStringLiteral("우대"));
        g->setRow(hong);
        g->setCol(3);
        QVERIFY(g->FontBold()); // this store's customer
        const int kim = int(column(g, 1).indexOf(QStringLiteral("50"))) + 1;
        QCOMPARE(gsSprText(g, kim, 8), QString()); // grade 3
        g->setRow(kim);
        g->setCol(7);
        QCOMPARE(g->ForeColor(), 0x00FFC0C0);
        QVERIFY(!g->FontBold());
        QVERIFY(g->isColumnHidden(8));
    }

    void emptyStartTextAsksAtOnce()
    {
        // "시작시 전체 조회" off: an empty list and the box at once; confirmed empty, everybody.
        gsHelpText.clear();
        Script s{QString()};
        runOpened(s);
        QVERIFY(s.boxSeen);
        QCOMPARE(s.rowsBefore, 500);
        QCOMPARE(s.rows, 4);
        // Cancelled: the list stays unloaded.
        gsHelpText.clear();
        Script c{QString(), true};
        runOpened(c);
        QCOMPARE(c.rows, 500);
        // The jump request with "시작시 전체 조회" on: no list at load, the box at activation.
        SetEnvInt(gsLogID, QStringLiteral("CstHelpStartList"), 1);
        gsHelpText = QStringLiteral("*{바로가기}*");
        Script j{QStringLiteral("영희")};
        runOpened(j);
        QCOMPARE(j.rowsBefore, 500);
        QCOMPARE(j.rows, 1);
        // With the box ticked and no start text the whole list comes at load, no box.
        gsHelpText.clear();
        Script all{QString(), false, false};
        runOpened(all);
        QVERIFY(!all.boxSeen);
        QCOMPARE(all.rows, 4);
        QCOMPARE(glEnvInt(gsLogID, QStringLiteral("CstHelpStartList")), 1);
    }

    void ordersFilterJumpFindAndChoice()
    {
        SetEnvInt(gsLogID, QStringLiteral("CstHelpStartList"), 1);
        gsHelpText.clear();
        {
            CstHelpFrm f;
            QCOMPARE(f.order(), qint16(1)); // nothing saved: by name
            QVERIFY(f.CstHelp2Opt->isChecked());
            f.CstHelp3Opt->click();
            QCOMPARE(glEnvInt(gsLogID, QStringLiteral("CstHelpOrder")), 3);
            QCOMPARE(column(f.vaSpread1, 6).first(), QString()); // sorted by barcode at once
            // "정상" waits for the next load.
            f.CdeDeltChk->click();
            QCOMPARE(f.vaSpread1->MaxRows(), 4);
            QCOMPARE(glEnvInt(gsLogID, QStringLiteral("CstHelpDelt")), 1);
        }
        giHelpOpening = 1;
        CstHelpFrm f;
        QVERIFY(f.CstHelp3Opt->isChecked());
        QCOMPARE(column(f.vaSpread1, 1), (QStringList{QStringLiteral("7"), QStringLiteral("100")})); // barcode order, normal only
        f.CdeDeltChk->click();
        f.DspAllsCmd->click();
        // F2: 이름 (not on), then 번호.
        QTest::keyClick(f.vaSpread1, Qt::Key_F2);
        QCOMPARE(f.order(), qint16(1));
        QTest::keyClick(f.vaSpread1, Qt::Key_F2);
        QCOMPARE(f.order(), qint16(0));
        QCOMPARE(glEnvInt(gsLogID, QStringLiteral("CstHelpOrder")), 1);
        QCOMPARE(column(f.vaSpread1, 1), (QStringList{QStringLiteral("100"), QStringLiteral("1234"), QStringLiteral("50"), QStringLiteral("7")}));
        f.DspAllsCmd->click(); // now in number order from the database
        QCOMPARE(column(f.vaSpread1, 1), (QStringList{QStringLiteral("7"), QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("1234")}));
        // Jump by number; find next below the current row only, the focus kept in the box after Enter.
        QTimer::singleShot(30, [] {
            if (auto *box = qobject_cast<DirectGoFrm *>(QApplication::activeModalWidget())) {
                box->InputTxt->setText(QStringLiteral("100"));
                QTest::keyClick(box->InputTxt, Qt::Key_Return);
            }
        });
        f.Jump();
        QCOMPARE(f.CurrentRow(), 3);
        f.StartTxt->setText(QStringLiteral("철수"));
        f.FindNext();
        QCOMPARE(f.CurrentRow(), 3);
        f.SetCurrent(1, 1);
        f.FindNext();
        QCOMPARE(f.CurrentRow(), 2);
        // A choice hands back barcode, number and key; an empty barcode too.
        f.SetCurrent(1, 1);
        gsHelpCstBarcode = QStringLiteral("x");
        f.Choose();
        QCOMPARE(giFormOk, qint16(1));
        QCOMPARE(gsHelpCstBarcode, QString());
        QCOMPARE(gcHelpRetNo, Currency(7));
        QCOMPARE(gcHelpKey, Currency(4));
    }

    void noChoiceWithoutNumberOrKey()
    {
        SetEnvInt(gsLogID, QStringLiteral("CstHelpStartList"), 0);
        gsHelpText = QStringLiteral("아무도없음");
        CstHelpFrm f;
        gcHelpRetNo = Currency(9);
        f.Choose(); // an empty list
        QCOMPARE(gcHelpRetNo, Currency(9));
        gsHelpText = QStringLiteral("*{바로가기}*");
        giHelpOpening = 1;
        CstHelpFrm w; // 500 empty rows
        w.SetCurrent(1, 1);
        giFormOk = 0;
        w.Choose();
        QCOMPARE(giFormOk, qint16(0));
        QVERIFY(w.result() == 0);
    }
};

QTEST_MAIN(TstCustomerLookup)
#include "tst_customer_lookup_db.moc"

// Which counter's terminal gave a card approval or a cash receipt, read from the shop's rows, and what the cashier
// of another counter reads when asked to cancel it there.
#include <QTest>

#include "foundation/database.h"
#include "foundation/session.h"
#include "records/approval_givers.h"
#include "schema/table_catalog.h"
#include "schema/table_creation.h"
#include "test_support.h"

namespace {

// The rows of one month (yymm): sale headers, merchant slots and receipt rows, as stores leave them.
void addChit(const DbConn &c, const QString &yymm, qint32 chtNo, qint16 posNo, const QString &cmitNo, const QString &cmitDate, const QString &merchant)
{
    QVERIFY(vktest::restoreRows(c, SqlStatement(QStringLiteral("Insert Into PanChit%1 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, "
                                                               "PctPsnKey, PctHab, PctCard, PctCmitNo, PctCmitDate, PctGamyNo) "
                                                               "Values (?,?,?,?,?,?,?,?,?,?,?,?)")
                                                    .arg(yymm),
                                                {2024, yymm.right(2).toInt(), 1, QStringLiteral("2024") + yymm.right(2) + QStringLiteral("01"), chtNo,
                                                 posNo, 1, 1000, 1000, cmitNo, cmitDate, merchant})));
}
void addSlot(const DbConn &c, const QString &yymm, qint32 chtNo, qint16 posNo, qint16 slot, bool card, const QString &cmitNo,
             const QString &cmitDate, const QString &terminal)
{
    QVERIFY(vktest::restoreRows(c, SqlStatement(QStringLiteral("Insert Into PanCard%1 (PcdYear, PcdMon, PcdDay, PcdDate, PcdChtNo, PcdPosNo, "
                                                               "PcdSeqNo, PcdCardGum, PcdMoney, PcdCmitNo, PcdCmitDate, PcdGaMyNo, PcdDanNo) "
                                                               "Values (?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                                    .arg(yymm),
                                                {2024, yymm.right(2).toInt(), 1, QStringLiteral("2024") + yymm.right(2) + QStringLiteral("01"), chtNo,
                                                 posNo, slot, card ? 700 : 0, card ? 0 : 700, cmitNo, cmitDate,
                                                 card ? QStringLiteral("987654321") : QString(), terminal})));
}
void addReceipt(const DbConn &c, const QString &yymm, qint32 no, qint16 posNo, const QString &cmitNo, const QString &cmitDate)
{
    QVERIFY(vktest::restoreRows(c, SqlStatement(QStringLiteral("Insert Into PanMoney%1 (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo, PmoChtNo, "
                                                               "PmoPosNo, PmoPsnKey, PmoHab, PmoCmitNo, PmoCmitDate) Values (?,?,?,?,?,?,?,?,?,?,?)")
                                                    .arg(yymm),
                                                {2024, yymm.right(2).toInt(), 1, QStringLiteral("2024") + yymm.right(2) + QStringLiteral("01"), no, 0,
                                                 posNo, 1, 1100, cmitNo, cmitDate})));
}

QString givers(const QList<ApprovalGiver> &g)
{
    QStringList out;
    for (const ApprovalGiver &a : g)
        out << QString::number(a.posNo) + (a.terminal.isEmpty() ? QString() : u'/' + a.terminal) + (a.cmitDate.isEmpty() ? QString() : u'@' + a.cmitDate);
    out.sort();
    return out.join(u',');
}

} // namespace

class TestApprovalGivers : public QObject {
    Q_OBJECT
    DbConn m_conn;

private slots:
    void initTestCase()
    {
        VK_OPEN_TEST_DB(m_conn);
        gAdoMain = gAdoPos = m_conn;
        for (const char *month : {"2406", "2407", "2408"})
            for (const char *base : {"PanChit", "PanCard", "PanMoney"})
                EnsureTable(m_conn, *findTableDef(QLatin1String(base)), QLatin1String(base) + QLatin1String(month));
        // The work date: August 2024.
        giWorkYear = 2024;
        giWorkMon = 8;
        giWorkDay = 2;
        // Counter 1's card sale of July, and its slip typed by hand (no merchant: no host of a counter gave it).
        addChit(m_conn, QStringLiteral("2407"), 1, 1, QStringLiteral("11110001"), QStringLiteral("240701"), QStringLiteral("987654321"));
        addChit(m_conn, QStringLiteral("2407"), 2, 2, QStringLiteral("22220002"), QStringLiteral("240701"), QString());
        // A number both counters' hosts gave, each on its own day.
        addChit(m_conn, QStringLiteral("2407"), 3, 1, QStringLiteral("33330003"), QStringLiteral("240701"), QStringLiteral("987654321"));
        addChit(m_conn, QStringLiteral("2407"), 4, 2, QStringLiteral("33330003"), QStringLiteral("240702"), QStringLiteral("987654321"));
        // Counter 2's multi-merchant sale kept in June's tables past the month's end, approved on the 1st of July.
        addSlot(m_conn, QStringLiteral("2406"), 9, 2, 1, true, QStringLiteral("44440004"), QStringLiteral("240701"), QStringLiteral("SIMM0201"));
        // A receipt slot dated as one network cuts its reply (no day it reads as).
        addSlot(m_conn, QStringLiteral("2407"), 5, 1, 1, false, QStringLiteral("88880008"), QStringLiteral("24070116"), QStringLiteral("SIMM0101"));
        // Counter 1's merchant receipt slot and its receipt row of its own, counter 2's receipt of August.
        addSlot(m_conn, QStringLiteral("2407"), 1, 1, 0, false, QStringLiteral("55550005"), QStringLiteral("240701"), QStringLiteral("SIMM0100"));
        addReceipt(m_conn, QStringLiteral("2408"), 1, 2, QStringLiteral("66660006"), QStringLiteral("20240801"));
    }

    // `elsewhen`: the rows that hold the number under another day than the one asked, with that day.
    void giversReadFromTheRows_data()
    {
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<QString>("cmitNo");
        QTest::addColumn<QString>("cmitDate");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("elsewhen");
        QTest::newRow("a sale's card approval") << false << "11110001" << "240701" << "1" << "";
        QTest::newRow("named with the century") << false << "11110001" << "20240701" << "1" << "";
        QTest::newRow("no day typed") << false << "11110001" << "" << "1" << "";
        QTest::newRow("another day's number") << false << "11110001" << "240702" << "" << "1@240701";
        QTest::newRow("a day of another month") << false << "11110001" << "240603" << "" << "1@240701";
        QTest::newRow("a slip typed by hand") << false << "22220002" << "240701" << "" << "";
        QTest::newRow("one number, two days, two hosts") << false << "33330003" << "" << "1,2" << "";
        QTest::newRow("one number, its day") << false << "33330003" << "240702" << "2" << "1@240701";
        QTest::newRow("a merchant slot in the month before") << false << "44440004" << "240701" << "2/SIMM0201" << "";
        QTest::newRow("a card number asked as a receipt") << true << "11110001" << "240701" << "" << "";
        QTest::newRow("a receipt slot") << true << "55550005" << "240701" << "1/SIMM0100" << "";
        QTest::newRow("a receipt slot on a wrong day") << true << "55550005" << "240730" << "" << "1/SIMM0100@240701";
        QTest::newRow("a receipt slot asked as a card") << false << "55550005" << "240701" << "" << "";
        QTest::newRow("a receipt row of the work month") << true << "66660006" << "240801" << "2" << "";
        QTest::newRow("a receipt row on a wrong day") << true << "66660006" << "240802" << "" << "2@20240801";
        QTest::newRow("no row") << true << "77770007" << "240801" << "" << "";
        QTest::newRow("a row whose date reads as no day") << true << "88880008" << "240701" << "" << "";
    }
    void giversReadFromTheRows()
    {
        QFETCH(bool, receipt);
        QFETCH(QString, cmitNo);
        QFETCH(QString, cmitDate);
        QFETCH(QString, expected);
        QFETCH(QString, elsewhen);
        QList<ApprovalGiver> other;
        const QList<ApprovalGiver> g = receipt ? gtReceiptGivers(m_conn, cmitNo, cmitDate, &other) : gtCardApprovalGivers(m_conn, cmitNo, cmitDate, &other);
        QCOMPARE(givers(g), expected);
        QCOMPARE(givers(other), elsewhen);
    }

    // Only what another counter's terminal gave is refused, named with that counter, and what the shop holds only
    // under another day than the one typed, named with that day; a number no row names, or one this counter holds
    // too, goes to the host.
    void refusedOnlyForAnotherCountersTerminal()
    {
        const ApprovalGiver one{1, QString(), {}}, two{2, QStringLiteral("SIMM0201"), {}};
        QCOMPARE(gsCancelElsewhereText(false, {{QStringLiteral("승인번호 1"), {one}}}, 1, true), QString());
        QCOMPARE(gsCancelElsewhereText(false, {{QStringLiteral("승인번호 1"), {}}}, 2, true), QString());
        QCOMPARE(gsCancelElsewhereText(false, {{QStringLiteral("승인번호 1"), {one, two}}}, 2, true), QString());
        QCOMPARE(gsCancelElsewhereText(false, {{QStringLiteral("승인번호 1"), {one}}, {QStringLiteral("과자나라 승인번호 4"), {two}}}, 1, true),
                 QStringLiteral("아래 카드 승인은 다른 계산대의 단말기로 승인되었습니다.\r\n"
                                "과자나라 승인번호 4: 2번 계산대(단말기번호 SIMM0201)\r\n"
                                "카드 승인취소는 승인한 단말기로만 할 수 있으니 2번 계산대에서 반품하십시오.\r\n"
                                "카드사에는 아무것도 요청하지 않았습니다."));
        QCOMPARE(gsCancelElsewhereText(true, {{QStringLiteral("승인번호 5"), {one}}, {QStringLiteral("승인번호 6"), {ApprovalGiver{3, QString(), {}}}}}, 2, false),
                 QStringLiteral("아래 현금영수증은 다른 계산대의 단말기로 발행되었습니다.\r\n"
                                "승인번호 5: 1번 계산대\r\n"
                                "승인번호 6: 3번 계산대\r\n"
                                "현금영수증 취소는 발행한 단말기로만 할 수 있으니 1, 3번 계산대에서 취소하십시오.\r\n"
                                "카드사에는 아무것도 요청하지 않았습니다."));
        const ApprovalGiver july{1, QString(), QStringLiteral("240701")}, august{2, QString(), QStringLiteral("20240801")};
        CancelAsked misdated{QStringLiteral("승인번호 6"), {}, {july, august}};
        QCOMPARE(gsCancelElsewhereText(true, {misdated}, 1, false),
                 QStringLiteral("아래 현금영수증은 입력한 승인일자에 이 매장에서 발행된 것이 없습니다.\r\n"
                                "승인번호 6: 승인일자 2024.07.01(1번 계산대), 승인일자 2024.08.01(2번 계산대)\r\n"
                                "승인일자를 확인하고 다시 입력하십시오.\r\n"
                                "카드사에는 아무것도 요청하지 않았습니다."));
        // With one given elsewhere on its day: both told, one line of nothing asked.
        QCOMPARE(gsCancelElsewhereText(false, {{QStringLiteral("승인번호 4"), {two}, {}}, {QStringLiteral("승인번호 1"), {}, {july}}}, 1, true),
                 QStringLiteral("아래 카드 승인은 다른 계산대의 단말기로 승인되었습니다.\r\n"
                                "승인번호 4: 2번 계산대(단말기번호 SIMM0201)\r\n"
                                "카드 승인취소는 승인한 단말기로만 할 수 있으니 2번 계산대에서 반품하십시오.\r\n"
                                "아래 카드 승인은 입력한 승인일자에 이 매장에서 승인된 것이 없습니다.\r\n"
                                "승인번호 1: 승인일자 2024.07.01(1번 계산대)\r\n"
                                "승인일자를 확인하고 다시 입력하십시오.\r\n"
                                "카드사에는 아무것도 요청하지 않았습니다."));
    }
};

QTEST_GUILESS_MAIN(TestApprovalGivers)
#include "tst_approval_givers_db.moc"

// The file of results kept on the counter: a window's own asking gives way to what it kept with its sale,
// while what an earlier run left asking stays for the next login to settle.
#include <QTest>

#include <QTemporaryDir>

#include "foundation/program_folder.h"
#include "settlement/standing_receipts.h"

namespace {

StandingResult asking(const QString &at, qint32 mark)
{
    StandingAsk a;
    a.amount = Currency(2350);
    a.mark.date = QStringLiteral("20261216");
    a.mark.no = mark;
    a.at = at;
    StandingResult s;
    s.kind = StandingResult::Asking;
    s.ask = a;
    return s;
}

StandingResult approval(const QString &no)
{
    StandingCard c;
    c.cmit.gsCmitNo = no;
    c.cmit.gsCmitDate = QStringLiteral("261216");
    c.cmit.gcCmitGum = Currency(2350);
    c.yymm = 2612;
    StandingResult s;
    s.card = c;
    return s;
}

} // namespace

class TstStandingReceipts : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase() { ProgramFolder::set(home.path()); }

    void keptWithSaleLeavesEarlierAskings()
    {
        // A NICE request an earlier run left unanswered, whose network cancellation is to be sent again.
        const StandingResult earlier = asking(QStringLiteral("20261216090000"), 3);
        QVERIFY(UpdateStandingResults({}, {earlier}));
        // This run's card window asks the host, is answered, and keeps the approval with its sale.
        const StandingResult now = asking(QStringLiteral("20261216100000"), 7);
        AskingNow() = now;
        QVERIFY(UpdateStandingResults({}, {now}));
        QVERIFY(KeepStandingWithSale({approval(QStringLiteral("12345678"))}, true));
        AskingNow().reset();

        const QList<StandingResult> kept = gtStandingResults();
        QCOMPARE(kept.size(), qsizetype(2));
        int askings = 0, withSale = 0;
        for (const StandingResult &s : kept) {
            if (s.kind == StandingResult::Asking) {
                ++askings;
                QVERIFY(gbSameAsking(s, earlier));
            }
            if (s.kind == StandingResult::WithSale) {
                ++withSale;
                QCOMPARE(s.card->cmit.gsCmitNo, QStringLiteral("12345678"));
            }
        }
        QCOMPARE(askings, 1);
        QCOMPARE(withSale, 1);
    }
};

QTEST_GUILESS_MAIN(TstStandingReceipts)
#include "tst_standing_receipts.moc"

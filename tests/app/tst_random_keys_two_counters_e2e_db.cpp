// The random cashier's fixed seed at two counters of one shop at once (random_keys_two_counters.h): each pays
// back, recalls and gives points to the other's chits as well as its own, and the audit reads both counters'
// hosts with the shop's books.
#include "random_keys_two_counters.h"

class TstRandomKeysTwoCountersE2e : public QObject {
    Q_OBJECT
    hunt::TwoCounterRuns runs;

private slots:
    void initTestCase() { runs.prepare(QStringLiteral("sample")); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::TwoCounterRuns::seeds({6100u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeysTwoCountersE2e)
#include "tst_random_keys_two_counters_e2e_db.moc"

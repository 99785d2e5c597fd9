// The random cashier (random_cashier.h) hunting for money moved out by a way of paying back, on the sample shop
// started as main() starts it: one fixed seed of 300 actions per program, the books audited after it
// (random_keys_run.h); the other fixed seeds play in tst_random_keys_seed*_e2e_db.cpp and tst_random_keys2*.
// 20260101 once had the host cancel a card sale's approval by 6000, answering without the approval number: no
// refund was booked and nothing was kept.
#include "random_keys_run.h"

class TstRandomKeysE2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({20260101u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeysE2e)
#include "tst_random_keys_e2e_db.moc"

// The random cashier's fixed seed on the sample shop made multi-merchant (see tst_random_keys_e2e_db.cpp): the
// multi-merchant settlement, its card screen and cash receipts, and F11 listing a card's sales to cancel.
#include "random_keys_run.h"

class TstRandomKeys3E2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(false, true); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({1002u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeys3E2e)
#include "tst_random_keys3_e2e_db.moc"

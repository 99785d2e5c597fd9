// The random cashier's fixed seed 34 on the points shop (see tst_random_keys2_e2e_db.cpp): it once left a cash
// receipt of a sale part paid by voucher standing at the host, stored at the sale's total.
#include "random_keys_run.h"

class TstRandomKeys2Seed34E2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(true); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({34u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeys2Seed34E2e)
#include "tst_random_keys2_seed34_e2e_db.moc"

// The random cashier's fixed seeds (see tst_random_keys_e2e_db.cpp) on the sample shop taking its customers'
// points as payment (F8) as well, one seed per program. 29 once left a cash receipt standing at the host that no
// stored row recorded (a sale of 0 whose receipt took a typed amount), and later paid an in-house part above the
// total out as change.
#include "random_keys_run.h"

class TstRandomKeys2E2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(true); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({29u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeys2E2e)
#include "tst_random_keys2_e2e_db.moc"

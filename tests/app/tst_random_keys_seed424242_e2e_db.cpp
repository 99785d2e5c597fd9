// The random cashier's fixed seed 424242 on the sample shop (see tst_random_keys_e2e_db.cpp).
#include "random_keys_run.h"

class TstRandomKeysSeed424242E2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({424242u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeysSeed424242E2e)
#include "tst_random_keys_seed424242_e2e_db.moc"

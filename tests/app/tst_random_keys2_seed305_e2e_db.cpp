// The random cashier's fixed seed 305 on the points shop (see tst_random_keys2_e2e_db.cpp): it once had the card
// approve more than the sale (a negative own voucher typed before F3), and later paid a pay-back back again by
// Del and 거래취소, booking card money the host never approved.
#include "random_keys_run.h"

class TstRandomKeys2Seed305E2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(true); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({305u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeys2Seed305E2e)
#include "tst_random_keys2_seed305_e2e_db.moc"

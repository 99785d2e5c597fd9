// The random cashier (random_cashier.h) hunting for money moved out by a way of paying back, on the sample shop
// started as main() starts it: a few fixed seeds of 200 actions each, the books audited after each
// (random_keys_run.h). The other fixed seeds play in tst_random_keys2_e2e_db.cpp, so each program stays short.
// 20260101 has the host cancel a card sale's approval by 6000, answering without the approval number: no refund
// is booked and nothing is kept.
#include "random_keys_run.h"

class TstRandomKeysE2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({20260101u, 7u, 424242u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeysE2e)
#include "tst_random_keys_e2e_db.moc"

// The random cashier's fixed seed on the multi-merchant shop on NICE (see tst_random_keys_e2e_db.cpp): its card
// screen, exchanges paid by card, M and 7777 with the host answering as the cashier scripts it.
#include "random_keys_run.h"

class TstRandomKeysNiceE2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(false, false, QStringLiteral("nice")); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({5000u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeysNiceE2e)
#include "tst_random_keys_nice_e2e_db.moc"

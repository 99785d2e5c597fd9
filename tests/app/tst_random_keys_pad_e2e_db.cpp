// The random cashier's fixed seed on the sample shop with the KICC sign pad (see tst_random_keys_e2e_db.cpp): the
// customer signing slowly or not at all, the number keyed on the pad (F3) for M and 7777, card slips typed by hand
// and the collection's card keys after refused values.
#include "random_keys_run.h"

class TstRandomKeysPadE2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(false, false, QStringLiteral("pad")); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({5000u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeysPadE2e)
#include "tst_random_keys_pad_e2e_db.moc"

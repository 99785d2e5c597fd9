// More fixed seeds of the random cashier (see tst_random_keys_e2e_db.cpp), on the sample shop taking its customers'
// points as payment (F8) as well. 29 and 34 once left a cash receipt
// standing at the host that no stored row recorded (a sale of 0 whose receipt took a typed amount; a receipt of a
// sale part paid by voucher, stored at the sale's total); 305 once had the card approve more than the sale (a
// negative own voucher typed before F3). Now 29 pays an in-house part above the total out as change, and 305 pays
// a pay-back back again by Del and 거래취소, booking card money the host never approved.
#include "random_keys_run.h"

class TstRandomKeys2E2e : public QObject {
    Q_OBJECT
    hunt::SeedRuns runs;

private slots:
    void initTestCase() { runs.prepare(true); }
    void cleanupTestCase() { runs.finish(); }
    void randomCashier_data() { hunt::SeedRuns::seeds({29u, 34u, 305u}); }
    void randomCashier()
    {
        QFETCH(quint32, seed);
        runs.play(seed);
    }
};

VK_PROGRAM_TEST_MAIN(TstRandomKeys2E2e)
#include "tst_random_keys2_e2e_db.moc"

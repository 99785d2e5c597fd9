// The shop took the sale and then stalls on its links: F9 and F12 held until the sale is saved again.
#include "store_outcome_keys_fixture.h"

class TstStoreOutcomeKeysStalled : public StoreOutcomeKeysFixture {
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void f9AndF12Held() { everyKeyHeldUntilSavedAgain(true, QTime(21, 25, 30), {QStringLiteral("F9 on the sale's line"), QStringLiteral("F12")}); }
};

VK_PROGRAM_TEST_MAIN(TstStoreOutcomeKeysStalled)
#include "tst_store_outcome_keys_stalled_e2e_db.moc"

// The shop took the sale and then turns every link away: each key is held until the sale is saved again.
#include "store_outcome_keys_fixture.h"

class TstStoreOutcomeKeys : public StoreOutcomeKeysFixture {
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void everyKeyHeldTheShopTurnsLinksAway() { everyKeyHeldUntilSavedAgain(false, QTime(21, 5, 30)); }
};

VK_PROGRAM_TEST_MAIN(TstStoreOutcomeKeys)
#include "tst_store_outcome_keys_e2e_db.moc"

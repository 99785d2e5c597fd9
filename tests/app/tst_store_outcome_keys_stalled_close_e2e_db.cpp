// The shop took the sale and then stalls on its links: the window's close held until the sale is saved again.
#include "store_outcome_keys_fixture.h"

class TstStoreOutcomeKeysStalledClose : public StoreOutcomeKeysFixture {
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void windowCloseHeld() { everyKeyHeldUntilSavedAgain(true, QTime(21, 45, 30), {QStringLiteral("the window's close")}); }
};

VK_PROGRAM_TEST_MAIN(TstStoreOutcomeKeysStalledClose)
#include "tst_store_outcome_keys_stalled_close_e2e_db.moc"

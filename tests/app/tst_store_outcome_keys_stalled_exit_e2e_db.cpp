// The shop took the sale and then stalls on its links: 종료 and 영업마감 held until the sale is saved again.
#include "store_outcome_keys_fixture.h"

class TstStoreOutcomeKeysStalledExit : public StoreOutcomeKeysFixture {
    Q_OBJECT

private slots:
    void initTestCase() { prepare(); }
    void exitAndClosingHeld() { everyKeyHeldUntilSavedAgain(true, QTime(21, 35, 30), {QStringLiteral("종료, 예"), QStringLiteral("영업마감")}); }
};

VK_PROGRAM_TEST_MAIN(TstStoreOutcomeKeysStalledExit)
#include "tst_store_outcome_keys_stalled_exit_e2e_db.moc"

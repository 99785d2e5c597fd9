// What is paid back in all never exceeds the sale, when it was first returned in return mode by its chit
// number, whole or in part, then again in any way, on this counter or the other, online or offline; a card sale
// recalled in return mode is refused and sent to its cancellation.
#include "returns_once_fixture.h"

class TstReturnsFromReturnMode : public ReturnsOnceFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpCounters(); }

    void returnsNeverExceedTheSale_data() { neverExceedRows({QStringLiteral("F12"), QStringLiteral("F12 part")}); }
    void returnsNeverExceedTheSale() { checkNeverExceedsTheSale(); }
};

VK_PROGRAM_TEST_MAIN(TstReturnsFromReturnMode)
#include "tst_returns_from_return_mode_e2e_db.moc"

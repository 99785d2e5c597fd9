// What is paid back in all never exceeds the sale, when it was first returned by its card approval number or
// by the correction frame's 거래취소 or 수정기록, then again in any way, on this counter or the other, online or
// offline; a card is paid back only through its cancellation, and the host's ledger equals the card rows.
#include "returns_once_fixture.h"

class TstReturnsNeverExceed : public ReturnsOnceFixture {
    Q_OBJECT

private slots:
    void initTestCase() { setUpCounters(); }

    void returnsNeverExceedTheSale_data() { neverExceedRows({QStringLiteral("6000"), QStringLiteral("chit"), QStringLiteral("correct")}); }
    void returnsNeverExceedTheSale() { checkNeverExceedsTheSale(); }
};

VK_PROGRAM_TEST_MAIN(TstReturnsNeverExceed)
#include "tst_returns_never_exceed_e2e_db.moc"

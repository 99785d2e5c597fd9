// The application's last guard: a failure thrown out of an event's handling is logged masked and told in
// Korean, and the event loop goes on delivering the next events.
#include <QtTest>

#include <stdexcept>

#include "app/pos_application.h"
#include "foundation/currency.h"
#include "foundation/recordset.h"
#include "cashier_script.h"
#include "test_support.h"

namespace {
enum class Thrown { Overflow, Db, Other, NotStd };

// Throws the asked failure from its event handling, as a slot or key handler would.
class Thrower : public QObject {
public:
    Thrown kind = Thrown::Other;
    int handled = 0;

protected:
    void customEvent(QEvent *) override
    {
        ++handled;
        switch (kind) {
        case Thrown::Overflow: throw CurrencyOverflow();
        case Thrown::Db: throw DbError(-1, QStringLiteral("Insert Into PanChit2612 Values (4111111111111111) database is locked"));
        case Thrown::Other: throw std::runtime_error("card 4111111111111111 unreadable");
        case Thrown::NotStd: throw 42;
        }
    }
};
} // namespace

Q_DECLARE_METATYPE(Thrown)

class TstPosApplication : public QObject {
    Q_OBJECT

private slots:
    void failureOutOfAnEvent_data()
    {
        QTest::addColumn<Thrown>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("money beyond its range") << Thrown::Overflow << "금액이 계산할 수 있는 범위를 넘었습니다.";
        // The cause named (the database in use), never the statement or the driver's words.
        QTest::newRow("database failure with its statement") << Thrown::Db
                                                             << "데이터베이스 작업이 실패했습니다. 다른 단말기나 작업이 데이터베이스를 쓰고 있어 기다리다 멈췄습니다.";
        QTest::newRow("any other failure") << Thrown::Other << "예상하지 못한 오류가 생겼습니다.";
        QTest::newRow("not a standard exception") << Thrown::NotStd << "예상하지 못한 오류가 생겼습니다.";
    }
    void failureOutOfAnEvent()
    {
        QFETCH(Thrown, kind);
        QFETCH(QString, told);
        QVERIFY(dynamic_cast<PosApplication *>(QCoreApplication::instance()));
        vktest::MsgBoxCapture boxes;
        Thrower t;
        t.kind = kind;
        const int before = PosApplication::caughtCount();
        // Two events in a row: the first one's failure leaves the loop delivering the second.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QTRY_COMPARE(t.handled, 2);
        QCOMPARE(PosApplication::caughtCount(), before + 2);
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes[0].title, QStringLiteral("오류"));
        QCOMPARE(boxes.boxes[0].text, told + QStringLiteral("\r\n하던 작업은 멈췄고, 화면의 판매 내용은 그대로 있습니다."));
        // The cashier reads no statement or English driver text; the log keeps them, a card number (Luhn-checked)
        // masked.
        QVERIFY(!boxes.boxes[0].text.contains(QStringLiteral("Insert")));
        const QString logged = PosApplication::lastCaught();
        QVERIFY2(!logged.contains(QStringLiteral("4111111111111111")), qPrintable(logged));
        if (kind == Thrown::Db) QVERIFY2(logged.contains(QStringLiteral("database is locked")), qPrintable(logged));
        if (kind == Thrown::Other) QVERIFY2(logged.contains(QStringLiteral("411111")), qPrintable(logged));
    }
};

VK_PROGRAM_TEST_MAIN(TstPosApplication)
#include "tst_pos_application.moc"

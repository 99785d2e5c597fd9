/*
 * Checks geCashKeyVerdict, the rule that turns a key press on the payment screen into a verdict,
 * against a table of cases. Each row pairs a Qt key with a short string of fact words and the
 * expected act, kind and small-amount flag. For each row verdicts() has facts() build the
 * CashKeyFacts from the words, asks for the verdict and compares its three parts. Neighbouring
 * rows often differ by a single word, which shows the fact that tips the verdict.
 */
#include <QtTest>

#include "settlement/cash_key_rules.h"

// Lets CashKeyAct travel through a typed test column and QFETCH; the macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CashKeyAct)

namespace {

// "repay customer online cardOwed keptChit pointUnits coinKey minus closed3 ..." -> the facts.
CashKeyFacts facts(const QString &words)
{
    // A fact no word names keeps the struct's default, and the rows count on that meaning "not
    // so".
    CashKeyFacts f;
    // Without SkipEmptyParts a row with no words would yield one empty part and run into the
    // qFatal below.
    for (const QString &w : words.split(u' ', Qt::SkipEmptyParts)) {
        if (w == QLatin1String("repay")) f.repay = true;
        else if (w == QLatin1String("customer")) f.customer = true;
        else if (w == QLatin1String("online")) f.online = true;
        else if (w == QLatin1String("cardOwed")) f.cardOwed = true;
        else if (w == QLatin1String("keptChit")) f.keptChit = true;
        else if (w == QLatin1String("pointUnits")) f.pointUnits = true;
        else if (w == QLatin1String("coinKey")) f.coinKey = true;
        else if (w == QLatin1String("minus")) f.minusKeyboard = true;
        else if (w.startsWith(QLatin1String("closed"))) f.closed[w.mid(6).toInt()] = 1;
        else qFatal("unknown fact %s", qPrintable(w));
    }
    return f;
}

} // namespace

class TestCashKeyRules : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data()
    {
        // Names and types here must match the QFETCH lines in verdicts(), and the order must match
        // the values streamed into each row; hence the int() around the Qt keys.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("facts");
        QTest::addColumn<CashKeyAct>("act");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("smallCheck");
        // Enough for F8, F9 and F10 to be accepted, so a refusal row that adds one word to it pins
        // the refusal on that word.
        const QString all = QStringLiteral("customer online pointUnits coinKey");
        using A = CashKeyAct;
        QTest::newRow("Esc closes, even in the pay-back") << int(Qt::Key_Escape) << "repay" << A::Close << 0 << false;
        QTest::newRow("F1 discount") << int(Qt::Key_F1) << "" << A::Discount << 0 << true;
        QTest::newRow("F1 closed by kind 2") << int(Qt::Key_F1) << "closed2" << A::Refused << 0 << false;
        QTest::newRow("F1 in the pay-back") << int(Qt::Key_F1) << "repay" << A::Refused << 0 << false;
        // closed2 refuses the F1 discount above, yet leaves the cash key itself working.
        QTest::newRow("F2 cash") << int(Qt::Key_F2) << "closed2" << A::Kind << 2 << true;
        QTest::newRow("F2 in the pay-back") << int(Qt::Key_F2) << "repay" << A::Refused << 0 << false;
        QTest::newRow("F3 card") << int(Qt::Key_F3) << "" << A::CardKind << 3 << true;
        // In the pay-back cardOwed opens F3 but not PgUp, which stays refused with the same words
        // further down.
        QTest::newRow("F3 pay-back owing a card amount") << int(Qt::Key_F3) << "repay cardOwed" << A::CardKind << 3 << true;
        QTest::newRow("F3 pay-back owing no card amount") << int(Qt::Key_F3) << "repay" << A::Refused << 0 << false;
        QTest::newRow("F3 closed") << int(Qt::Key_F3) << "cardOwed closed3" << A::Refused << 0 << false;
        QTest::newRow("F4 internal use") << int(Qt::Key_F4) << "" << A::Kind << 4 << true;
        QTest::newRow("F4 closed") << int(Qt::Key_F4) << "closed4" << A::Refused << 0 << false;
        QTest::newRow("F5 credit") << int(Qt::Key_F5) << "" << A::Kind << 5 << true;
        QTest::newRow("F5 in a credit collection") << int(Qt::Key_F5) << "keptChit" << A::Refused << 0 << false;
        QTest::newRow("F5 closed") << int(Qt::Key_F5) << "closed5" << A::Refused << 0 << false;
        QTest::newRow("F6 own vouchers") << int(Qt::Key_F6) << "" << A::Kind << 6 << true;
        QTest::newRow("F6 closed") << int(Qt::Key_F6) << "closed6" << A::Refused << 0 << false;
        QTest::newRow("F7 other vouchers") << int(Qt::Key_F7) << "closed6" << A::Kind << 7 << true;
        QTest::newRow("F7 in the pay-back") << int(Qt::Key_F7) << "repay" << A::Refused << 0 << false;
        QTest::newRow("F8 points") << int(Qt::Key_F8) << all << A::Kind << 8 << true;
        QTest::newRow("F8 without a customer") << int(Qt::Key_F8) << "online pointUnits" << A::Refused << 0 << false;
        QTest::newRow("F8 off line") << int(Qt::Key_F8) << "customer pointUnits" << A::Refused << 0 << false;
        QTest::newRow("F8 without point units") << int(Qt::Key_F8) << "customer online" << A::Refused << 0 << false;
        QTest::newRow("F8 closed") << int(Qt::Key_F8) << all + " closed8" << A::Refused << 0 << false;
        QTest::newRow("F9 change as points, off line too") << int(Qt::Key_F9) << "customer coinKey" << A::CoinPoint << 0 << false;
        QTest::newRow("F9 without the coin key") << int(Qt::Key_F9) << "customer online" << A::Refused << 0 << false;
        QTest::newRow("F9 without a customer") << int(Qt::Key_F9) << "coinKey online" << A::Refused << 0 << false;
        QTest::newRow("F9 in the pay-back") << int(Qt::Key_F9) << "repay " + all << A::Refused << 0 << false;
        QTest::newRow("F10 under 100 from points") << int(Qt::Key_F10) << all << A::DisCoinPoint << 0 << false;
        QTest::newRow("F10 off line") << int(Qt::Key_F10) << "customer coinKey" << A::Refused << 0 << false;
        QTest::newRow("F10 in the pay-back") << int(Qt::Key_F10) << "repay " + all << A::Refused << 0 << false;
        // NotMine, not Refused: the key is left to the input box.
        QTest::newRow("F10 is the minus key of the 84-key keyboard") << int(Qt::Key_F10) << "minus " + all << A::NotMine << 0 << false;
        QTest::newRow("/ cheque") << int(Qt::Key_Slash) << "" << A::Cheque << 0 << true;
        QTest::newRow("/ in the pay-back") << int(Qt::Key_Slash) << "repay" << A::Refused << 0 << false;
        QTest::newRow("M cash receipt, in the pay-back too") << int(Qt::Key_M) << "repay" << A::Money << 0 << true;
        QTest::newRow("PgUp manual card slip") << int(Qt::Key_PageUp) << "" << A::Kind << 100 << true;
        // The slip's kind is 100, but it is the card's entry, closed[3], that shuts it.
        QTest::newRow("PgUp closed with the card") << int(Qt::Key_PageUp) << "closed3" << A::Refused << 0 << false;
        QTest::newRow("PgUp in the pay-back") << int(Qt::Key_PageUp) << "repay cardOwed" << A::Refused << 0 << false;
        QTest::newRow("a digit goes to the box") << int(Qt::Key_5) << all << A::NotMine << 0 << false;
        QTest::newRow("Enter goes to the box") << int(Qt::Key_Return) << all << A::NotMine << 0 << false;
        QTest::newRow("F11 goes to the box") << int(Qt::Key_F11) << all << A::NotMine << 0 << false;
    }
    void verdicts()
    {
        QFETCH(int, key);
        QFETCH(QString, facts);
        QFETCH(CashKeyAct, act);
        QFETCH(int, kind);
        QFETCH(bool, smallCheck);
        // The fetched QString hides the function of the same name, so the call needs the leading
        // ::.
        const CashKeyVerdict v = geCashKeyVerdict(key, ::facts(facts));
        // QCOMPARE wants one type on both sides, and a mismatch leaves the function, so the later
        // parts of that row go unchecked.
        QCOMPARE(int(v.act), int(act));
        QCOMPARE(int(v.kind), kind);
        QCOMPARE(v.unlessSmallAmount, smallCheck);
    }
};

// Runs on a QCoreApplication, so no display is needed; the key codes are plain enum values.
QTEST_GUILESS_MAIN(TestCashKeyRules)
#include "tst_cash_key_rules.moc"

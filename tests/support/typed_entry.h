#pragma once
// What a cashier throws at an amount, quantity, price or count box: letters, 25 digits, a barcode, a lone
// minus, "12.5", "1e5" and pasted text. Each window test lists, per box, what the box shows and keeps for
// each of them and whether the cashier is told the number is out of range.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "test_support.h"

namespace vktest {

struct TypedInput {
    const char *name;
    const char *keys;
    const char *pasted;
};
inline const TypedInput kTypedInputs[] = {
    {"letters", "abc", ""},
    {"25 digits", "1234567890123456789012345", ""},
    {"barcode", "8801117750408", ""},
    {"minus", "-", ""},
    {"12.5", "12.5", ""},
    {"1e5", "1e5", ""},
    {"pasted", "", "12ab34"},
};
constexpr int kTypedInputCount = int(std::size(kTypedInputs));

// Adds one data row per input for `box`: columns box, keys, pasted, shown, value, refused (add them first
// with addTypedColumns). `shown`, `value` and `refused` follow the order of kTypedInputs.
inline void addTypedColumns()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("refused");
}
inline void addTypedRows(const QString &box, const QStringList &shown, const QStringList &value, const QList<bool> &refused)
{
    for (int i = 0; i < kTypedInputCount; ++i)
        QTest::newRow(qPrintable(box + u' ' + QLatin1String(kTypedInputs[i].name)))
            << box << QString::fromLatin1(kTypedInputs[i].keys) << QString::fromLatin1(kTypedInputs[i].pasted) << shown.value(i)
            << value.value(i) << refused.value(i);
}

// The rows of an amount box shown "###,###,###" (nine digits, the point no character of it; with `sign` a
// leading minus stays): a number called out of range leaves the box empty, the rest of the read dropped with it.
inline void addAmountBoxRows(const QString &box, bool sign)
{
    addTypedRows(box, {"", "", "", sign ? "-" : "", "125", "15", "1,234"}, {"0", "0", "0", "0", "125", "15", "1234"},
                 {false, true, true, false, false, false, false});
}

// The scanner's read interval and the technician's counter box, which both settings windows hold: the
// interval a whole number of milliseconds, the counter as typed; nothing is refused.
inline void addIntervalAndCounterRows()
{
    const QList<bool> quiet(kTypedInputCount, false);
    addTypedRows(QStringLiteral("txtInterVal"), {"abc", "50", "50", "-", "12.5", "50", "12ab34"}, {"0", "50", "50", "0", "12", "50", "12"}, quiet);
    addTypedRows(QStringLiteral("txtCDCount"), {"abc", "1234567890123456789012345", "8801117750408", "-", "12.5", "1e5", "12ab34"},
                 {"0", "0", "8801117750408", "0", "12.5", "100000", "12"}, quiet);
}

// Types the row's keys into the box (its whole text selected first, as the focus leaves it) or pastes.
inline void enterInto(QLineEdit *box, const QString &keys, const QString &pasted)
{
    box->setFocus();
    box->selectAll();
    if (!keys.isEmpty()) QTest::keyClicks(box, keys);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        QTest::keySequence(box, QKeySequence::Paste);
    }
}

// Whether the range message was shown, and only that message among the boxes recorded.
inline bool toldOutOfRange(const MsgBoxCapture &boxes)
{
    bool told = false;
    for (const MsgBoxRecord &b : boxes.boxes) {
        if (b.text != QStringLiteral("입력된 숫자가 범위를 넘었습니다.") || b.title != QStringLiteral("입력오류")) return false;
        told = true;
    }
    return told;
}
// The same for the prompts a fixture's own message hook recorded.
inline bool toldOutOfRange(const QStringList &prompts)
{
    for (const QString &p : prompts)
        if (p != QStringLiteral("입력된 숫자가 범위를 넘었습니다.")) return false;
    return !prompts.isEmpty();
}

} // namespace vktest

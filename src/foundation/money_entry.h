#pragma once
// What an amount, quantity, price or count box takes when the cashier types into it: which characters,
// whether a sign, what the decimal point means and how large the value may grow. Every such box and the
// sale grid's number cells read their text through here, so an over-long or foreign text never turns into
// a value other than the one on screen.
#include <optional>

#include <QString>

#include "foundation/currency.h"

class QLineEdit;

struct MoneyEntryRule {
    enum class Point {
        Refused,     // the point is no character of the box: dropped like a letter
        EndsAmount,  // the point ends the amount: "12.5" counts 12
        RoundsEven,  // rounded to a whole number, halves to the even one: "2.5" counts 2, "3.5" counts 4
    };
    Currency min;     // smallest value; below 0 the box takes a leading "-"
    Currency max;     // largest value
    Point point = Point::Refused;
    bool grouped = false;  // the box shows thousands separators: "," in its text is layout, not typing
    // The box's amount goes into a request or a store: a text called out of range is emptied, never kept, and
    // the rest of that read is dropped with it, the Enter that ends it too (a scanner's code and its Enter
    // never store what the box refused).
    bool emptiedWhenRefused = false;
};

// The rules of the program's boxes.
namespace moneyentry {
// Settlement and collection payment boxes: a text of 14 characters or more (sign and separators counted)
// is out of range, so at most 9,999,999,999 and at least -999,999,999; a box called out of range is emptied.
MoneyEntryRule payBox();
// Sale grid cells, by the grid's own limits.
MoneyEntryRule gridQuantity();  // -9,999 .. 9,999
MoneyEntryRule gridPrice();     // -99,999,999 .. 99,999,999
MoneyEntryRule gridAmount();    // -9,999,999,999,999 .. 9,999,999,999,999
// An amount box shown with "###,###,###": nine digits, signed or not, emptied when called out of range.
MoneyEntryRule groupedNine(bool sign);
// The amount box of a card, cash-receipt or cheque window: nine digits as above.
MoneyEntryRule requestAmount(bool sign);
// A goods price box: a price the sale grid can sell (its price cell's bound), signed, shown with thousands
// separators, its point ending the amount; emptied when called out of range.
MoneyEntryRule priceBox();
// A money box of new goods, "###,###,###" in ten characters: eight digits, no sign, no point; emptied when
// called out of range.
MoneyEntryRule groupedEight();
// The opening float: nine digits, signed, whose point ends the amount; emptied when called out of range.
MoneyEntryRule floatBox();
// A count box of four characters whose point rounds (the drawer counter); emptied when called out of range.
MoneyEntryRule countBox();
// A whole number box (a date part, a chit or customer number) of at most `digits` digits, signed, whose
// point rounds to the whole number.
MoneyEntryRule wholeNumber(int digits);
// A code number (a partner's number) of at most `digits` digits: digits only, no sign, no point.
MoneyEntryRule codeNumber(int digits);
} // namespace moneyentry

// A typed text read under a rule.
struct MoneyEntryRead {
    bool taken = false;  // false: the text goes beyond the rule's bound
    QString kept;        // the text with every character the rule does not take dropped ("," kept when grouped)
    Currency value;      // what the kept text counts; 0 for an empty text, a lone "-" or a lone point
};
MoneyEntryRead gReadMoneyEntry(const MoneyEntryRule &rule, const QString &text);
// A box whose window reads the number its text begins with, as gcVal reads any value ("12ab" counts 12, "1e5"
// 100,000), and takes a number beyond its bound silently as none (a chit, a code or a range box): the read,
// not taken when the number lies outside the rule's bound or past the money range. Only the rule's bound
// counts; `kept` is the text as given.
MoneyEntryRead gReadLeadingEntry(const MoneyEntryRule &rule, const QString &text);
// A settings box's 16-bit whole number: the number its text begins with, rounded half to even; nullopt when
// it does not fit.
std::optional<qint16> giLeadingInteger(const QString &text);

// The box's message when a typed number goes beyond its bound.
void ShowMoneyEntryRefused();

// A typed amount this much or more beyond what it is known to be meant for (the sale's total, what a partner
// owes; nothing for a receipt without a sale) may be a number read into the wrong box: a barcode, a phone or an
// approval number. Whatever box holds it, it is paid out, stored or sent to a host only when the cashier says
// it is right.
bool gbAmountBeyondMeant(Currency amount, Currency meant);
// The question for such an amount: `what` says what it would do, `fix` what the cashier corrects on 아니오.
// 아니오 is the default; true on 예.
bool gbAmountConfirmed(const QString &what, const QString &fix, const QString &title);

// Binds a text box to a rule: a key or a paste that would take its value beyond the bound leaves the text as
// it was (or empties it, emptiedWhenRefused) and shows the message; characters the rule does not take are
// dropped silently. The box's own
// change handling still formats what it is given. `form`, the window's key handling already installed on
// the box, is put back in front, so keys the window takes or discards never reach the rule. Returns the box.
QLineEdit *gAttachMoneyEntry(QLineEdit *box, const MoneyEntryRule &rule, QObject *form = nullptr);
// For the program's own additions to a bound box (the quick-zero keys): sets `text` when the rule takes
// it; otherwise leaves the box (or empties it, as a key would), shows the message and returns false. A box
// without a rule takes any text.
bool gbOfferMoneyEntry(QLineEdit *box, const QString &text);
// The rule bound to a box; nullptr when none.
const MoneyEntryRule *gMoneyEntryRuleOf(const QLineEdit *box);
// What the box's text counts under its rule (0 beyond the bound); a box without a rule counts nothing.
Currency gcMoneyEntryValue(const QLineEdit *box);

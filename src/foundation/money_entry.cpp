#include "foundation/money_entry.h"

#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "foundation/message_box.h"
#include "foundation/values.h"

namespace moneyentry {
namespace {
MoneyEntryRule make(qint64 min, qint64 max, MoneyEntryRule::Point point, bool grouped, bool emptied = false)
{
    MoneyEntryRule r;
    r.min = Currency(min);
    r.max = Currency(max);
    r.point = point;
    r.grouped = grouped;
    r.emptiedWhenRefused = emptied;
    return r;
}
using P = MoneyEntryRule::Point;
} // namespace

MoneyEntryRule payBox()
{
    MoneyEntryRule r = make(-999'999'999LL, 9'999'999'999LL, P::EndsAmount, true);
    r.emptiedWhenRefused = true;
    return r;
}
MoneyEntryRule gridQuantity() { return make(-9'999, 9'999, P::Refused, false); }
MoneyEntryRule gridPrice() { return make(-99'999'999, 99'999'999, P::Refused, false); }
MoneyEntryRule gridAmount() { return make(-9'999'999'999'999LL, 9'999'999'999'999LL, P::Refused, false); }
// An amount, price or count box keeps nothing of a number it refused: what stays would be part of another
// number (the first digits of a barcode) that the box then stores as if it were meant.
MoneyEntryRule groupedNine(bool sign) { return make(sign ? -999'999'999 : 0, 999'999'999, P::Refused, true, true); }
MoneyEntryRule requestAmount(bool sign) { return groupedNine(sign); }
MoneyEntryRule priceBox() { return make(-99'999'999, 99'999'999, P::EndsAmount, true, true); }
MoneyEntryRule groupedEight() { return make(0, 99'999'999, P::Refused, true, true); }
MoneyEntryRule floatBox() { return make(-999'999'999, 999'999'999, P::EndsAmount, true, true); }
MoneyEntryRule countBox() { return make(-999, 9'999, P::RoundsEven, false, true); }
MoneyEntryRule wholeNumber(int digits)
{
    qint64 max = 0;
    for (int i = 0; i < qBound(1, digits, 15); ++i) max = max * 10 + 9;
    return make(-max, max, P::RoundsEven, false);
}
MoneyEntryRule codeNumber(int digits)
{
    qint64 max = 0;
    for (int i = 0; i < qBound(1, digits, 15); ++i) max = max * 10 + 9;
    return make(0, max, P::Refused, false);
}
} // namespace moneyentry

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The characters of `text` the rule takes, left to right; what is dropped depends only on what came before,
// so the kept text of a prefix is a prefix of the kept text.
QString keptOf(const MoneyEntryRule &rule, const QString &text)
{
    const bool sign = rule.min < Currency();
    QString kept;
    bool number = false, point = false;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            kept += c;
            number = true;
        } else if (c == u'-' && sign && !number && !point && !kept.contains(u'-')) {
            kept += c;
        } else if (c == u',' && rule.grouped && !point) {
            kept += c;
        } else if (c == u'.' && rule.point != MoneyEntryRule::Point::Refused && !point) {
            kept += c;
            point = true;
        }
    }
    return kept;
}

} // namespace

MoneyEntryRead gReadMoneyEntry(const MoneyEntryRule &rule, const QString &text)
{
    MoneyEntryRead r;
    r.kept = keptOf(rule, text);
    QString whole, frac;
    bool neg = false, point = false;
    for (QChar c : r.kept) {
        if (c == u'-') neg = true;
        else if (c == u'.') point = true;
        else if (isAsciiDigit(c)) (point ? frac : whole) += c;
    }
    while (whole.size() > 1 && whole.front() == u'0') whole.remove(0, 1);
    // Fifteen digits are beyond every bound the boxes have and still inside the money range.
    if (whole.size() > 15) return r;
    Currency v = Currency::fromText(whole.isEmpty() ? QStringLiteral("0") : whole);
    if (rule.point == MoneyEntryRule::Point::RoundsEven && !frac.isEmpty()) {
        const QChar first = frac.front();
        bool up = first > u'5';
        if (first == u'5') {
            bool beyondHalf = false;
            for (qsizetype i = 1; i < frac.size(); ++i) beyondHalf = beyondHalf || frac[i] != u'0';
            up = beyondHalf || (v.wholeTrunc() % 2 != 0);
        }
        if (up) v += Currency(1);
    }
    if (neg) v = -v;
    if (v < rule.min || v > rule.max) return r;
    r.taken = true;
    r.value = v;
    return r;
}

MoneyEntryRead gReadLeadingEntry(const MoneyEntryRule &rule, const QString &text)
{
    MoneyEntryRead r;
    r.kept = text;
    Currency v;
    try {
        v = gcVal(text);
    } catch (const CurrencyOverflow &) {
        return r;
    }
    if (v < rule.min || v > rule.max) return r;
    r.taken = true;
    r.value = v;
    return r;
}

std::optional<qint16> giLeadingInteger(const QString &text)
{
    const MoneyEntryRead r = gReadLeadingEntry(moneyentry::wholeNumber(5), text);
    if (!r.taken) return std::nullopt;
    const qint64 v = r.value.toInt64();
    if (v < -32768 || v > 32767) return std::nullopt;
    return qint16(v);
}

void ShowMoneyEntryRefused()
{
    MsgBox(QStringLiteral("입력된 숫자가 범위를 넘었습니다."), vbInformation, QStringLiteral("입력오류"));
}

bool gbAmountBeyondMeant(Currency amount, Currency meant)
{
    static const Currency kBeyond(100000);
    return amount.abs() - meant.abs() >= kBeyond;
}

bool gbAmountConfirmed(const QString &what, const QString &fix, const QString &title)
{
    return MsgBox(what + QStringLiteral("\r\n금액이 맞습니까? 잘못 들어간 숫자(바코드 등)이면 '아니오'를 누르고 ") + fix + u'.',
                  vbYesNo + vbQuestion + vbDefaultButton2, title)
        == vbYes;
}

namespace {

// Drops what the rule does not take, and refuses a text beyond its bound, whatever way the text arrives.
class MoneyEntryValidator : public QValidator {
public:
    MoneyEntryValidator(const MoneyEntryRule &rule, QObject *parent) : QValidator(parent), m_rule(rule) {}
    State validate(QString &input, int &pos) const override
    {
        const MoneyEntryRead r = gReadMoneyEntry(m_rule, input);
        if (!r.taken) return Invalid;
        if (r.kept != input) {
            pos = int(keptOf(m_rule, input.left(pos)).size());
            input = r.kept;
        }
        return Acceptable;
    }

private:
    MoneyEntryRule m_rule;
};

// Sees a key or a paste before the box and tells the cashier when it is refused for its size.
class MoneyEntryGuard : public QObject {
public:
    MoneyEntryGuard(QLineEdit *box, const MoneyEntryRule &rule) : QObject(box), rule(rule), m_box(box)
    {
        setObjectName(QStringLiteral("moneyEntry"));
    }
    const MoneyEntryRule rule;
    // The read that went beyond the bound has ended; true when one was being dropped.
    bool endRead() { return std::exchange(m_dropping, false); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress || m_box->isReadOnly()) return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        QString typed;
        if (ke->matches(QKeySequence::Paste)) {
            typed = QApplication::clipboard() ? QApplication::clipboard()->text() : QString();
        } else if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            typed = ke->text();
            if (typed.isEmpty() || !typed.front().isPrint()) return false;
            // The rest of a read that went beyond the bound goes with it.
            if (m_dropping) return true;
        } else {
            return false;
        }
        QString now = m_box->text();
        int at = m_box->cursorPosition();
        if (m_box->hasSelectedText()) {
            at = m_box->selectionStart();
            now.remove(at, m_box->selectedText().size());
        }
        const QString candidate = now.left(at) + typed + now.mid(at);
        // Nothing the rule takes (a letter, a second point): the box drops it without a word.
        if (keptOf(rule, candidate) == keptOf(rule, m_box->text())) return false;
        if (gReadMoneyEntry(rule, candidate).taken) return false;
        if (rule.emptiedWhenRefused) {
            m_box->clear();
            m_dropping = true;
        }
        ShowMoneyEntryRefused();
        return true;
    }

private:
    QLineEdit *m_box;
    bool m_dropping = false;
};

// In front of the window's own key handling: a read ends when the box is given back (the message closed, the
// cashier came back to it) or with any key that types no character (Enter, a function key, Backspace, a paste),
// whoever takes that key. An Enter that ends a dropped read is the read's own (a scanner's code ends with it):
// it goes with the read, and only the cashier's next Enter confirms the box.
class MoneyEntryReadEnd : public QObject {
public:
    explicit MoneyEntryReadEnd(MoneyEntryGuard *guard) : QObject(guard), m_guard(guard) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) m_guard->endRead();
        if (event->type() != QEvent::KeyPress) return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool types = !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                           && !ke->text().isEmpty() && ke->text().front().isPrint();
        if (types) return false;
        const bool dropped = m_guard->endRead();
        return dropped && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter);
    }

private:
    MoneyEntryGuard *m_guard;
};

} // namespace

QLineEdit *gAttachMoneyEntry(QLineEdit *box, const MoneyEntryRule &rule, QObject *form)
{
    if (!box) return box;
    if (auto *old = box->findChild<MoneyEntryGuard *>(QStringLiteral("moneyEntry"), Qt::FindDirectChildrenOnly)) {
        box->removeEventFilter(old);
        delete old;
    }
    auto *guard = new MoneyEntryGuard(box, rule);
    box->installEventFilter(guard);
    // The filter installed last sees a key first.
    if (form) box->installEventFilter(form);
    if (rule.emptiedWhenRefused) box->installEventFilter(new MoneyEntryReadEnd(guard));
    box->setValidator(new MoneyEntryValidator(rule, box));
    // A till has no use for the edit menu or dragged text; both would bypass the keys' check.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setAcceptDrops(false);
    return box;
}

const MoneyEntryRule *gMoneyEntryRuleOf(const QLineEdit *box)
{
    if (!box) return nullptr;
    const auto *guard = box->findChild<MoneyEntryGuard *>(QStringLiteral("moneyEntry"), Qt::FindDirectChildrenOnly);
    return guard ? &guard->rule : nullptr;
}

Currency gcMoneyEntryValue(const QLineEdit *box)
{
    const MoneyEntryRule *rule = gMoneyEntryRuleOf(box);
    return rule ? gReadMoneyEntry(*rule, box->text()).value : Currency();
}

bool gbOfferMoneyEntry(QLineEdit *box, const QString &text)
{
    if (!box) return false;
    if (const MoneyEntryRule *rule = gMoneyEntryRuleOf(box); rule && !gReadMoneyEntry(*rule, text).taken) {
        if (rule->emptiedWhenRefused) box->clear();
        ShowMoneyEntryRefused();
        return false;
    }
    box->setText(text);
    return true;
}

/*
 * Rewrites the box's text into its amount format at every change, whether it came from typing,
 * setText or setValue. formatted() holds the whole rule and touches no state; the handler set up
 * in the constructor applies it. value() goes the other way and reads the amount back out of the
 * formatted text.
 */
#include "closing/amount_box.h"

#include "foundation/money_entry.h"
#include "foundation/values.h"

namespace {
MoneyEntryRule entryRule(AmountBox::Rule rule)
{
    return rule == AmountBox::Rule::Float ? moneyentry::floatBox() : moneyentry::groupedNine(true);
}
} // namespace

AmountBox::AmountBox(QWidget *parent, Rule rule, bool display) : QLineEdit(parent), m_rule(rule)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(display);
    if (display) setFocusPolicy(Qt::NoFocus);
    else if (rule != Rule::Closing) gAttachMoneyEntry(this, entryRule(rule));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (m_rewriting) return;
        const QString f = formatted(t, m_rule);
        if (f == t) return;
        // setText emits textChanged again before it returns; the flag makes that nested call leave
        // at once.
        m_rewriting = true;
        setText(f);
        setCursorPosition(int(f.size()));
        m_rewriting = false;
    });
}

void AmountBox::attachEntry(QObject *form)
{
    if (!isReadOnly() && m_rule != Rule::Closing) gAttachMoneyEntry(this, entryRule(m_rule), form);
}

Currency AmountBox::value() const
{
    if (m_rule == Rule::Float) return gcTextToGum(text());
    return gcVal(QString(text()).remove(u','));
}

QString AmountBox::formatted(const QString &text, Rule rule)
{
    switch (rule) {
    // Old separators are removed before reading: "1,2345", after a 5 was typed behind 1,234, is
    // read as 12345 and shown as 12,345.
    case Rule::Closing: return gsGumText(gcVal(QString(text).remove(u',')), 0);
    case Rule::Float: {
        // The point ends the amount; what follows it stays on show as typed until the float is confirmed,
        // so a further digit never lands in the whole part. A lone minus waits for its digits.
        const MoneyEntryRead r = gReadMoneyEntry(moneyentry::floatBox(), text);
        const QString kept = QString(r.kept).remove(u',');
        if (kept == QLatin1String("-")) return kept;
        const qsizetype point = kept.indexOf(u'.');
        if (point < 0) return gsGumText(r.value, 0);
        // Only the part before the point is grouped: 12345.6 is shown as 12,345.6.
        const QString whole = kept.left(point);
        return (whole == QLatin1String("-") ? whole : gsGumText(gcTextToGum(whole), 0)) + kept.mid(point);
    }
    case Rule::Deposit: {
        QString kept;
        for (QChar c : text)
            if (c.isDigit() || c == u'-') kept += c;
        Currency v;
        // Kept characters that do not parse as an amount are shown ungrouped rather than replaced
        // by a number.
        if (!Currency::parse(kept, v)) return kept;
        return gsGumText(v, 1);
    }
    }
    return text;
}

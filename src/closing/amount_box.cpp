#include "closing/amount_box.h"

#include "foundation/values.h"

AmountBox::AmountBox(QWidget *parent, Rule rule, bool display) : QLineEdit(parent), m_rule(rule)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setReadOnly(display);
    if (display) setFocusPolicy(Qt::NoFocus);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (m_rewriting) return;
        const QString f = formatted(t, m_rule);
        if (f == t) return;
        m_rewriting = true;
        setText(f);
        setCursorPosition(int(f.size()));
        m_rewriting = false;
    });
}

Currency AmountBox::value() const { return gcVal(QString(text()).remove(u',')); }

QString AmountBox::formatted(const QString &text, Rule rule)
{
    switch (rule) {
    case Rule::Closing: return gsGumText(gcVal(QString(text).remove(u',')), 0);
    case Rule::Float: return gsGumText(gcTextToGum(text), 0);
    case Rule::Deposit: {
        QString kept;
        for (QChar c : text)
            if (c.isDigit() || c == u'-') kept += c;
        Currency v;
        if (!Currency::parse(kept, v)) return kept;
        return gsGumText(v, 1);
    }
    }
    return text;
}

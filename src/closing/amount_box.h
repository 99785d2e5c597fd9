#pragma once
// A display box of an amount: right-aligned, never typed into, and rewriting its own text on every change
// as whole won with thousands separators ("0" for zero, or "" with the blank rule of the deposit screen).
#include <QLineEdit>

#include "foundation/currency.h"

class AmountBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Rule {
        Closing,  // the closing screen: gsGumText with the blank flag 0
        Deposit,  // the deposit screen: digits and "-" kept, "###,###,###", zero shown empty
        Float,    // the float entry: whole won of the text, "0" for zero or nothing; a typed point and what
                  // follows it stay on show, uncounted
    };
    explicit AmountBox(QWidget *parent = nullptr, Rule rule = Rule::Closing, bool display = true);
    // The box's value: its text without separators, read as money (the float entry: its whole won).
    Currency value() const;
    void setValue(Currency v) { setText(v.toString()); }
    // A typing box: its rule again, behind the window's key handling installed since (a scanner's Enter that
    // ends a refused read never reaches the window).
    void attachEntry(QObject *form);
    // The rewrite rule alone, for a text (the box applies it on every change).
    static QString formatted(const QString &text, Rule rule);

private:
    Rule m_rule;
    bool m_rewriting = false;
};

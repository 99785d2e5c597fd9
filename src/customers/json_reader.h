#pragma once
// Reading the loyalty service's JSON replies into a tree that the callers walk with Count and Item.
// Lenient where the service's replies need it (comments, parentheses, apostrophes, unquoted keys, missing
// commas, text after the top value, a cut-off end); numbers are kept as exact decimal text.
#include <QString>
#include <optional>
#include <vector>

struct JsonValue {
    enum class Kind { Empty, Null, Boolean, Decimal, Text, Object, Array };
    Kind kind = Kind::Empty;
    bool boolean = false;
    QString text;                   // a string, or a number as plain decimal text ("1500", "-2.5")
    std::vector<QString> keys;      // object members in text order
    std::vector<JsonValue> values;  // object member values, or array elements

    bool isObject() const { return kind == Kind::Object; }
    bool isArray() const { return kind == Kind::Array; }
    // Members of an object, elements of an array; 0 for anything else.
    int Count() const;
    // The i-th element of an array, from 1; an empty value when there is none.
    const JsonValue &Item(int index) const;
    // The member of an object by its exact key; an empty value when the object lacks it.
    const JsonValue &Item(const QString &key) const;
    // The value as the callers read it into text: strings and numbers as held, "True"/"False", else "".
    QString toText() const;
};

// The top object or array of the text; nothing when the text does not start with "{" or "[".
std::optional<JsonValue> JsonParse(const QString &text);

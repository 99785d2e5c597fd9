// The loyalty replies' JSON reader: the lenient and the narrow readings, as one table.
#include <QtTest>

#include "customers/json_reader.h"

namespace {

// A compact picture of a parsed tree: {k=v,...} [v,...] "text" 12.5 T/F null ~ (empty); none for no object.
QString dump(const JsonValue &v)
{
    switch (v.kind) {
    case JsonValue::Kind::Empty: return QStringLiteral("~");
    case JsonValue::Kind::Null: return QStringLiteral("null");
    case JsonValue::Kind::Boolean: return v.boolean ? QStringLiteral("T") : QStringLiteral("F");
    // The number prints as the text the reader stored, so the rows also fix its normal form: 1.5e3
    // must come out as 1500.
    case JsonValue::Kind::Decimal: return v.text;
    case JsonValue::Kind::Text: return u'"' + v.text + u'"';
    // Keys and values are two lists matched by index, and pairs print in stored order, so an
    // expected tree fixes the order as well.
    case JsonValue::Kind::Object: {
        QStringList parts;
        for (size_t i = 0; i < v.keys.size(); ++i) parts << v.keys[i] + u'=' + dump(v.values[i]);
        return u'{' + parts.join(u',') + u'}';
    }
    case JsonValue::Kind::Array: {
        QStringList parts;
        for (const JsonValue &e : v.values) parts << dump(e);
        return u'[' + parts.join(u',') + u']';
    }
    }
    return {};
}

QString dump(const std::optional<JsonValue> &v) { return v ? dump(*v) : QStringLiteral("none"); }

} // namespace

class TestJsonReader : public QObject {
    Q_OBJECT
private slots:
    void readings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tree");
        QTest::newRow("service record") << R"([{"personcode":"12","usingpoint":1500}])" << R"([{personcode="12",usingpoint=1500}])";
        QTest::newRow("empty text") << "" << "none";
        QTest::newRow("web error page") << "<html><body>500</body></html>" << "none";
        QTest::newRow("lone string") << R"("x")" << "none";
        QTest::newRow("lone number") << "12" << "none";
        QTest::newRow("lone literal") << "true" << "none";
        QTest::newRow("parentheses and trailing text") << "({\"a\":1}) garbage" << "{a=1}";
        QTest::newRow("comments") << "/* c */ [1, // two\n 2]" << "[1,2]";
        QTest::newRow("blanks between elements") << "[1 2 3]" << "[1,2,3]";
        QTest::newRow("apostrophes and unquoted key") << "{'a':'x' b:2}" << R"({a="x",b=2})";
        QTest::newRow("comma before first element") << "[,1]" << "[1]";
        // The blank is dropped from "a b", so the key becomes ab; the second ab is then a
        // duplicate, and reading ends with the first value, 1.
        QTest::newRow("blank inside key joins, duplicate stops") << R"({"a b":1,"ab":2})" << "{ab=1}";
        QTest::newRow("duplicate key keeps the first") << R"({"a":1,"a":2})" << "{a=1}";
        QTest::newRow("escapes") << R"(["x\u00e9\n","\q"])" << QStringLiteral("[\"x\u00e9\n\",\"q\"]");
        // A number that runs into the end of the text is not kept: the 2 gives way to an empty
        // element, shown as ~.
        QTest::newRow("cut-off array") << "[1,2" << "[1,~]";
        QTest::newRow("colon and no value") << R"({"a":})" << "{}";
        QTest::newRow("missing colon") << R"({"a" 1})" << "{a=1}";
        // The failed literal leaves a with an empty value and its letters unread, so nul} is taken
        // as the next key, again with an empty value.
        QTest::newRow("cut-off null") << R"({"a":nul})" << "{a=~,nul}=~}";
        QTest::newRow("literals") << "[true,false,null]" << "[T,F,null]";
        QTest::newRow("exponent and sign") << "[1.5e3,-2.50,+0.125,-0]" << "[1500,-2.5,0.125,0]";
        QTest::newRow("malformed number stops") << "[1,1.2.3,4]" << "[1]";
        QTest::newRow("number out of range stops") << "[1,79228162514264337593543950336,2]" << "[1]";
        QTest::newRow("largest decimal") << "[79228162514264337593543950335]" << "[79228162514264337593543950335]";
        QTest::newRow("failed literal in array stops") << "[1,tru,2]" << "[1]";
        // A word that starts with t but is not true gives false and stays in the text; the next
        // key then runs on to the colon as tx,b and takes the value 1.
        QTest::newRow("failed literal in object reads on") << R"({"a":tx,"b":1})" << "{a=F,tx,b=1}";
        // The record without a value fails as an element and ends the array: the record before it
        // stays, and the one with c is lost.
        QTest::newRow("nested failure stops the enclosing") << R"([{"a":1},{"b":},{"c":3}])" << "[{a=1}]";
        QTest::newRow("unterminated string") << "[\"abc" << "[\"abc\"]";
        QTest::newRow("key keeps backslash") << R"({"a\b":1})" << R"({a\b=1})";
    }
    void readings()
    {
        QFETCH(QString, text);
        QFETCH(QString, tree);
        QCOMPARE(dump(JsonParse(text)), tree);
    }

    void walkingRecords()
    {
        const auto r = JsonParse(R"([{"personcode":"12","usingpoint":1500},{"personcode":"34"}])");
        QVERIFY(r && r->isArray());
        QCOMPARE(r->Count(), 2);
        QCOMPARE(r->Item(1).Item(QStringLiteral("personcode")).toText(), QStringLiteral("12"));
        QCOMPARE(r->Item(1).Item(QStringLiteral("usingpoint")).toText(), QStringLiteral("1500"));
        // Field names are matched exactly; a missing field or record reads as empty.
        QCOMPARE(r->Item(1).Item(QStringLiteral("PersonCode")).kind, JsonValue::Kind::Empty);
        // Items are numbered from 1, so this is the second record; Item(3) below lies past the end
        // and still answers, with a count of 0.
        QCOMPARE(r->Item(2).Item(QStringLiteral("usingpoint")).toText(), QString());
        QCOMPARE(r->Item(3).Count(), 0);
    }

    void deepNestingStops()
    {
        const QString deep = QString(200, u'[') + QString(200, u']');
        const auto r = JsonParse(deep);
        QVERIFY(r);
        int depth = 0;
        // The walk goes down while an array holds exactly one element. The innermost array of a
        // full reading is empty and ends it, so 64 levels would count as 63 steps.
        for (const JsonValue *v = &*r; v->isArray() && v->Count() == 1; v = &v->Item(1)) ++depth;
        QVERIFY(depth < 70);
        // Nesting of 64 must still be read whole, so a change of the limit has to stay between
        // this check and the one above.
        QCOMPARE(dump(JsonParse(QString(64, u'[') + QString(64, u']'))).count(u'['), 64);
    }

    void longStringWhole()
    {
        const QString body(20000, u'x');
        const auto r = JsonParse(QStringLiteral("[\"") + body + QStringLiteral("\"]"));
        QVERIFY(r);
        QCOMPARE(r->Item(1).toText(), body);
    }
};

// The reader works on text alone, so no application object is created.
QTEST_APPLESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"

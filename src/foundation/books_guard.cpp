/*
 * Decides which statements may write the sales, ledger, closing and customer-total tables, and
 * builds what enforces it on two databases. One list of name patterns gives each guarded table a
 * rights bit, and a door is a set of such bits. For PostgreSQL the code only returns SQL text:
 * session sequences hold the open rights, triggers compare them with the table's bit, and
 * functions run with their owner's rights make and drop tables for the login. On SQLite an object
 * attached to the connection judges statements while they are prepared, helped by two triggers on
 * customer rows.
 */
#include "foundation/books_guard.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>

namespace BooksGuard {

namespace {

const QString kCustomers = QStringLiteral("CstCode");
// The columns that make a customer row part of the books. The row checks of both databases and the
// SQLite authorizer read this list, but the UPDATE OF trigger in triggerStatements spells the
// columns out, so a change here has to be made there too.
const char *const kCustomerTotals[] = {"CcdJumsu", "CcdKemra", "CcdTjumsu", "CcdTkemra"};

bool isCustomerTotal(QStringView column)
{
    for (const char *c : kCustomerTotals)
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Each kind of books table by its name, in lower case; one pattern serves this program and the server's trigger.
struct TableKind {
    // A rights bit, compared with the open rights by a bitwise and; the SQL texts carry it as a
    // plain number.
    quint32 kind;
    // Read by both QRegularExpression and PostgreSQL's ~ operator, so it has to keep to syntax the
    // two share. It is pasted between single quotes, and anyBooksTable cuts off its first and last
    // character, so it must begin with ^, end with $ and hold no quote.
    const char *pattern;
};
// The anchors keep similar names apart: panchit2401 is Sales, panchitt2401 is TerminalCopies, and
// panchit24 is neither. The partner ledger counts only with its four digits.
const TableKind kTableKinds[] = {
    {Sales, "^pan(chit|gods|list|card|money)([0-9]{4})?$"},
    {TerminalCopies, "^pan(chit|gods|list|card|money)t([0-9]{4})?$"},
    {Returns, "^pan(return|retgods)$"},
    {CustomerLedger, "^cstwnjg(t[0-9]{4})?$"},
    {PartnerLedger, "^trsmast[0-9]{4}$"},
    {ClosingSummary, "^temdata$"},
    {CustomerTotals, "^cstcode$"},
    {Float, "^initgum(log)?$"},
    {SavedClosings, "^tem(chit|detail|initgum)$"},
};

// Compiled on the first call and kept, because the authorizer asks tableOf again and again while
// statements are prepared.
const QList<std::pair<quint32, QRegularExpression>> &tableKinds()
{
    static const auto kinds = [] {
        QList<std::pair<quint32, QRegularExpression>> out;
        for (const TableKind &k : kTableKinds) out.append({k.kind, QRegularExpression(QLatin1String(k.pattern))});
        return out;
    }();
    return kinds;
}

// The search path of the functions the triggers run, as format() writes it with the schema they live in.
const char kPgSearchPath[] = "pg_catalog, %I, pg_temp";

const QString kRefusal = QStringLiteral("books guard: %1 of %2 outside the books' door");

// The trigger that refuses a customer row holding points or purchases written outside the door, on SQLite.
QString sqliteRowTrigger(const char *suffix, const char *when, const char *row)
{
    QStringList holds;
    // A null total counts as zero. The cast makes totals stored as text compare as numbers: '0.00'
    // becomes 0.0 and holds nothing, while SQLite would find the bare text unequal to 0.
    for (const char *c : kCustomerTotals) holds << QStringLiteral("CAST(coalesce(%1.%2, 0) AS REAL) <> 0").arg(QLatin1String(row), QLatin1String(c));
    // The trigger asks the door function when it fires, so the rights open at that moment decide.
    // The refusal stands inside a quoted SQL literal, which is why its apostrophe is doubled.
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_%2 BEFORE %3 ON CstCode WHEN (%4) AND (%5() & %6) = 0"
                          " BEGIN SELECT RAISE(ABORT, '%7'); END")
        .arg(QLatin1String(kTrigger), QLatin1String(suffix), QLatin1String(when), holds.join(QStringLiteral(" OR ")),
             QLatin1String(kDoorFunction), QString::number(CustomerTotals), kRefusal.arg(QLatin1String(when), kCustomers).replace(u'\'', QStringLiteral("''")));
}

} // namespace

// Gives the tables a door may write as a set of bits. A door gets no more than its work needs,
// since whatever bit is added here is let through by both databases.
quint32 rightsOf(Door door)
{
    const quint32 sales = Sales | TerminalCopies | Returns | CustomerLedger | PartnerLedger | CustomerTotals;
    switch (door) {
    case Door::Money: return sales;
    case Door::OfflineSend: return sales | ClosingSummary;
    case Door::Restore: return sales;
    case Door::DataResend: return sales;
    // A drop needs two bits, MonthDrops and the one of the table's own kind. CustomerLedger is not
    // among these, so cstwnjgt2401 cannot be dropped under this door, while trsmast2401 can.
    case Door::MonthPurge: return Sales | TerminalCopies | PartnerLedger | MonthDrops;
    case Door::Closing: return ClosingSummary | TerminalCopies | Float;
    case Door::ChitMarks: return Sales | TerminalCopies;
    // Without the Sales bit: under this door a write to panchitt passes and one to panchit is
    // refused.
    case Door::CentralSend: return TerminalCopies | CustomerLedger | CustomerTotals;
    case Door::ShopPreparation: return PartnerLedger | CustomerTotals;
    case Door::Float: return Float;
    case Door::SavedClosing: return SavedClosings;
    }
    // A value outside the enumeration opens nothing.
    return 0;
}

// Returns the rights bit of a table, or 0 for one that is not guarded. It takes the bare name in
// whatever case; the patterns are anchored, so a name with its schema or quotes in front matches
// none of them.
quint32 tableOf(QStringView table)
{
    const QString name = table.toString().toLower();
    for (const auto &[kind, re] : tableKinds())
        if (re.match(name).hasMatch()) return kind;
    return 0;
}

// Leaves the customer table out, because only some of its columns belong to the books; isGuarded
// counts it in.
bool isBooksTable(QStringView table)
{
    const quint32 kind = tableOf(table);
    return kind != 0 && kind != CustomerTotals;
}

// In a books table every column counts, in the customer table only the four totals: CcdJumsu of
// CstCode gives true, another column of it false.
bool isBooksColumn(QStringView table, QStringView column)
{
    if (isBooksTable(table)) return true;
    return table.compare(kCustomers, Qt::CaseInsensitive) == 0 && isCustomerTotal(column);
}

bool isGuarded(QStringView table) { return tableOf(table) != 0; }

// True for a books table whose name ends in four digits: pangods2401 is one, pangods is not. The
// customer table never is, as isBooksTable has already left it out.
bool isMonthTable(QStringView table)
{
    static const QRegularExpression month(QStringLiteral("[0-9]{4}$"));
    return isBooksTable(table) && month.match(table).hasMatch();
}

// The two temporary sequences serve as variables of the session: no other session sees them, and
// setval is not undone by a rollback. MINVALUE 0 is needed because 0 is the value for a closed
// door. IF NOT EXISTS lets the statement run again on the same session.
QString pgSessionStatement()
{
    return QStringLiteral("DO $do$ BEGIN"
                          " CREATE TEMP SEQUENCE IF NOT EXISTS %1 MINVALUE 0 START 0;"
                          " CREATE TEMP SEQUENCE IF NOT EXISTS %2 MINVALUE 0 START 0;"
                          " END $do$")
        .arg(QLatin1String(kSessionSequence), QLatin1String(kLocalSequence));
}

// Replaces the session's rights as a whole, and 0 closes the door. The value outlasts commits and
// rollbacks until it is set again, so whoever opens this door has to close it.
QString pgSessionDoorStatement(quint32 rights)
{
    return QStringLiteral("SELECT setval('pg_temp.%1', %2)").arg(QLatin1String(kSessionSequence)).arg(rights);
}

// Opens a door that ends with the transaction. With serial 7 and rights 3 the setting becomes 7:3
// and the sequence 7, and the door function counts the rights only while both serials agree. The
// setting is local and goes at commit or rollback. Rolling back to a savepoint may bring an older
// setting back, but the sequence keeps the newer serial, so the old rights stay void. Each opening
// therefore needs a fresh serial other than 0.
QString pgLocalDoorStatement(quint64 serial, quint32 rights)
{
    if (rights == 0) return QStringLiteral("SELECT setval('pg_temp.%1', 0)").arg(QLatin1String(kLocalSequence));
    return QStringLiteral("SELECT set_config('%1', '%2:%3', true), setval('pg_temp.%4', %2)")
        .arg(QLatin1String(kSetting))
        .arg(serial)
        .arg(rights)
        .arg(QLatin1String(kLocalSequence));
}

// Returns names and bodies only. pgFunctionStatements puts the CREATE text round them, and
// pgWallStatements uses the names to change the owner.
QList<PgFunction> pgFunctions()
{
    // vk_books_door: the rights open on this session now. A session without the sequences (another program's)
    // has none.
    const QString door = QStringLiteral(
                             "\nDECLARE\n"
                             "  s bigint := 0;\n"
                             "  l bigint;\n"
                             "  g text := coalesce(current_setting('%1', true), '');\n"
                             "BEGIN\n"
                             "  IF to_regclass('pg_temp.%2') IS NULL OR to_regclass('pg_temp.%3') IS NULL THEN\n"
                             "    RETURN 0;\n"
                             "  END IF;\n"
                             "  SELECT last_value INTO s FROM pg_temp.%2;\n"
                             "  IF g ~ '^[0-9]+:[0-9]+$' THEN\n"
                             "    SELECT last_value INTO l FROM pg_temp.%3;\n"
                             "    IF l <> 0 AND split_part(g, ':', 1)::bigint = l THEN\n"
                             "      s := s | split_part(g, ':', 2)::bigint;\n"
                             "    END IF;\n"
                             "  END IF;\n"
                             "  RETURN s;\n"
                             "END\n")
                             .arg(QLatin1String(kSetting), QLatin1String(kSessionSequence), QLatin1String(kLocalSequence));
    // vk_books_guard: a statement on a books table, or a customer's row holding points or purchases, passes only
    // under a door whose rights name its table; never from inside another trigger, which would write under the
    // door of the statement that fired it.
    QStringList cases;
    // One branch for each kind, in the order tableOf tries them, so that both databases give a
    // table the same bit. A table that matches none gets 0, which the guard refuses.
    for (const TableKind &k : kTableKinds) cases << QStringLiteral("WHEN t ~ '%1' THEN %2").arg(QLatin1String(k.pattern)).arg(k.kind);
    QStringList zero;
    // True for a customer row without points or purchases. The names are lowered as PostgreSQL
    // folds unquoted ones. The test runs only in row triggers, which only the customer table gets;
    // rows of other tables would not have these columns.
    for (const char *c : kCustomerTotals) zero << QStringLiteral("coalesce(r.%1, 0) = 0").arg(QString::fromLatin1(c).toLower());
    // A row trigger that fires before the change has to return the row, OLD for a delete, since a
    // null would silently skip it. For a statement trigger the result is ignored. A depth of 1
    // means the guard was fired by the statement itself, more than 1 that another trigger's write
    // fired it.
    const QString guard = QStringLiteral(
                              "\nDECLARE\n"
                              "  t text := lower(TG_TABLE_NAME);\n"
                              "  need bigint;\n"
                              "  r record;\n"
                              "BEGIN\n"
                              "  IF TG_LEVEL = 'ROW' THEN\n"
                              "    IF TG_OP = 'DELETE' THEN r := OLD; ELSE r := NEW; END IF;\n"
                              "    IF %1 THEN\n"
                              "      RETURN r;\n"
                              "    END IF;\n"
                              "  END IF;\n"
                              "  need := CASE %2 ELSE 0 END;\n"
                              "  IF pg_trigger_depth() > 1 OR need = 0 OR (%3() & need) = 0 THEN\n"
                              "    RAISE EXCEPTION 'books guard: % of % outside the books'' door', TG_OP, TG_TABLE_NAME USING ERRCODE = '%4';\n"
                              "  END IF;\n"
                              "  IF TG_LEVEL = 'ROW' THEN\n"
                              "    RETURN r;\n"
                              "  END IF;\n"
                              "  RETURN NULL;\n"
                              "END\n")
                              .arg(zero.join(QStringLiteral(" AND ")), cases.join(u' '), QLatin1String(kDoorFunction),
                                   QLatin1String(kPgState));
    return {PgFunction{QLatin1String(kDoorFunction), door}, PgFunction{QLatin1String(kTrigger), guard}};
}

// With anew the bodies already there are replaced. Otherwise an existing function raises
// duplicate_function, the handler swallows it and the old body stays. The functions go into the
// session's current schema, and they have to exist before the triggers that call them are made.
QStringList pgFunctionStatements(bool anew)
{
    // Two counters may make them at once: the one that loses finds them made. Their search path is pinned to
    // the server's own functions and then the schema they live in: a session's search path (a schema of its own
    // put first) would otherwise choose what the guard calls.
    QStringList out;
    for (const PgFunction &f : pgFunctions()) {
        const QString returns = f.name == QLatin1String(kTrigger) ? QStringLiteral("trigger") : QStringLiteral("bigint");
        out << QStringLiteral("DO $do$ BEGIN"
                              " EXECUTE format('CREATE %4FUNCTION %I.%1() RETURNS %2 LANGUAGE plpgsql SET search_path = %5 AS %L',"
                              " current_schema(), current_schema(), $f$%3$f$);"
                              " EXCEPTION WHEN duplicate_function OR unique_violation OR internal_error THEN NULL;"
                              " END $do$")
                   .arg(f.name, returns, f.body, anew ? QStringLiteral("OR REPLACE ") : QString(), QLatin1String(kPgSearchPath));
    }
    return out;
}

namespace {

// A quote inside the name is doubled, so a"b becomes "a""b" and stays one identifier.
QString quoted(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
// The same for a text value: shop's becomes 'shop''s'.
QString literal(const QString &text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Joins all patterns into one by cutting the ^ and $ of each and putting one pair round the whole:
// ^temdata$ adds temdata. The customer table's pattern is in it too, so guardOfNamed has to test
// for cstcode first.
QString anyBooksTable()
{
    QStringList patterns;
    for (const TableKind &k : kTableKinds) patterns << QString::fromLatin1(k.pattern).mid(1).chopped(1);
    return QStringLiteral("^(") + patterns.join(u'|') + QStringLiteral(")$");
}

// The same choice as in the guard's body, but over the variable n of the drop function.
QString kindCases()
{
    QStringList cases;
    for (const TableKind &k : kTableKinds) cases << QStringLiteral("WHEN n ~ '%1' THEN %2").arg(QLatin1String(k.pattern)).arg(k.kind);
    return QStringLiteral("CASE ") + cases.join(u' ') + QStringLiteral(" ELSE 0 END");
}

} // namespace

namespace {

// The guard's triggers of a table of that kind, the table and the schema of the guard's function as SQL text.
QStringList triggerStatements(quint32 kind, const QString &table, const QString &schema)
{
    // A table that is not guarded gets no trigger.
    if (kind == 0) return {};
    const QString statement = QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE %2 ON %3 FOR EACH %4 EXECUTE FUNCTION %5%6()");
    // Without a schema the function's name is left bare and is found through the search path of
    // the session that makes the trigger.
    const QString fn = schema.isEmpty() ? QString() : schema + u'.';
    // One statement trigger is enough here, since the rights do not depend on the rows; it fires
    // even when no row is touched, and TRUNCATE has no row triggers at all.
    if (kind != CustomerTotals)
        return {statement.arg(QLatin1String(kTrigger), QStringLiteral("INSERT OR UPDATE OR DELETE OR TRUNCATE"), table, QStringLiteral("STATEMENT"), fn,
                              QLatin1String(kTrigger))};
    // A customer's name and phone are his own; a row comes and goes freely while it holds no points or purchases.
    return {statement.arg(QLatin1String(kTrigger), QStringLiteral("UPDATE OF CcdJumsu, CcdKemra, CcdTjumsu, CcdTkemra OR TRUNCATE"), table,
                          QStringLiteral("STATEMENT"), fn, QLatin1String(kTrigger)),
            statement.arg(QLatin1String(kRowTrigger), QStringLiteral("INSERT OR DELETE"), table, QStringLiteral("ROW"), fn, QLatin1String(kTrigger))};
}

// PL/pgSQL that gives the table named by the text n in the schema s its guard.
QString guardOfNamed()
{
    QStringList customer, books;
    for (const QString &t : triggerStatements(CustomerTotals, QStringLiteral("%1$I.%2$I"), QStringLiteral("%1$I")))
        customer << QStringLiteral("EXECUTE format($t$%1$t$, s, n);").arg(t);
    // Sales stands for all the other books kinds here, as triggerStatements treats only
    // CustomerTotals differently.
    for (const QString &t : triggerStatements(Sales, QStringLiteral("%1$I.%2$I"), QStringLiteral("%1$I")))
        books << QStringLiteral("EXECUTE format($t$%1$t$, s, n);").arg(t);
    return QStringLiteral("  IF n = 'cstcode' THEN\n    %1\n  ELSIF n ~ '%2' THEN\n    %3\n  END IF;\n")
        .arg(customer.join(u' '), anyBooksTable(), books.join(u' '));
}

// The functions of the wall, as pg_get_function_identity_arguments names their arguments: no other function or
// operator may be in the schema, where the guard's calls would find it.
const char *const kWallFunctions[][2] = {
    {kDoorFunction, ""},
    {kTrigger, ""},
    {kMakeFunction, "t text, columns text, keys text"},
    {kDropFunction, "t text"},
};

} // namespace

QString pgMakeStatement() { return QStringLiteral("SELECT %1(?, ?, ?)").arg(QLatin1String(kMakeFunction)); }

// Returns the statements in the order they have to run: the role, the check for foreign objects,
// the change of owners, the grants, then the functions and triggers. Those of pgFunctionStatements
// must have run in this schema before, because the owners of their functions are changed near the
// end.
QStringList pgWallStatements(const QString &schema, const QString &login)
{
    const QString role = QLatin1String(kWallRole);
    // Both are quoted as text values, for comparisons, regrole casts and arguments of format().
    // Where SQL wants an identifier the code uses quoted() instead.
    const QString s = literal(schema), l = literal(login);
    // Made whole from the program's columns and keys, each checked to be a plain column or key (no function of
    // anyone's runs in a default, a check or an index of it); one at a time when several counters make it at once.
    const QString make = QStringLiteral(
                             "\nDECLARE\n"
                             "  s text := %1;\n"
                             "  n text := lower(t);\n"
                             "  c oid;\n"
                             "  own oid;\n"
                             "  k text;\n"
                             "  parts text[] := '{}';\n"
                             "  ix text[] := '{}';\n"
                             "BEGIN\n"
                             "  IF n !~ '^[a-z][a-z0-9_]*$' THEN\n"
                             "    RAISE EXCEPTION 'books wall: % is no table name', t USING ERRCODE = '%3';\n"
                             "  END IF;\n"
                             "  PERFORM pg_advisory_xact_lock(hashtext('vokkemra tables'));\n"
                             "  SELECT oid, relowner INTO c, own FROM pg_class WHERE relname = n AND relnamespace = s::regnamespace;\n"
                             "  IF c IS NOT NULL AND own <> '%4'::regrole THEN\n"
                             "    RAISE EXCEPTION 'books wall: % was not made by the wall', t USING ERRCODE = '%3';\n"
                             "  END IF;\n"
                             "  FOREACH k IN ARRAY coalesce(string_to_array(columns, E'\\n'), '{}') LOOP\n"
                             "    IF k !~* '^[a-z][a-z0-9_]* (smallint|integer|bigint|text|timestamp|bytea|double precision|numeric\\([0-9]+,[0-9]+\\)"
                             "|char\\([0-9]+\\)|varchar\\([0-9]+\\)|integer generated by default as identity)( not null)?"
                             "( default (-?[0-9]+(\\.[0-9]+)?|''[^'']*''))?$' THEN\n"
                             "      RAISE EXCEPTION 'books wall: % of % is no column of the program''s', k, t USING ERRCODE = '%3';\n"
                             "    END IF;\n"
                             "    parts := parts || k;\n"
                             "  END LOOP;\n"
                             "  FOREACH k IN ARRAY coalesce(string_to_array(keys, E'\\n'), '{}') LOOP\n"
                             "    IF k !~* '^(P|U|I[0-9]+):[a-z][a-z0-9_]*(, [a-z][a-z0-9_]*)*$' THEN\n"
                             "      RAISE EXCEPTION 'books wall: % of % is no key of the program''s', k, t USING ERRCODE = '%3';\n"
                             "    END IF;\n"
                             "    IF k ~* '^P:' THEN\n"
                             "      parts := parts || ('PRIMARY KEY (' || substr(k, 3) || ')');\n"
                             "    ELSIF k ~* '^U:' THEN\n"
                             "      parts := parts || ('UNIQUE (' || substr(k, 3) || ')');\n"
                             "    ELSE\n"
                             "      ix := ix || format('CREATE INDEX IF NOT EXISTS %I ON %I.%I (%s)', 'ix_' || n || '_' || split_part(substr(k, 2), ':', 1), s, n, split_part(k, ':', 2));\n"
                             "    END IF;\n"
                             "  END LOOP;\n"
                             "  IF c IS NULL THEN\n"
                             "    IF cardinality(parts) = 0 THEN\n"
                             "      RAISE EXCEPTION 'books wall: % has no columns', t USING ERRCODE = '%3';\n"
                             "    END IF;\n"
                             "    EXECUTE format('CREATE TABLE %I.%I (%s)', s, n, array_to_string(parts, ', '));\n"
                             "%5"
                             "    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %I.%I TO %I', s, n, %2);\n"
                             "  END IF;\n"
                             "  FOREACH k IN ARRAY ix LOOP\n"
                             "    EXECUTE k;\n"
                             "  END LOOP;\n"
                             "END\n")
                             .arg(s, l, QLatin1String(kPgState), role, guardOfNamed());
    // An old month's table goes only under the month purge's door.
    const QString drop = QStringLiteral(
                             "\nDECLARE\n"
                             "  n text := lower(t);\n"
                             "  need bigint;\n"
                             "BEGIN\n"
                             "  need := %1;\n"
                             "  IF n !~ '[0-9]{4}$' OR need = 0 OR need = %2 OR (%3() & %4) = 0 OR (%3() & need) = 0 THEN\n"
                             "    RAISE EXCEPTION 'books guard: DROP of % outside the books'' door', t USING ERRCODE = '%5';\n"
                             "  END IF;\n"
                             "  EXECUTE format('DROP TABLE IF EXISTS %I', n);\n"
                             "END\n")
                             .arg(kindCases(), QString::number(CustomerTotals), QLatin1String(kDoorFunction), QString::number(MonthDrops),
                                  QLatin1String(kPgState));
    // Names are compared together with their arguments, so a function of the same name but with
    // other arguments still counts as foreign.
    QStringList ours;
    for (const auto &f : kWallFunctions) ours << QStringLiteral("('%1', '%2')").arg(QLatin1String(f[0]), QLatin1String(f[1]));
    // What the login may have hung on its tables or put in the schema, each of which would run inside the door.
    const QString foreign = QStringLiteral(
                                "SELECT format('rule %s on %s', w.rulename, c.relname) FROM pg_rewrite w JOIN pg_class c ON c.oid = w.ev_class"
                                " WHERE c.relnamespace = %1::regnamespace AND w.rulename <> '_RETURN'"
                                " UNION ALL SELECT format('trigger %s on %s', t.tgname, c.relname) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid"
                                " WHERE c.relnamespace = %1::regnamespace AND NOT t.tgisinternal"
                                " AND (t.tgname NOT IN ('%2', '%3') OR t.tgfoid IS DISTINCT FROM to_regprocedure(quote_ident(%1) || '.%2()'))"
                                " UNION ALL SELECT format('function %s used by %s', p.proname, pg_describe_object(d.classid, d.objid, d.objsubid))"
                                " FROM pg_depend d JOIN pg_proc p ON d.refclassid = 'pg_proc'::regclass AND d.refobjid = p.oid"
                                " WHERE d.classid IN ('pg_attrdef'::regclass, 'pg_constraint'::regclass, 'pg_class'::regclass, 'pg_policy'::regclass)"
                                " AND p.pronamespace <> 'pg_catalog'::regnamespace"
                                " UNION ALL SELECT format('domain %s', typname) FROM pg_type WHERE typtype = 'd'"
                                " AND typnamespace NOT IN ('pg_catalog'::regnamespace, 'information_schema'::regnamespace)"
                                " UNION ALL SELECT format('policy %s', polname) FROM pg_policy"
                                " UNION ALL SELECT format('function %s(%s)', proname, pg_get_function_identity_arguments(oid)) FROM pg_proc"
                                " WHERE pronamespace = %1::regnamespace AND (proname, pg_get_function_identity_arguments(oid)) NOT IN (%4)"
                                " AND proname <> 'vk_books_seal'"
                                " UNION ALL SELECT format('operator %s', oprname) FROM pg_operator WHERE oprnamespace = %1::regnamespace")
                                .arg(s, QLatin1String(kTrigger), QLatin1String(kRowTrigger), ours.join(QStringLiteral(", ")));
    // The check for foreign objects raises on the first one it finds, and it comes before any
    // owner is changed. vk_books_seal is passed over by that check because it is dropped right
    // after. Further down, rights are first revoked as a whole and then granted in the narrower
    // form, so the pairs must not be swapped.
    QStringList out;
    out << QStringLiteral("DO $w$ BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $w$").arg(role)
        << QStringLiteral("DO $w$ DECLARE r record; BEGIN FOR r IN %1 LOOP"
                          " RAISE EXCEPTION 'books wall: % is none of the program''s; the wall is not made', r.format USING ERRCODE = '%2';"
                          " END LOOP; END $w$")
               .arg(foreign, QLatin1String(kPgState))
        << QStringLiteral("DROP FUNCTION IF EXISTS %1.vk_books_seal(text)").arg(quoted(schema));
    // The database, its schemas and everything in them are the wall's; the login may connect, use the schema and
    // make its session's own temporary objects (the door's state), and make nothing else.
    // The wall's functions read the door's state in the login's own session.
    out << QStringLiteral("GRANT %1 TO %2").arg(quoted(login), role)
        << QStringLiteral("DO $w$ BEGIN EXECUTE format('ALTER DATABASE %I OWNER TO %I', current_database(), '%1'); END $w$").arg(role)
        << QStringLiteral("DO $w$ DECLARE r record; BEGIN"
                          " FOR r IN SELECT nspname FROM pg_namespace WHERE nspowner = %1::regrole AND nspname <> %2 LOOP"
                          " EXECUTE format('ALTER SCHEMA %I OWNER TO %I', r.nspname, '%3'); END LOOP;"
                          " FOR r IN SELECT c.oid, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE (c.relowner = %1::regrole OR n.nspname = %2) AND n.nspname !~ '^pg_' AND c.relkind IN ('r', 'p', 'v', 'm', 'f')"
                          " AND c.relowner <> '%3'::regrole LOOP"
                          " EXECUTE format('ALTER %s %s OWNER TO %I', CASE r.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'"
                          " WHEN 'f' THEN 'FOREIGN TABLE' ELSE 'TABLE' END, r.oid::regclass, '%3'); END LOOP;"
                          " FOR r IN SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE (c.relowner = %1::regrole OR n.nspname = %2) AND n.nspname !~ '^pg_' AND c.relkind = 'S' AND c.relowner <> '%3'::regrole LOOP"
                          " EXECUTE format('ALTER SEQUENCE %s OWNER TO %I', r.oid::regclass, '%3'); END LOOP;"
                          " FOR r IN SELECT p.oid FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.proowner = %1::regrole AND n.nspname !~ '^pg_' LOOP"
                          " EXECUTE format('ALTER ROUTINE %s OWNER TO %I', r.oid::regprocedure, '%3'); END LOOP;"
                          " FOR r IN SELECT t.oid FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace WHERE t.typowner = %1::regrole AND n.nspname !~ '^pg_'"
                          " AND t.typtype IN ('e', 'r') LOOP"
                          " EXECUTE format('ALTER TYPE %s OWNER TO %I', r.oid::regtype, '%3'); END LOOP;"
                          " END $w$")
               .arg(l, s, role)
        << QStringLiteral("ALTER SCHEMA %1 OWNER TO %2").arg(quoted(schema), role)
        << QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(quoted(schema))
        << QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM %2").arg(quoted(schema), quoted(login))
        << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(quoted(schema), quoted(login))
        << QStringLiteral("DO $w$ BEGIN"
                          " EXECUTE format('REVOKE CREATE ON DATABASE %I FROM PUBLIC', current_database());"
                          " EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), %1);"
                          " EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), %1);"
                          " END $w$")
               .arg(l)
        << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(quoted(schema), quoted(login))
        << QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(quoted(schema), quoted(login));
    // CREATE needs the arguments with their names; the ALTER, REVOKE and GRANT below find the
    // function by its types alone. The three arrays and the types run in step, index 0 for make
    // and 1 for drop.
    const QString args[] = {QStringLiteral("t text, columns text, keys text"), QStringLiteral("t text")};
    // For a table that already exists, make checks the columns but does not change them; it only
    // adds missing indexes. A table of another owner is refused. The drop body takes a name only
    // if it ends in four digits and has a kind other than the customers', and if MonthDrops and
    // that kind's bit are both open.
    const QString bodies[] = {make, drop};
    const char *const names[] = {kMakeFunction, kDropFunction};
    for (int i = 0; i < 2; ++i) {
        const QString name = quoted(schema) + u'.' + QLatin1String(names[i]);
        const QString types = i == 0 ? QStringLiteral("text, text, text") : QStringLiteral("text");
        // SECURITY DEFINER runs the body with the rights of the wall's role, which is why the
        // search path is fixed. pg_temp is named last because it would otherwise be searched
        // first, and a temporary table of the session could stand in for a real one. PostgreSQL
        // lets everyone execute a new function, so that right is taken from PUBLIC before the
        // login gets its own.
        out << QStringLiteral("CREATE OR REPLACE FUNCTION %1(%2) RETURNS void LANGUAGE plpgsql SECURITY DEFINER"
                              " SET search_path = %3, pg_temp AS $f$%4$f$")
                   .arg(name, args[i], quoted(schema), bodies[i])
            << QStringLiteral("ALTER FUNCTION %1(%2) OWNER TO %3").arg(name, types, role)
            << QStringLiteral("REVOKE ALL ON FUNCTION %1(%2) FROM PUBLIC").arg(name, types)
            << QStringLiteral("GRANT EXECUTE ON FUNCTION %1(%2) TO %3").arg(name, types, quoted(login));
    }
    // Once these belong to the wall's role, a login that is not a member of it can no longer
    // replace their bodies.
    for (const PgFunction &f : pgFunctions()) out << QStringLiteral("ALTER FUNCTION %1.%2() OWNER TO %3").arg(quoted(schema), f.name, role);
    // Every books table's guard made anew, on whatever a table's owner had turned off.
    out << QStringLiteral("DO $w$ DECLARE s text := %1; n text; BEGIN"
                          " FOR n IN SELECT relname FROM pg_class WHERE relnamespace = s::regnamespace AND relkind = 'r' LOOP\n%2 END LOOP; END $w$")
               .arg(s, guardOfNamed());
    return out;
}

// Gives one row of five booleans, each true when something is lacking, in the order of the
// messages in pgWallLacks; the two have to change together. Asking for MEMBER makes ownership
// through a granted role count like direct ownership.
QString pgWallQuery()
{
    return QStringLiteral("SELECT pg_has_role(d.datdba, 'MEMBER'), has_database_privilege(current_database(), 'CREATE'),"
                          " has_schema_privilege(current_schema(), 'CREATE'),"
                          " EXISTS (SELECT 1 FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND pg_has_role(c.relowner, 'MEMBER'))"
                          " OR EXISTS (SELECT 1 FROM pg_proc p WHERE p.pronamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND pg_has_role(p.proowner, 'MEMBER')),"
                          " to_regprocedure(quote_ident(current_schema()) || '.%1(text,text,text)') IS NULL"
                          " FROM pg_database d WHERE d.datname = current_database()")
        .arg(QLatin1String(kMakeFunction));
}

QStringList pgWallLacks(const QList<bool> &flags)
{
    static const char *const lacks[] = {
        "매장 DB의 로그인 사용자가 데이터베이스의 소유자입니다.",
        "매장 DB의 로그인 사용자가 데이터베이스에 스키마를 만들 수 있습니다.",
        "매장 DB의 로그인 사용자가 테이블과 함수를 만들 수 있습니다.",
        "매장 DB의 로그인 사용자가 테이블이나 함수를 소유합니다.",
        "월별 테이블을 만드는 서버 함수가 없습니다.",
    };
    QStringList out;
    // Stops at the shorter of the two lists, so missing flags report nothing. Flags of false,
    // false, true, false, true give the third and the fifth message.
    for (int i = 0; i < int(std::size(lacks)) && i < flags.size(); ++i)
        if (flags[i]) out << QString::fromUtf8(lacks[i]);
    return out;
}

// Has to name just the triggers that triggerStatements makes: two for the customer table, one for
// another books table, none for the rest.
QStringList pgTriggerNames(const QString &table)
{
    const quint32 kind = tableOf(table);
    if (kind == 0) return {};
    if (kind == CustomerTotals) return {QLatin1String(kTrigger), QLatin1String(kRowTrigger)};
    return {QLatin1String(kTrigger)};
}

// The table's name goes into the SQL as it is given, without quoting.
QStringList pgTriggerStatements(const QString &table) { return triggerStatements(tableOf(table), table, QString()); }

// The suffixes must match those in sqliteTriggerStatements. isOwnTrigger goes by these names, so
// with a different one the authorizer would refuse to let the guard's own trigger be made. Other
// books tables need no trigger on SQLite, because the authorizer judges their writes by table
// alone.
QStringList sqliteTriggerNames(const QString &table)
{
    if (tableOf(table) != CustomerTotals) return {};
    return {QLatin1String(kTrigger) + QStringLiteral("_ins"), QLatin1String(kTrigger) + QStringLiteral("_del")};
}

QStringList sqliteTriggerStatements(const QString &table)
{
    if (tableOf(table) != CustomerTotals) return {};
    // Updates of the totals are the authorizer's; a replaced row is deleted first, its delete trigger firing
    // (the guard turns recursive triggers on).
    return {sqliteRowTrigger("ins", "INSERT", "NEW"), sqliteRowTrigger("del", "DELETE", "OLD")};
}

namespace {

// The SQL function the customer triggers call. It reads the rights anew on each call, so a
// statement prepared under one door is judged by the door open when it runs.
void doorFunction(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *g = static_cast<const SqliteGuard *>(sqlite3_user_data(context));
    sqlite3_result_int64(context, g->rights());
}

bool isOwnTrigger(const char *name)
{
    if (!name) return false;
    const QString n = QString::fromUtf8(name);
    return sqliteTriggerNames(kCustomers).contains(n, Qt::CaseInsensitive);
}

} // namespace

// Returns null for a connection that is closed or not SQLite's. SQLite keeps bare pointers to the
// guard, so the caller has to hold on to it while the connection is in use and destroy it before
// the connection closes.
std::unique_ptr<SqliteGuard> SqliteGuard::attach(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    // The variant holds the pointer itself, so data() gives the address of a sqlite3*, not the
    // handle.
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.data());
    if (!h) return nullptr;
    std::unique_ptr<SqliteGuard> g(new SqliteGuard(h));
    // A row that INSERT OR REPLACE pushes out fires the customers' delete trigger only so.
    sqlite3_exec(h, "PRAGMA recursive_triggers = ON", nullptr, nullptr, nullptr);
    // SQLITE_INNOCUOUS lets triggers call the function even where the connection does not trust
    // its schema. No destructor is passed, as the guard stays the caller's.
    sqlite3_create_function_v2(h, kDoorFunction, 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, g.get(), &doorFunction, nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(h, &SqliteGuard::authorize, g.get());
    return g;
}

// Takes back both places where SQLite holds a pointer to this object. The handle has to be open
// still.
SqliteGuard::~SqliteGuard()
{
    auto *h = static_cast<sqlite3 *>(m_handle);
    sqlite3_set_authorizer(h, nullptr, nullptr);
    sqlite3_create_function_v2(h, kDoorFunction, 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void SqliteGuard::setRights(quint32 rights)
{
    // True when a bit is lost: from 5 to 1 the bit 4 is left over, from 1 to 5 nothing is.
    // Widening needs no further step, since a refused statement was never prepared and there is
    // nothing to judge again.
    const bool narrower = (m_rights & ~rights) != 0;
    m_rights = rights;
    if (!narrower || !m_preparedInside) return;
    // With rights of 0 no statement can be prepared under a books right any more, so the flag may
    // fall. With some rights left it stays, because statements prepared under those must expire at
    // the next narrowing.
    m_preparedInside = rights != 0;
    // Setting the authorizer again expires every prepared statement of the handle: each is prepared anew,
    // and so judged again, before it runs next.
    sqlite3_set_authorizer(static_cast<sqlite3 *>(m_handle), &SqliteGuard::authorize, this);
}

// Hands the text over and clears it, so a refusal is reported once and not again for a later,
// unrelated error.
QString SqliteGuard::takeRefusal() { return std::exchange(m_refusal, QString()); }

// SQLite turns the denial into a general authorization error that does not name the table, so the
// verb and table are kept here for takeRefusal.
int SqliteGuard::refuse(const char *verb, const QString &what)
{
    m_refusal = QLatin1String(verb) + u' ' + what;
    return SQLITE_DENY;
}

int SqliteGuard::authorize(void *self, int action, const char *a, const char *b, const char *, const char *inner)
{
    auto *g = static_cast<SqliteGuard *>(self);
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        const QString table = QString::fromUtf8(a);
        const quint32 kind = tableOf(table);
        if (kind == 0) return SQLITE_OK;
        const char *verb = action == SQLITE_INSERT ? "INSERT" : action == SQLITE_UPDATE ? "UPDATE" : "DELETE";
        // A customer's name and phone are his own; his rows come and go as his triggers judge them, but not from
        // inside another trigger or a view, where they would judge by the door of the statement that fired it.
        if (kind == CustomerTotals && action == SQLITE_UPDATE && !isCustomerTotal(QString::fromUtf8(b))) return SQLITE_OK;
        // The row's values are not known at this point, so the triggers decide when it runs.
        // m_preparedInside can stay as it is, because they ask for the rights on every run.
        if (kind == CustomerTotals && action != SQLITE_UPDATE && !inner) return SQLITE_OK;
        // A trigger or view would write under the door of the statement that fires it (the guard's own write nothing).
        if (inner) return g->refuse(verb, table + QStringLiteral(" by ") + QString::fromUtf8(inner));
        if ((g->m_rights & kind) == 0) return g->refuse(verb, table);
        // Notes that a statement now exists that was let through by the open rights, so setRights
        // has to expire it when they shrink.
        g->m_preparedInside = true;
        return SQLITE_OK;
    }
    case SQLITE_DROP_TABLE: {
        const QString table = QString::fromUtf8(a);
        const quint32 kind = tableOf(table);
        if (kind == 0) return SQLITE_OK;
        // The four digits are needed as well as both bits: under MonthPurge pangods2401 may go,
        // while pangods is refused under every door.
        if (isMonthTable(table) && (g->m_rights & MonthDrops) && (g->m_rights & kind)) return SQLITE_OK;
        return g->refuse("DROP", table);
    }
    // For this action SQLite passes the database's name in a and the table's in b. The rights are
    // not consulted, so no door lets a guarded table be altered.
    case SQLITE_ALTER_TABLE:
        if (isGuarded(QString::fromUtf8(b))) return g->refuse("ALTER", QString::fromUtf8(b));
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // Reading them is harmless; changing them would let the file's schema be written by hand, or a replaced
        // customer row slip past his delete trigger.
        if (b && (qstricmp(a, "writable_schema") == 0 || qstricmp(a, "recursive_triggers") == 0))
            return g->refuse("PRAGMA", QString::fromUtf8(a));
        return SQLITE_OK;
    case SQLITE_DROP_TRIGGER:
        // Refused whatever rights are open, since without these triggers nothing would judge the
        // inserts and deletes of customer rows.
        if (isOwnTrigger(a)) return g->refuse("DROP TRIGGER", QString::fromUtf8(a));
        return SQLITE_OK;
    // The file's only triggers are the customers' guard, and it has no views: anything else hung on a table
    // would run inside the program's statements, and a trigger whose writes are refused fails each one.
    case SQLITE_CREATE_TRIGGER:
        // Name and table both have to fit; one of the guard's names on another table is refused.
        if (isOwnTrigger(a) && QString::fromUtf8(b).compare(kCustomers, Qt::CaseInsensitive) == 0) return SQLITE_OK;
        return g->refuse("CREATE TRIGGER", QString::fromUtf8(a));
    // Temporary triggers and views would run inside the connection's statements just as well, so
    // they are refused even under the guard's own names.
    case SQLITE_CREATE_TEMP_TRIGGER: return g->refuse("CREATE TRIGGER", QString::fromUtf8(a));
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW: return g->refuse("CREATE VIEW", QString::fromUtf8(a));
    // Everything not named above passes, reading included: the guard is about writes and about
    // what could change the way they are judged.
    default:
        return SQLITE_OK;
    }
}

} // namespace BooksGuard

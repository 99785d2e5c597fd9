// The books have one door: outside records/ no source includes a writer beneath it, calls one, writes a money
// table by its own statement, or opens a transaction around money rows. Read from the source tree itself, so a
// new screen that goes round the door fails here. That no code outside records/ can open a door at all is the
// compiler's to keep: asked here of small sources, built as the program's other folders are.
#include <QtTest>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

const QString kSource = QStringLiteral(VK_SOURCE_DIR);

// The code of a source file with its comments blanked out; string literals kept.
QString codeOf(const QString &text)
{
    QString out;
    out.reserve(text.size());
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        switch (state) {
        case Code:
            if (ch == u'/' && next == u'/') state = Line;
            else if (ch == u'/' && next == u'*') state = Block, ++i;
            else {
                if (ch == u'"') state = Str;
                else if (ch == u'\'') state = Chr;
                out += ch;
            }
            break;
        case Line:
            if (ch == u'\n') state = Code, out += ch;
            break;
        case Block:
            if (ch == u'*' && next == u'/') state = Code, ++i;
            else if (ch == u'\n') out += ch;
            break;
        case Str:
        case Chr:
            out += ch;
            if (ch == u'\\' && i + 1 < text.size()) out += text[++i];
            else if (ch == (state == Str ? u'"' : u'\'')) state = Code;
            break;
        }
    }
    return out;
}

// Every name a header beneath the door declares as a function.
QStringList writerNames()
{
    static const QRegularExpression decl(QStringLiteral(R"(^[A-Za-z_][\w:<>,\s\*&]*?\b(\w+)\s*\()"),
                                         QRegularExpression::MultilineOption);
    QStringList names;
    QDirIterator it(kSource + QStringLiteral("/records/rows"), {QStringLiteral("*.h")}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString code = codeOf(QString::fromUtf8(f.readAll()));
        for (auto m = decl.globalMatch(code); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (!names.contains(name)) names << name;
        }
    }
    return names;
}

// The money tables: a sale's rows and their copies (not a screen print's, P), the returns' record, the cash
// receipts, the customers' ledger, the partners' month ledgers, the drawer's float, its deposits and the
// closings, and the customers' points and purchases changed.
const QRegularExpression kMoneyTable(
    QStringLiteral(R"(\b(Pan(Chit|List|Card|Gods|Money|Return|RetGods)(?!P\b)\w*|CstWnjg|TrsMast\d{4}|InitGum(Log)?|Tem(Chit|Detail|InitGum|Data))\b)"
                   R"(|\bupdate\s+CstCode\b.*\bCcdT?(Jumsu|Kemra)\b)"),
    QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kWriteSql(QStringLiteral(R"("[^"]*\b(insert\s+into|update|delete\s+from)\b)"), QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kWriteBuilder(QStringLiteral(R"(\b(insertSql|deleteSql|insertStatement)\s*\()"));
const QRegularExpression kTransaction(QStringLiteral(R"(\b(beginTrans|commitTrans)\s*\(|\bStoreTransaction\b)"));

// What opens the books' door, or stands in for it: the door and its named copies, the connection's own opening,
// the door's setting on a server and a file's authorizer. Only records/ opens it; foundation/ makes it.
const QRegularExpression kDoor(QStringLiteral(R"(\b(BooksCopy|BooksCopyKind|BooksDoor|openBooksDoor|closeBooksDoor|sqlite3_set_authorizer|VK_BOOKS_DOOR_KEY|)"
                                              R"(kSessionSequence|kLocalSequence|pgSessionDoorStatement|pgLocalDoorStatement)\b|vk\.books|vk_books_(session|local))"));
const QStringList kDoorMakers{QStringLiteral("foundation/books_guard.h"), QStringLiteral("foundation/books_guard.cpp"),
                              QStringLiteral("foundation/database.h"), QStringLiteral("foundation/database.cpp")};

struct Finding {
    QString file;
    QString why;
};

// What a source outside records/ does to the books by itself.
QList<Finding> findingsOf(const QString &path, const QString &text, const QStringList &writers)
{
    QList<Finding> out;
    const QString rel = QDir(kSource).relativeFilePath(path);
    const QString code = codeOf(text);
    auto lineOf = [&code](qsizetype at) { return code.left(at).count(u'\n') + 1; };
    static const QRegularExpression rowsInclude(QStringLiteral("[#]\\s*include\\s*\"records/rows/[^\"]+\""));
    if (const auto m = rowsInclude.match(code); m.hasMatch())
        out << Finding{rel, QStringLiteral("line %1 includes a writer beneath the books' door: %2").arg(lineOf(m.capturedStart())).arg(m.captured())};
    bool writesMoney = false;
    for (const QString &w : writers) {
        const QRegularExpression call(QStringLiteral(R"(\b%1\s*\()").arg(w));
        if (const auto m = call.match(code); m.hasMatch()) {
            out << Finding{rel, QStringLiteral("line %1 calls %2, a writer beneath the books' door").arg(lineOf(m.capturedStart())).arg(w)};
            writesMoney = true;
        }
    }
    // Statement by statement: a write naming a money table.
    qsizetype start = 0;
    while (start < code.size()) {
        qsizetype end = code.indexOf(u';', start);
        if (end < 0) end = code.size();
        const QString st = code.mid(start, end - start);
        if ((kWriteSql.match(st).hasMatch() || kWriteBuilder.match(st).hasMatch()) && kMoneyTable.match(st).hasMatch()) {
            qsizetype first = start;
            while (first < end && code[first].isSpace()) ++first;
            out << Finding{rel, QStringLiteral("line %1 writes a money table by itself: %2").arg(lineOf(first)).arg(st.simplified().left(160))};
            writesMoney = true;
        }
        start = end + 1;
    }
    if (const auto m = kDoor.match(code); m.hasMatch() && !kDoorMakers.contains(rel))
        out << Finding{rel, QStringLiteral("line %1 opens the books' door outside records/: %2").arg(lineOf(m.capturedStart())).arg(m.captured())};
    static const QRegularExpression door(QStringLiteral(R"(\bgtBooksWrite\s*\()"));
    if (const auto m = kTransaction.match(code); m.hasMatch() && (writesMoney || door.match(code).hasMatch()))
        out << Finding{rel, QStringLiteral("line %1 opens a transaction around money rows").arg(lineOf(m.capturedStart()))};
    return out;
}

QList<Finding> findingsOfTree(const QStringList &writers)
{
    QList<Finding> out;
    QDirIterator it(kSource, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QDir(kSource).relativeFilePath(path).startsWith(QStringLiteral("records/"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        out << findingsOf(path, QString::fromUtf8(f.readAll()), writers);
    }
    return out;
}

// A source of another folder that uses the door's header, and what the compiler must refuse in it: a word of
// its error, or nothing when it compiles.
struct Outside {
    const char *name;
    const char *code;
    const char *refused;
};
const Outside kOutside[] = {
    {"the door named, none opened",
     "#include \"records/rows/books_door.h\"\nbool f(const BooksCopy &c) { return c.kind() == BooksGuard::Door::Money; }\n", nullptr},
    {"a copy opened", "#include \"records/rows/books_door.h\"\nvoid f(const DbConn &c) { const BooksCopy copy(BooksCopyKind::Restore, {c}); }\n",
     "BooksCopyKind"},
    {"a kind made of the guard's door",
     "#include \"records/rows/books_door.h\"\nvoid f(const DbConn &c) { const BooksCopy copy(BooksCopyKind(BooksGuard::Door::Money), {c}); }\n",
     "BooksCopyKind"},
    {"the door opened on a connection",
     "#include \"records/rows/books_door.h\"\nvoid f(DbConnection &c, const BooksCopyKind &k) { const BooksDoor door(c, k); }\n",
     "BooksCopyKind"},
    {"a store's transaction",
     "#include \"records/store_transaction.h\"\nvoid f(const DbConn &c, const BooksCopyKind &k) { StoreTransaction t(k, c, c); }\n",
     "BooksCopyKind"},
    {"the connection's own door", "#include \"foundation/database.h\"\nvoid f(DbConnection &c) { c.openBooksDoor(BooksGuard::Door{}); }\n",
     "private"},
};

QString described(const QList<Finding> &list)
{
    QStringList lines;
    for (const Finding &f : list) lines << f.file + QStringLiteral(": ") + f.why;
    return lines.join(u'\n');
}

} // namespace

class TstBooksLayout : public QObject {
    Q_OBJECT

private slots:
    // The rules themselves, on small sources: each way round the door is found, and what is no money is not.
    void eachWayRoundTheDoorIsFound_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("found");
        QTest::newRow("a writer's header") << QStringLiteral("#include \"records/rows/sale_rows.h\"\n") << QStringLiteral("includes a writer");
        QTest::newRow("a writer called") << QStringLiteral("void f() { gsPanChitInsert(1, 0); }") << QStringLiteral("calls gsPanChitInsert");
        QTest::newRow("an insert of a chit") << QStringLiteral("void f() { c->execute(SqlStatement(QStringLiteral(\"Insert Into %1 (PctChtNo) Values (?)\")"
                                                              ".arg(monTable(\"PanChit\")), {1})); }")
                                           << QStringLiteral("writes a money table");
        QTest::newRow("a delete of returns") << QStringLiteral("void f() { run(\"Delete From PanReturn Where PrtChtNo=?\"); }")
                                           << QStringLiteral("writes a money table");
        QTest::newRow("a customer's points") << QStringLiteral("void f() { run(\"Update CstCode Set CcdJumsu=? Where CcdKey=?\"); }")
                                           << QStringLiteral("writes a money table");
        QTest::newRow("a row image written") << QStringLiteral("void f() { exec(c, l.insertSql(monthTable(\"PanList\"))); }")
                                           << QStringLiteral("writes a money table");
        QTest::newRow("a transaction around money")
            << QStringLiteral("void f() { c->beginTrans(); c->execute(\"update PanGods2612 set PcgSu=0\"); c->commitTrans(); }")
            << QStringLiteral("opens a transaction");
        QTest::newRow("a transaction around the door") << QStringLiteral("void f() { StoreTransaction t(a, b); gtBooksWrite(change); }")
                                                     << QStringLiteral("opens a transaction");
        QTest::newRow("a copy of any kind") << QStringLiteral("void f() { const BooksCopy c(BooksCopyKind::Restore, {gAdoMain}); }")
                                          << QStringLiteral("opens the books' door");
        QTest::newRow("the connection's door") << QStringLiteral("void f() { gAdoMain->openBooksDoor(BooksGuard::Door::Money); }")
                                             << QStringLiteral("opens the books' door");
        QTest::newRow("the door's setting by hand")
            << QStringLiteral("void f() { run(QStringLiteral(\"SELECT set_config('vk.books', '1:127', true)\")); }") << QStringLiteral("opens the books' door");
        QTest::newRow("a file's guard put aside") << QStringLiteral("void f() { sqlite3_set_authorizer(h, nullptr, nullptr); }")
                                                << QStringLiteral("opens the books' door");
        QTest::newRow("a deposit logged") << QStringLiteral("void f() { run(\"Insert Into InitGumLog (IntSeqNo, IntMidGum) Values (?, ?)\"); }")
                                        << QStringLiteral("writes a money table");
        QTest::newRow("a saved closing deleted") << QStringLiteral("void f() { run(\"Delete From TemChit Where TemChtNo=?\"); }")
                                               << QStringLiteral("writes a money table");
        QTest::newRow("a partner's month ledger") << QStringLiteral("void f() { run(\"Update TrsMast2612 Set TmsMcMisu=0\"); }")
                                                << QStringLiteral("writes a money table");
        QTest::newRow("a saved closing's flag") << QStringLiteral("void f() { SavePosSetting(QStringLiteral(\"TemChitLoad\"), QStringLiteral(\"0\")); }")
                                              << QString();
        QTest::newRow("a setting in its transaction")
            << QStringLiteral("void f() { c->beginTrans(); c->execute(\"Update VokKorea Set regChar=?\"); c->commitTrans(); }") << QString();
        QTest::newRow("a screen print's copy") << QStringLiteral("void f() { c->beginTrans(); c->execute(h.insertSql(\"PanChitP\")); }") << QString();
        QTest::newRow("a new customer") << QStringLiteral("void f() { run(\"Insert Into CstCode(CcdKey, CcdJumsu) Values (?, 0)\"); }") << QString();
        QTest::newRow("a customer's address") << QStringLiteral("void f() { run(\"Update CstCode Set CcdBank=? Where CcdKey=?\"); }") << QString();
        QTest::newRow("a chit read") << QStringLiteral("void f() { open(\"Select * From PanChit2612 Where PctChtNo=?\"); }") << QString();
        QTest::newRow("a chit named in a comment") << QStringLiteral("// Insert Into PanChit\nvoid f() {}") << QString();
        QTest::newRow("the door called") << QStringLiteral("void f() { gtBooksWrite(change); }") << QString();
        QTest::newRow("the door's key made by hand") << QStringLiteral("#define VK_BOOKS_DOOR_KEY\n#include \"records/store_transaction.h\"\n")
                                                   << QStringLiteral("opens the books' door");
    }
    void eachWayRoundTheDoorIsFound()
    {
        QFETCH(QString, source);
        QFETCH(QString, found);
        const QList<Finding> list = findingsOf(kSource + QStringLiteral("/sales/example.cpp"), source, writerNames());
        if (found.isEmpty()) {
            QVERIFY2(list.isEmpty(), qPrintable(described(list)));
        } else {
            QVERIFY2(!list.isEmpty() && described(list).contains(found), qPrintable(described(list)));
        }
    }

    // Whatever a source of another folder includes, it cannot make what opens a door, nor open one without it.
    void aDoorOpensOnlyInRecords()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::vector<std::unique_ptr<QProcess>> runs;
        const auto ended = qScopeGuard([&runs] {
            for (auto &p : runs) p->waitForFinished(120000);
        });
        for (const Outside &o : kOutside) {
            const QString file = dir.filePath(QStringLiteral("case%1.cpp").arg(runs.size()));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(o.code);
            f.close();
            auto &p = runs.emplace_back(std::make_unique<QProcess>());
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QStringLiteral(VK_CXX), {QStringLiteral("@" VK_OUTSIDE_RECORDS_FLAGS), file});
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            QProcess &p = *runs[i];
            const Outside &o = kOutside[i];
            QVERIFY2(p.waitForFinished(120000), o.name);
            const QString said = QString::fromUtf8(p.readAll());
            const bool compiled = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
            if (!o.refused) {
                QVERIFY2(compiled, qPrintable(QLatin1String(o.name) + QStringLiteral(": ") + said));
                continue;
            }
            QVERIFY2(!compiled, qPrintable(QLatin1String(o.name) + QStringLiteral(": compiled")));
            QVERIFY2(said.contains(QStringLiteral("error")) && said.contains(QLatin1String(o.refused)),
                     qPrintable(QLatin1String(o.name) + QStringLiteral(": ") + said));
        }
    }

    // The writers beneath the door are found where they are declared.
    void theWritersAreKnown()
    {
        const QStringList writers = writerNames();
        for (const char *w : {"gsPanChitInsert", "gsPanChitTInsert", "gsPanChitInsSql", "gsPanMoneyInsSql", "gsRecordChitReturn", "gbDeleteKeptChit"})
            QVERIFY2(writers.contains(QString::fromLatin1(w)), w);
    }

    // The tree as it stands. The credit collection window still writes its chit itself, until it stores through
    // the door; once it does, it must leave this list, which only shrinks.
    void noSourceGoesRoundTheDoor()
    {
        const QStringList stillRound{};
        QList<Finding> list;
        QStringList seen;
        for (const Finding &f : findingsOfTree(writerNames())) {
            if (stillRound.contains(f.file)) seen << f.file;
            else list << f;
        }
        for (const Finding &f : list) qWarning().noquote() << f.file + QStringLiteral(": ") + f.why;
        QVERIFY2(list.isEmpty(), qPrintable(QStringLiteral("%1 ways round the books' door (above)").arg(list.size())));
        for (const QString &file : stillRound)
            QVERIFY2(seen.contains(file), qPrintable(file + QStringLiteral(" goes through the door now: take it off the list")));
    }
};

QTEST_GUILESS_MAIN(TstBooksLayout)
#include "tst_books_layout.moc"

#pragma once
// What a sale costs on the path the cashier takes, as the benchmark and the tests of it measure: five goods
// rung up by their barcodes, paid in cash and saved, sale after sale. Per scan and per save the round trips to a
// database server, the statements, the time and what was spent inside transactions; per save and per sale the
// writes of the settings file. After each save the rows it stored are written once more bare and taken out again,
// so the store's transactions can be set against the same rows written with nothing else.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "foundation/database.h"
#include "foundation/recordset.h"
#include "records/rows/books_door.h"
#include "settlement/settlement_state.h"
#include "cashier_script.h"

namespace salecosts {

// Five goods of the sample shop, one line each. The fourth is a member of the shop's bundle promotion: its scan
// reads the promotion and its members besides ("scan.bundle"); the other scans after the first are "scan.next".
inline constexpr qsizetype kBundleGoods = 3;
inline const QStringList kGoods{QStringLiteral("8801043014809"), QStringLiteral("8801019306402"), QStringLiteral("8801117750408"),
                                QStringLiteral("8801094017200"), QStringLiteral("8801045520056")};

// Every figure of the sales measured, by name ("save.trips", "scan.next.ms", ...).
using Figures = std::map<QString, QList<double>>;

inline double median(QList<double> values)
{
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double largest(const QList<double> &values) { return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end()); }

// Writes of one file of a folder: a save of the settings puts a new file in its place (or writes it shut).
class FileWrites {
public:
    FileWrites(const QString &folder, const QString &name) : m_name(name.toUtf8())
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        if (m_fd >= 0) inotify_add_watch(m_fd, folder.toUtf8().constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FileWrites()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileWrites(const FileWrites &) = delete;
    FileWrites &operator=(const FileWrites &) = delete;
    bool ok() const { return m_fd >= 0; }
    // Writes since the last call.
    int take()
    {
        int n = 0;
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t got = ::read(m_fd, buf, sizeof buf);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
                if (e->len > 0 && m_name == e->name) ++n;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
        return n;
    }

private:
    int m_fd = -1;
    QByteArray m_name;
};

// What one stretch of the program cost, from its making to into().
struct Cost {
    DbConnection::Traffic start = DbConnection::traffic();
    QElapsedTimer clock;
    Cost() { clock.start(); }
    void into(Figures &figures, const QString &name) const
    {
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const DbConnection::Traffic end = DbConnection::traffic();
        figures[name + QStringLiteral(".trips")] << double(end.roundTrips - start.roundTrips);
        figures[name + QStringLiteral(".statements")] << double(end.statements - start.statements);
        figures[name + QStringLiteral(".ms")] << ms;
        figures[name + QStringLiteral(".transactions")] << double(end.transactions - start.transactions);
        figures[name + QStringLiteral(".txTrips")] << double(end.transactionTrips - start.transactionTrips);
        figures[name + QStringLiteral(".txMs")] << double(end.transactionNs - start.transactionNs) / 1e6;
    }
};

struct SaleTable {
    const char *name;
    const char *prefix;
};
inline constexpr SaleTable kSaleTables[] = {{"PanChit", "Pct"}, {"PanList", "Pcl"}, {"PanCard", "Pcd"}, {"PanGods", "Pcg"}};

// The rows a stored sale holds in one database, as statements writing them again under another chit number.
inline QList<QList<SqlStatement>> rowsOf(const DbConn &c, const QString &copy, const QString &date, qint32 chtNo, qint32 bareNo)
{
    QList<QList<SqlStatement>> out;
    for (const SaleTable &t : kSaleTables) {
        const QString table = QLatin1String(t.name) + copy + date.mid(2, 4);
        const QString p = QLatin1String(t.prefix);
        RsPtr rs;
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select * From %1 Where %2Date=? And %2ChtNo=?").arg(table, p), {date, chtNo}));
        QList<SqlStatement> rows;
        for (; !rs->eof(); rs->moveNext()) {
            const QStringList cols = rs->columns();
            QStringList marks;
            QVariantList values;
            for (int i = 0; i < cols.size(); ++i) {
                marks << QStringLiteral("?");
                values << (cols[i].compare(p + QStringLiteral("ChtNo"), Qt::CaseInsensitive) == 0 ? QVariant(bareNo) : rs->field(i));
            }
            rows << SqlStatement(QStringLiteral("Insert into %1 (%2) Values (%3)").arg(table, cols.join(u','), marks.join(u',')), values);
        }
        CloseRs(rs);
        if (!rows.isEmpty()) out << rows;
    }
    return out;
}

inline void removeRows(const DbConn &c, const QString &copy, const QString &date, qint32 no)
{
    for (const SaleTable &t : kSaleTables)
        c->execute(SqlStatement(QStringLiteral("Delete From %1 Where %2Date=? And %2ChtNo=?")
                                    .arg(QLatin1String(t.name) + copy + date.mid(2, 4), QLatin1String(t.prefix)),
                                {date, no}));
}

// The last finished sale's rows written bare, into "bare.*": a transaction on the shop and one on the terminal,
// the shop's rows first and its commit first, as the store does; a table's several rows in one statement, as the
// store writes the lines. Then taken out again. False when a write failed or the sale was not found.
inline bool writeBare(Figures &figures)
{
    const QString date = gsSetBFDate;
    const qint32 no = goSetBFChtNo;
    const qint32 bareNo = 900000 + no % 90000;
    const bool one = gAdoMain == gAdoPos;
    const auto shopRows = rowsOf(gAdoMain, QString(), date, no, bareNo);
    const auto terminalRows = one ? QList<QList<SqlStatement>>() : rowsOf(gAdoPos, QStringLiteral("T"), date, no, bareNo);
    const auto write = [](const DbConn &c, const QList<QList<SqlStatement>> &tables) {
        bool ok = true;
        for (const QList<SqlStatement> &rows : tables) {
            qsizetype failed = 0;
            ok = ok && (rows.size() == 1 ? c->execute(rows.front()) : c->executeRows(rows, &failed));
        }
        return ok;
    };
    bool ok = false;
    try {
        {
            const Cost cost;
            ok = gAdoMain->beginTrans() && (one || gAdoPos->beginTrans());
            // The database takes money rows only through the books' door: opened inside the transactions, it
            // travels with their first statements.
            const BooksCopy door(BooksCopyKind::Restore, {gAdoMain, gAdoPos});
            ok = ok && write(gAdoMain, shopRows) && write(gAdoPos, terminalRows);
            ok = ok && gAdoMain->commitTrans() && (one || gAdoPos->commitTrans());
            cost.into(figures, QStringLiteral("bare"));
        }
        if (gAdoMain->inTransaction()) gAdoMain->rollbackTrans();
        if (gAdoPos->inTransaction()) gAdoPos->rollbackTrans();
        const BooksCopy door(BooksCopyKind::Restore, {gAdoMain, gAdoPos});
        removeRows(gAdoMain, QString(), date, bareNo);
        if (!one) removeRows(gAdoPos, QStringLiteral("T"), date, bareNo);
    } catch (const DbError &) {
        if (gAdoMain->inTransaction()) gAdoMain->rollbackTrans();
        if (gAdoPos->inTransaction()) gAdoPos->rollbackTrans();
        return false;
    }
    return ok && !shopRows.isEmpty();
}

// Steps of `sales` cash sales of kGoods, each scan and save measured with its own keys (not posted, so the time is
// the program's own); the first `warmUp` sales go into *warm, the rest into *counted. settingsWrites counts the
// writes of the settings file.
inline void addMeasuredSales(Cashier &c, int sales, int warmUp, Figures *warm, Figures *counted, FileWrites *settingsWrites)
{
    for (int i = 1; i <= sales; ++i) {
        Figures *into = i <= warmUp ? warm : counted;
        c.add(QStringLiteral("sale %1 rung up").arg(i), [into, settingsWrites] {
            if (!Cashier::salesScreenReady()) return false;
            settingsWrites->take();
            for (qsizetype k = 0; k < kGoods.size(); ++k) {
                const Cost cost;
                Cashier::type(kGoods[k]);
                QTest::keyClick(Cashier::focus(), Qt::Key_Return);
                cost.into(*into, k == 0                ? QStringLiteral("scan.first")
                                 : k == kBundleGoods ? QStringLiteral("scan.bundle")
                                                     : QStringLiteral("scan.next"));
            }
            Cashier::post(Qt::Key_Return);
            return true;
        });
        c.add(QStringLiteral("sale %1 paid in cash").arg(i), [] {
            QLineEdit *cash = Cashier::cashBox();
            if (!cash) return false;
            QTest::keyClick(cash, Qt::Key_Return);
            return true;
        });
        auto beforeSave = std::make_shared<int>(0);
        auto saved = std::make_shared<std::optional<Cost>>();
        c.add(QStringLiteral("sale %1 saved").arg(i), [into, settingsWrites, beforeSave, saved] {
            auto *save = Cashier::child<QPushButton>("cmdSave");
            if (!save || Cashier::focus() != save) return false;
            *beforeSave = settingsWrites->take();
            const Cost cost;
            QTest::keyClick(save, Qt::Key_Return);
            cost.into(*into, QStringLiteral("save"));
            // What the program does once the window has closed, until the sales screen takes the keys again.
            saved->emplace();
            return true;
        });
        c.add(QStringLiteral("sale %1 back on the sales screen").arg(i), [&c, into, settingsWrites, beforeSave, saved, i] {
            if (!Cashier::salesScreenReady()) return false;
            (*saved)->into(*into, QStringLiteral("save.after"));
            const int inSave = settingsWrites->take();
            (*into)[QStringLiteral("save.iniWrites")] << double(inSave);
            (*into)[QStringLiteral("sale.iniWrites")] << double(*beforeSave + inSave);
            c.check(goSetBFChtNo != 0, QStringLiteral("sale %1 not stored").arg(i));
            c.check(writeBare(*into), QStringLiteral("sale %1 not written bare").arg(i));
            return true;
        });
    }
}

} // namespace salecosts

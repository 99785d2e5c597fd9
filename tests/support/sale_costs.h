#pragma once
// What a sale costs on the path the cashier takes, as the benchmark and the tests of it measure: five goods
// rung up by their barcodes, paid in cash and saved, sale after sale. Per scan and per save the round trips to a
// database server, the statements, the time and what was spent inside transactions; per save and per sale the
// writes of the settings file. After each save the rows it stored are written once more bare and taken out again,
// so the store's transactions can be set against the same rows written with nothing else.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "cards/card_lib_choice.h"
#include "foundation/database.h"
#include "foundation/recordset.h"
#include "platform/card_libs.h"
#include "records/rows/books_door.h"
#include "sales/frm_main.h"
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

// The ways a stored sale is paid back or settled, each measured beside the cash sale: Del and 거래취소 on a cash
// sale, 6000 and the card's cancellation on a card sale, F12 and 8888 on a cash sale, Del and 수정기록 (the
// corrected sale without its last line, stored with the pay-back), 3000 taking a credit sale over in cash, and
// a partner's collection in cash (5000).
enum class Back { Chit, Approval, ReturnMode, Correction, TakeOver, Collection };
struct BackWay {
    Back way;
    const char *name;
};
inline constexpr BackWay kBackWays[] = {{Back::Chit, "del"},          {Back::Approval, "6000"}, {Back::ReturnMode, "F12"},
                                        {Back::Correction, "correct"}, {Back::TakeOver, "3000"}, {Back::Collection, "collection"}};
inline const QString kBackCard = QStringLiteral("9410123412341234");

// The sale the way pays back, stored by the cashier's keys: kGoods paid in cash, by card (F3) or, for 박서준
// buying for 보크식당, on credit (F5). Its number into *no.
inline void addSaleToPayBack(Cashier &c, const QString &name, Back way, std::shared_ptr<qint32> no)
{
    if (way == Back::TakeOver) {
        c.add(name + QStringLiteral(": F2, /9064"), [] {
            if (!Cashier::salesScreenReady()) return false;
            QTest::keyClick(Cashier::focus(), Qt::Key_F2);
            Cashier::type(QStringLiteral("/9064"));
            Cashier::post(Qt::Key_Return);
            return true;
        });
    }
    c.add(name + QStringLiteral(": rung up"), [way, no] {
        if (!Cashier::salesScreenReady() || (way == Back::TakeOver && gtCstCode.CcdKey != Currency(2))) return false;
        // A pay-back in return mode may leave it on.
        if (frmMain::instance()->returnMode() != 0) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
        *no = goSetBFChtNo;
        for (const QString &code : kGoods) {
            Cashier::type(code);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        }
        Cashier::post(Qt::Key_Return);
        return true;
    });
    c.add(name + QStringLiteral(": paid"), [way] {
        QLineEdit *cash = Cashier::cashBox();
        if (!cash) return false;
        if (way == Back::Approval) {
            Cashier::post(Qt::Key_F3);
        } else {
            if (way == Back::TakeOver) QTest::keyClick(cash, Qt::Key_F5);
            QTest::keyClick(Cashier::focus(), Qt::Key_Return);
        }
        return true;
    });
    if (way == Back::Approval) {
        c.add(name + QStringLiteral(": card"), [] {
            if (!Cashier::activeModalIs("frmCardChk") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
            Cashier::type(kBackCard);
            Cashier::post(Qt::Key_F1);
            return true;
        });
    } else {
        c.add(name + QStringLiteral(": saved"), [] {
            auto *save = Cashier::child<QPushButton>("cmdSave");
            if (!save || Cashier::focus() != save) return false;
            Cashier::post(Qt::Key_Return);
            return true;
        });
    }
    c.add(name + QStringLiteral(": stored"), [&c, no, name] {
        if (!Cashier::salesScreenReady() || goSetBFChtNo == *no) return false;
        *no = goSetBFChtNo;
        c.check(*no != 0, name + QStringLiteral(" not stored"));
        return true;
    });
}

// Each way of kBackWays, `rounds` times, the first `warmUp` rounds into *warm and the rest into *counted: per way
// "back.<way>.recall" (the stored sale brought back: Enter on its number, or the chit picked in 외상현황 조회),
// "back.<way>.save" (from the key that stores the pay-back until the sales screen takes the keys again) and
// "back.<way>.all" (from the way's first key to the sales screen, the settlement between included).
// `only`: the way of that name alone.
inline void addMeasuredPayBacks(Cashier &c, int rounds, int warmUp, Figures *warm, Figures *counted, const QString &only = QString())
{
    for (int r = 1; r <= rounds; ++r) {
        Figures *into = r <= warmUp ? warm : counted;
        for (const BackWay &w : kBackWays) {
            if (!only.isEmpty() && only != QLatin1String(w.name)) continue;
            const QString name = QStringLiteral("back.") + QLatin1String(w.name);
            const QString step = QStringLiteral("round %1, %2").arg(r).arg(QLatin1String(w.name));
            const Back way = w.way;
            auto no = std::make_shared<qint32>(0);
            auto approval = std::make_shared<QString>();
            auto all = std::make_shared<std::optional<Cost>>();
            auto save = std::make_shared<std::optional<Cost>>();
            auto recall = std::make_shared<std::optional<Cost>>();
            if (way != Back::Collection) addSaleToPayBack(c, step, way, no);
            if (way == Back::Approval)
                c.add(step + QStringLiteral(": its approval"), [approval] {
                    *approval = gpCardLibSimulator()->ledger.value(gpCardLibSimulator()->ledger.size() - 1).approvalNo;
                    return true;
                });
            // The way's first keys, up to the box its number is typed in.
            c.add(step + QStringLiteral(": first keys"), [way, all] {
                if (!Cashier::salesScreenReady()) return false;
                // Whoever a sale before left on the screen goes first: F2 lets the customer go.
                if (!gtCstCode.CcdKey.isZero()) {
                    QTest::keyClick(Cashier::focus(), Qt::Key_F2);
                    return false;
                }
                all->emplace();
                switch (way) {
                case Back::Chit:
                case Back::Correction: QTest::keyClick(Cashier::focus(), Qt::Key_Delete); break;
                case Back::Approval: Cashier::ringUp({"6000"}); break;
                case Back::ReturnMode:
                    if (frmMain::instance()->returnMode() == 0) QTest::keyClick(Cashier::focus(), Qt::Key_F12);
                    Cashier::ringUp({"8888"});
                    break;
                case Back::TakeOver:
                    Cashier::type(QStringLiteral("3000"));
                    Cashier::post(Qt::Key_Return);
                    break;
                case Back::Collection:
                    QTest::keyClick(Cashier::focus(), Qt::Key_F2);
                    Cashier::type(QStringLiteral("/9064"));
                    Cashier::post(Qt::Key_Return);
                    break;
                }
                return true;
            });
            if (way == Back::Collection) {
                c.add(step + QStringLiteral(": 5000"), [] {
                    if (!Cashier::salesScreenReady() || gtCstCode.CcdKey != Currency(2)) return false;
                    Cashier::type(QStringLiteral("5000"));
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.add(step + QStringLiteral(": 10000 paid in"), [save] {
                    if (!Cashier::activeModalIs("frmOiReturn") || Cashier::focus() != Cashier::child<QLineEdit>("txtOiIpgum")) return false;
                    auto *box = Cashier::child<QLineEdit>("txtOiIpgum");
                    box->selectAll();
                    QTest::keyClicks(box, QStringLiteral("10000"));
                    save->emplace();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            } else if (way == Back::TakeOver) {
                c.add(step + QStringLiteral(": the chit picked in 외상현황 조회"), [&c, no, recall] {
                    if (!Cashier::activeModalIs("frmOisang") || !Cashier::focus()) return false;
                    auto *g = Cashier::modal()->findChild<SpreadGrid *>(QStringLiteral("vaSpread1"));
                    int row = 0;
                    for (int i = 1; g && i <= g->MaxRows(); ++i)
                        if (gsSprText(g, i, 1) == QString::number(*no)) row = i;
                    c.check(row > 0, QStringLiteral("chit %1 not listed").arg(*no));
                    if (row > 0) g->setCurrentCell(row - 1, 0);
                    g->setFocus();
                    recall->emplace();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.add(step + QStringLiteral(": taken over, to settlement"), [into, name, recall] {
                    if (!Cashier::salesScreenReady() || frmMain::instance()->lblHabGum->text() == QStringLiteral("0")) return false;
                    (*recall)->into(*into, name + QStringLiteral(".recall"));
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
                c.add(step + QStringLiteral(": cash"), [] {
                    QLineEdit *cash = Cashier::cashBox();
                    if (!cash) return false;
                    QTest::keyClick(cash, Qt::Key_Return);
                    return true;
                });
            } else {
                c.add(step + QStringLiteral(": recalled"), [&c, way, no, approval, into, name] {
                    frmMain *m = frmMain::instance();
                    QLineEdit *box = way == Back::Approval ? m->txtCommitNo : way == Back::ReturnMode ? m->txtChtNo : m->txtChtNoX;
                    if (Cashier::focus() != box) return false;
                    Cashier::type(way == Back::Approval ? *approval : QString::number(*no));
                    const Cost cost;
                    QTest::keyClick(box, Qt::Key_Return);
                    cost.into(*into, name + QStringLiteral(".recall"));
                    c.check(m->lblHabGum->text() != QStringLiteral("0") || m->cmdSave->isEnabled(), QStringLiteral("nothing recalled"));
                    return true;
                });
                if (way == Back::Chit || way == Back::Correction) {
                    c.add(step + QStringLiteral(": 확인"), [way] {
                        frmMain *m = frmMain::instance();
                        if (Cashier::focus() != m->cmdSave) return false;
                        if (way == Back::Correction) QTest::keyClick(m->cmdSave, Qt::Key_F1);
                        Cashier::post(Qt::Key_Space);
                        return true;
                    });
                }
                if (way != Back::Chit) {
                    c.add(step + QStringLiteral(": to settlement"), [way] {
                        if (!Cashier::salesScreenReady()) return false;
                        // The corrected sale without its last line.
                        if (way == Back::Correction) {
                            QTest::keyClick(Cashier::focus(), Qt::Key_Up);
                            QTest::keyClick(Cashier::focus(), Qt::Key_F9);
                        }
                        Cashier::post(Qt::Key_Return);
                        return true;
                    });
                }
                if (way == Back::Approval) {
                    c.add(step + QStringLiteral(": F3"), [] {
                        if (!Cashier::activeModalIs("frmCash") || !Cashier::focus()) return false;
                        Cashier::post(Qt::Key_F3);
                        return true;
                    });
                    c.add(step + QStringLiteral(": the card cancelled"), [save] {
                        if (!Cashier::activeModalIs("frmDisCard") || Cashier::focus() != Cashier::child<QLineEdit>("txtiCard")) return false;
                        Cashier::type(kBackCard);
                        save->emplace();
                        Cashier::post(Qt::Key_F2);
                        return true;
                    });
                } else {
                    if (way != Back::Chit)
                        c.add(step + QStringLiteral(": cash"), [] {
                            QLineEdit *cash = Cashier::cashBox();
                            if (!cash) return false;
                            QTest::keyClick(cash, Qt::Key_Return);
                            return true;
                        });
                }
            }
            if (way != Back::Approval && way != Back::Collection)
                c.add(step + QStringLiteral(": saved"), [save] {
                    auto *button = Cashier::child<QPushButton>("cmdSave");
                    if (!button || Cashier::focus() != button) return false;
                    save->emplace();
                    Cashier::post(Qt::Key_Return);
                    return true;
                });
            c.add(step + QStringLiteral(": back on the sales screen"), [&c, into, name, no, way, save, all] {
                if (!Cashier::salesScreenReady()) return false;
                (*save)->into(*into, name + QStringLiteral(".save"));
                (*all)->into(*into, name + QStringLiteral(".all"));
                // A credit chit taken over is stored again under its own number.
                c.check(way == Back::Collection || way == Back::TakeOver || goSetBFChtNo != *no, name + QStringLiteral(" not stored"));
                return true;
            });
        }
    }
}

} // namespace salecosts

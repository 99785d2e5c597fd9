#pragma once
// A cashier pressing keys at random on the running program, as main() starts it on the sample shop, weighted
// toward the ways money goes back: a card sale recalled by 6000 and its approval number, a chit recalled by Del
// (거래취소 F2 and 수정기록 F1) and by F12 + 8888 in return mode, each followed by edits (F6 prices, F7, quantities,
// more goods scanned) and a settlement whose parts (F1 discount, F2..F8 boxes) get ordinary, huge, negative and
// barcode-like amounts; customers brought in and changed between a sale and its return; the program ended and
// logged into again, offline (F2 on the login window) or online; the simulated card host answering from lines the
// cashier writes into its script (approve, decline, late, hold, broken, no approval number, time-out).
//
// Between these, keys at random: scans by keyboard and serial scanner, digits, huge numbers, number codes,
// function and arrow keys, Esc and Enter, cards on the card screens, numbers and amounts on the cash-receipt
// screens. The chits and approvals it pays back are the ones it made: read from the books as they are stored.
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <random>

#include "app/pos_application.h"
#include "foundation/check_digits.h"
#include "foundation/database.h"
#include "foundation/kv_settings.h"
#include "foundation/login_state.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/recordset.h"
#include "foundation/values.h"
#include "platform/card_libs.h"
#include "cards/card_lib_choice.h"
#include "platform/scan_port.h"
#include "records/chit_returns.h"
#include "records/goods_customer_records.h"
#include "sales/frm_main.h"
#include "schema/table_creation.h"

namespace hunt {

inline const char *const kGoods[] = {"8801043014809", "8801019306402", "8801117750408", "8801094017200", "8801045520056",
                                     "8809012345673", "2000000000206", "8801007148212", "8801043016049", "2000000000305"};
inline const char *const kNumberCodes[] = {"2701", "2702", "2800", "2900", "3000", "4000", "4444", "5000", "6000", "7000", "7777",
                                           "8000", "8888", "0500", "2700", "1001", "9999", "7777", "7777"};
inline const char *const kCards[] = {"9410123412341234", "4111111111111112", "9410123412341236", "4111111111111111", "94101234"};
// What a customer hands over for a cash receipt: mobile numbers, a business number, a number too short.
inline const char *const kReceiptNumbers[] = {"01012345678", "01098765432", "2148612345", "0101234"};
// The sample shop's customers by their cards.
inline const char *const kCustomers[] = {"2910000000017", "2910000000024", "2910000000031"};
// What the simulated host may answer next (README: scripting the simulated card host); waits kept short.
inline const char *const kHostLines[] = {"approve", "approve", "decline", "decline 5101", "late 1", "hold 1", "broken",
                                         "no-approval-number", "no-approval-number", "timeout", "blank", "short", "fail"};
// A multi-merchant run refused at one of its requests; a sign pad's customer slow or gone; KICC's slow confirmation.
inline const char *const kRunLines[] = {"slot 0", "slot 1", "slot 1 8017 한도초과", "slot 2"};
inline const char *const kPadLines[] = {"pad slow 1", "pad slow 2", "pad none", "confirm 1"};
// A card company's code as the hand slip asks it.
inline const char *const kCompanies[] = {"0031", "0031", "0031", "0021", "", "99", "00311"};

// A chit the books hold, as the cashier can name it again.
struct Made {
    QString date8;
    qint32 no = 0;
    Currency hab, card;
    QString cmitNo;
    bool offline = false;
    qint16 pos = 0;  // the counter that stored it
};

// The books as the cashier reads them between actions: a connection of the test's own to each database. The
// chits stored stay known from one cashier to the next, so a later one pays back an earlier one's sales too.
class BooksWatch {
public:
    QList<Made> made;  // the chits stored, in order
    QSet<QString> returned;  // of those, the ones a return is recorded for ("S" or "T", date/no)

    void open()
    {
        m_shop = DbConnection::openPrivate(gsResolveConnStr(gsSetMainDB), 10, nullptr, nullptr);
        m_pos = DbConnection::openPrivate(gsSetPosDB, 10, nullptr, nullptr);
    }
    // The chits stored since the last look (the shop's, and the terminal's own offline ones); read only when a
    // table's count moved, and then the ones written since the last look unless the count says more came.
    QList<Made> fresh()
    {
        QList<Made> out;
        const QDate d = QDate::currentDate();
        const QString today = d.toString(QStringLiteral("yyyyMMdd"));
        const QString table = gsMonTableName(QString(), QStringLiteral("PanChit"), giYyMm(qint16(d.year()), qint16(d.month())));
        for (const bool offline : {false, true}) {
            const DbConn &c = offline ? m_pos : m_shop;
            if (!c) continue;
            Seen &seen = offline ? m_seenPos : m_seenShop;
            RsPtr rs;
            try {
                if (giTableExists(c, table) == 0) continue;
                glOpenRs(c, rs, SqlStatement(QStringLiteral("Select Count(*) From %1").arg(table)));
                const qint64 n = rs && !rs->eof() ? gcVal(rs->field(0)).wholeTrunc() : 0;
                CloseRs(rs);
                if (n == seen.count) continue;
                const qint64 more = n - seen.count;
                seen.count = n;
                const bool recent = !seen.time.isEmpty();
                glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PctDate, PctChtNo, PctHab, PctCard, PctCmitNo, PctWrtTime, PctPosNo From %1 Where PctDate=?%2")
                                                 .arg(table, recent ? QStringLiteral(" And PctWrtTime>=?") : QString()),
                                             recent ? QVariantList{today, seen.time} : QVariantList{today}));
                qint64 found = 0;
                for (; rs && !rs->eof(); rs->moveNext()) {
                    Made m{gsVal(rs->field(0)).trimmed(), qint32(gcVal(rs->field(1)).wholeTrunc()), gcVal(rs->field(2)),
                           gcVal(rs->field(3)), gsVal(rs->field(4)).trimmed(), offline, qint16(gcVal(rs->field(6)).wholeTrunc())};
                    seen.time = qMax(seen.time, gsVal(rs->field(5)).trimmed());
                    const QString key = (offline ? QStringLiteral("T") : QStringLiteral("S")) + m.date8 + u'/' + QString::number(m.no);
                    if (m_known.contains(key)) continue;
                    m_known.insert(key);
                    ++found;
                    out << m;
                }
                CloseRs(rs);
                // Sales sent from offline keep the time they were made: a whole look finds them.
                if (recent && found < more) {
                    seen.time.clear();
                    seen.count = -1;
                }
            } catch (const std::exception &) {
                CloseRs(rs);
            }
        }
        made << out;
        if (!out.isEmpty()) readReturns();
        return out;
    }
    static QString keyOf(const Made &m) { return (m.offline ? QStringLiteral("T") : QStringLiteral("S")) + m.date8 + u'/' + QString::number(m.no); }
    // The chits a chit of this counter pays back ("date8/no"), as the returns it stored name them.
    QStringList paidBackBy(const Made &m)
    {
        QStringList out;
        const DbConn &c = m.offline ? m_pos : m_shop;
        RsPtr rs;
        try {
            if (!c || giTableExists(c, QStringLiteral("PanRetGods")) == 0) return out;
            glOpenRs(c, rs, SqlStatement(QStringLiteral("Select Distinct PrgOrgDate, PrgOrgChtNo From PanRetGods Where PrgShop=0 And PrgDate=? And PrgChtNo=? "
                                                        "And PrgPosNo=?"),
                                         {m.date8, m.no, giSetPosNo}));
            for (; rs && !rs->eof(); rs->moveNext())
                if (const qint64 no = gcVal(rs->field(1)).wholeTrunc(); no != 0) out << gsVal(rs->field(0)).trimmed() + u'/' + QString::number(no);
            CloseRs(rs);
        } catch (const std::exception &) {
            CloseRs(rs);
        }
        return out;
    }
    // A shop chit this counter sent from its terminal at a login: the send may have given it another number.
    bool sentFromTerminal(const Made &m)
    {
        RsPtr rs;
        try {
            if (!m_shop || m.offline || giTableExists(m_shop, QStringLiteral("SendLog")) == 0) return false;
            const bool sent = glOpenRs(m_shop, rs, SqlStatement(QStringLiteral("Select 1 From SendLog Where SlgKind=? And SlgPosNo=? And SlgDate=? And SlgNewNo=?"),
                                                                {QStringLiteral("C"), giSetPosNo, m.date8, m.no}))
                              > 0;
            CloseRs(rs);
            return sent;
        } catch (const std::exception &) {
            CloseRs(rs);
            return false;
        }
    }
    void close()
    {
        m_shop.reset();
        m_pos.reset();
    }

private:
    void readReturns()
    {
        for (const bool offline : {false, true}) {
            const DbConn &c = offline ? m_pos : m_shop;
            RsPtr rs;
            try {
                if (!c || giTableExists(c, QStringLiteral("PanRetGods")) == 0) continue;
                glOpenRs(c, rs, SqlStatement(QStringLiteral("Select Distinct PrgOrgDate, PrgOrgChtNo From PanRetGods Where PrgShop=0")));
                for (; rs && !rs->eof(); rs->moveNext())
                    returned << (offline ? QStringLiteral("T") : QStringLiteral("S")) + gsVal(rs->field(0)).trimmed() + u'/'
                                    + QString::number(gcVal(rs->field(1)).wholeTrunc());
                CloseRs(rs);
            } catch (const std::exception &) {
                CloseRs(rs);
            }
        }
    }
    struct Seen {
        qint64 count = -1;
        QString time;  // the latest time of writing read
    };
    DbConn m_shop, m_pos;
    Seen m_seenShop, m_seenPos;
    QSet<QString> m_known;
};

// Plays actions from the event loop, one at a time; every key is posted, so a key that opens a window returns
// at once and the window's own loop goes on delivering the next keys to it. A run of steps (a pay-back and its
// edits, a sale and its settlement) goes on step after step, each once the screen it needs is there; a step whose
// screen does not come is given up, and the keys go back to chance.
class RandomCashier : public QObject {
public:
    RandomCashier(quint32 seed, int actions, qint64 budgetMs, SimulatedScanPort &scan, BooksWatch &books, QFile *trace = nullptr)
        : m_rng(seed), m_left(actions), m_budgetMs(budgetMs), m_scan(scan), m_books(books), m_trace(trace), m_caughtSeen(PosApplication::caughtCount())
    {
    }
    void start()
    {
        m_clock.start();
        nextTick();
    }
    bool done() const { return m_left <= 0 || m_clock.elapsed() > m_budgetMs; }
    int played = 0;
    QStringList recent;    // the last actions, for a failure's report
    QStringList all;       // every action, with what the host gave and what the books took between them
    QStringList atCaught;  // the last actions when a failure first reached the last guard
    // The walk-in sales rung up after a window left by Esc, on a screen that was nobody's before it (keys as
    // BooksWatch::keyOf names them): the audit holds each to no customer and the walk-in partner.
    QSet<QString> walkIns;
    // A file the counters of a shop share: the chits any of them gave receipt points to, a key a line (a walk-in's
    // chit given points by another counter holds the customer they went to).
    QString pointsGiven;
    // Pay-backs stored without the cashier having confirmed them where their chit was loaded, in the recall then
    // on the screen; the keyboard let out of the correction frame while it was open.
    QStringList halfWayFaults;
    // Two counters of one shop: the first login waits at `barrierMine`/`barrierOther` (each counter marks its own
    // file and goes once the other's is there); offline spells with hand slips now and then; after each login
    // the books audited by `auditAtLogin` (what it finds twice a moment apart lands in loginFaults).
    QString barrierMine, barrierOther;
    // The audit at a login reads the other counter as it stands: it asks it to hold still first (a file named
    // `quietMine` + ".ask"), and the other says it does (`quietOther` + ".still") once no run of its own is under
    // way, so nothing it was given is read half-stored. A counter whose last login was offline says so there: what
    // it did offline reaches the shop with its next online login, and is audited then.
    QString quietMine, quietOther;
    bool offlineSpells = false;
    std::function<QStringList()> auditAtLogin;
    QStringList loginFaults;
    // The actions before the fault's chit or approval came to be (and a few after); the last actions when the
    // line names neither, or nothing that was seen.
    QString around(const QString &fault) const
    {
        static const QRegularExpression chit(QStringLiteral("chit (\\d{8})-(\\d+)( \\(terminal\\))?")), approval(QStringLiteral("approval (\\d+)"));
        QString mark;
        if (const auto m = chit.match(fault); m.hasMatch())
            mark = QStringLiteral("books: %1 chit %2-%3").arg(m.captured(3).isEmpty() ? QStringLiteral("shop") : QStringLiteral("terminal"),
                                                               m.captured(1), m.captured(2));
        else if (const auto a = approval.match(fault); a.hasMatch())
            mark = (fault.contains(QLatin1String("(cancelled)")) ? QStringLiteral("host: cancelled approval ") : QStringLiteral("host: approval "))
                 + a.captured(1);
        const qsizetype at = mark.isEmpty() ? -1 : all.indexOf(QRegularExpression(QRegularExpression::escape(mark) + QStringLiteral("\\b.*")));
        if (at < 0) return QStringLiteral("(last actions)\n") + recent.mid(qMax<qsizetype>(0, recent.size() - 30)).join(u'\n');
        return all.mid(qMax<qsizetype>(0, at - 30), qMin<qsizetype>(at, 30) + 4).join(u'\n');
    }

private:
    using Step = std::pair<QString, std::function<bool()>>;  // name, and the step: false while its screen is not there

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T, std::size_t N>
    QString any(const T (&list)[N])
    {
        return QString::fromUtf8(list[pick(int(N))]);
    }
    QString digits(int n)
    {
        QString s;
        for (int i = 0; i < n; ++i) s += QChar(u'0' + pick(10));
        return s;
    }
    static QWidget *target()
    {
        QWidget *m = QApplication::activeModalWidget();
        QWidget *f = QApplication::focusWidget();
        if (m && (!f || f->window() != m)) return m;
        return f ? f : m;
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static QString windowName()
    {
        QWidget *m = QApplication::activeModalWidget();
        if (m) return m->objectName();
        frmMain *w = frmMain::instance();
        QWidget *f = focus();
        return w && f && f != static_cast<QWidget *>(w->vaSpread1) ? QStringLiteral("sales/") + f->objectName() : QStringLiteral("sales");
    }
    static bool windowIs(const char *name)
    {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->objectName() == QLatin1String(name) && m->isActiveWindow() && focus() && focus()->window() == m;
    }
    // The settlement, in the single-merchant window or in the multi-merchant one.
    static bool isPayWindow(const QString &on) { return on == QLatin1String("frmCash") || on == QLatin1String("frmMultiCash"); }
    static bool onPayWindow() { return windowIs("frmCash") || windowIs("frmMultiCash"); }
    static bool multiMerchant()
    {
        static const bool multi = glRegInt(QStringLiteral("PosMultiCardDanSelt")) == 1;
        return multi;
    }
    // The keyboard in one of the sales window's own boxes (the recall boxes, the correction frame).
    template <typename W>
    static bool focusOn(W *frmMain::*box)
    {
        frmMain *w = frmMain::instance();
        return w && focus() && focus() == w->*box;
    }
    static bool salesReady()
    {
        frmMain *m = frmMain::instance();
        return m && m->isVisible() && !QApplication::activeModalWidget() && focus() == static_cast<QWidget *>(m->vaSpread1);
    }
    // A library that holds the counter while the host answers (a late or held answer) runs an event loop of its
    // own that takes no keys: the cashier waits for it, as the keyboard would.
    static bool loopOfItsOwn()
    {
        int modal = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) ++modal;
        return QThread::currentThread()->loopLevel() > 1 + modal;
    }
    // The same, for a few seconds at most: a loop that waits on longer is taken to wait for keys.
    bool programWaiting()
    {
        if (!loopOfItsOwn()) {
            m_waitingSince.invalidate();
            return false;
        }
        if (!m_waitingSince.isValid()) m_waitingSince.start();
        return m_waitingSince.elapsed() < 5000;
    }
    // What the cashier typed into the grid's current cell and left there is taken out first.
    void clearCell()
    {
        frmMain *w = frmMain::instance();
        if (!w) return;
        const QString text = gsSprText(w->vaSpread1, w->vaSpread1->currentRow() + 1, w->vaSpread1->currentColumn() + 1);
        if (w->vaSpread1->currentColumn() + 1 != 1) return;
        for (qsizetype i = 0; i < qMin<qsizetype>(text.size(), 40); ++i) post(Qt::Key_Backspace);
    }
    // Keys wait in a queue and reach the program one at a time, as the keyboard's do: never while the program is
    // still handling the key before (a handler that lets events through while it works takes no keys), but inside
    // a window that key opened (its own event loop takes keys). The next action waits until the queue is empty.
    struct Key {
        Qt::Key key = Qt::Key_unknown;
        QChar text;
        Qt::KeyboardModifiers mods;
    };
    bool keysTaken() const { return m_handling.isEmpty() || QThread::currentThread()->loopLevel() > m_handling.last(); }
    // Each step runs from a timer of its own, set before the step: a window the step opens runs the next one in
    // its own event loop (a timer never fires again while its own handler runs).
    void nextTick() { QTimer::singleShot(5, this, &RandomCashier::tick); }
    void nextKey()
    {
        if (m_keyScheduled) return;
        m_keyScheduled = true;
        QTimer::singleShot(1, this, [this] {
            m_keyScheduled = false;
            deliver();
        });
    }
    void deliver()
    {
        if (m_keys.isEmpty()) return;
        if (!keysTaken() || programWaiting()) {
            nextKey();
            return;
        }
        const Key k = m_keys.takeFirst();
        if (!m_keys.isEmpty()) nextKey();
        QWidget *w = target();
        if (!w) return;
        m_handling << QThread::currentThread()->loopLevel();
        if (k.text.isNull()) QTest::keyClick(w, k.key, k.mods);
        else QTest::keyClick(w, k.text.toLatin1());
        m_handling.removeLast();
    }
    void post(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        m_keys << Key{key, QChar(), mods};
        nextKey();
    }
    void typeInGrid(const QString &text)
    {
        clearCell();
        postText(text);
    }
    void postText(const QString &text)
    {
        for (QChar c : text) m_keys << Key{Qt::Key_unknown, c, Qt::NoModifier};
        if (!text.isEmpty()) nextKey();
    }
    // Every action and what the books took, kept for a report and written as it comes to the trace file when
    // there is one (a run that dies keeps its last actions there).
    void log(const QString &what)
    {
        all << what;
        if (m_trace) {
            m_trace->write(what.toUtf8() + '\n');
            m_trace->flush();
        }
    }
    void note(const QString &what)
    {
        log(what);
        recent << what;
        if (recent.size() > 60) recent.removeFirst();
    }
    // The host's next answer, written into its script as a person would.
    void scriptHost()
    {
        const QString line = multiMerchant() && chance(20) ? any(kRunLines)
                           : giSetSignPad == 1 && chance(20) ? any(kPadLines)
                                                              : any(kHostLines);
        QDir().mkpath(ProgramFolder::file(QStringLiteral("CardHost")));
        QFile f(ProgramFolder::file(QStringLiteral("CardHost/script.txt")));
        if (f.open(QIODevice::Append)) f.write(line.toUtf8() + '\n');
        note(QStringLiteral("host script: ") + line);
    }
    void watchBooks()
    {
        if (const CardLibSimulator *host = gpCardLibSimulator()) {
            if (m_hostSeen < 0) {
                m_hostSeen = host->ledger.size();
                for (const CardLibSimulator::LedgerEntry &e : host->ledger)
                    if (e.cancelled) m_cancelSeen.insert(e.approvalNo);
            }
            for (qsizetype i = m_hostSeen; i < host->ledger.size(); ++i)
                log(QStringLiteral("host: approval %1 of %2").arg(host->ledger[i].approvalNo).arg(host->ledger[i].amount));
            m_hostSeen = host->ledger.size();
            for (const CardLibSimulator::LedgerEntry &e : host->ledger)
                if (e.cancelled && !m_cancelSeen.contains(e.approvalNo)) {
                    m_cancelSeen.insert(e.approvalNo);
                    log(QStringLiteral("host: cancelled approval %1 of %2").arg(e.approvalNo).arg(e.amount));
                }
        }
        for (const Made &m : m_books.fresh()) {
            log(QStringLiteral("books: %1 chit %2-%3 of %4, card %5 %6")
                    .arg(m.offline ? QStringLiteral("terminal") : QStringLiteral("shop"), m.date8)
                    .arg(m.no)
                    .arg(m.hab.toString(), m.card.toString(), m.cmitNo));
            checkPayBackConfirmed(m);
        }
    }

    // ---- Runs of steps

    void run(const QList<Step> &steps)
    {
        m_run = steps;
        m_waited = 0;
    }
    Step keys(const QString &name, std::function<bool()> ready, std::function<void()> act)
    {
        return {name, [ready, act] {
                    if (!ready()) return false;
                    act();
                    return true;
                }};
    }
    // A chit of the books to pay back: one of this counter's mode (offline only its own offline sales are there),
    // mostly a recent one; `cards`: a card sale with its approval number.
    std::optional<Made> someChit(bool cards)
    {
        QList<Made> fit;
        const bool offline = giOnLine != 1;
        // Mostly one not paid back yet; now and then one that was.
        const bool again = chance(15);
        for (const Made &m : m_books.made)
            if (m.offline == offline && (!cards || (!m.card.isZero() && !m.cmitNo.isEmpty())) && m.hab > Currency()
                && (again || !m_books.returned.contains(BooksWatch::keyOf(m))))
                fit << m;
        if (fit.isEmpty()) return std::nullopt;
        // Mostly one of the last few: a customer comes back soon; sometimes any.
        const int n = int(fit.size());
        return fit[chance(70) ? n - 1 - pick(qMin(n, 4)) : pick(n)];
    }
    QString approvalToType()
    {
        if (const std::optional<Made> m = someChit(true); m && chance(80)) return m->cmitNo;
        if (const CardLibSimulator *host = gpCardLibSimulator(); host && !host->ledger.isEmpty() && chance(70))
            return host->ledger[pick(int(host->ledger.size()))].approvalNo;
        return digits(8);
    }
    QString chitToType(bool forReturn)
    {
        std::optional<Made> m = someChit(false);
        if (!m) {
            // A negative chit (a refund) or one never made now and then.
            for (const Made &x : m_books.made)
                if (x.offline == (giOnLine != 1)) m = x;
        }
        if (!m || chance(5)) return QString::number(1 + pick(forReturn ? 9999 : 99));
        // The date form ("yymmdd-no") now and then, as the receipt prints it.
        return chance(20) ? m->date8.mid(2) + u'-' + QString::number(m->no) : QString::number(m->no);
    }
    // An amount a settlement box may get: ordinary, the exact rest (Enter alone), huge, negative, a barcode.
    QString amount()
    {
        switch (pick(9)) {
        case 0:
        case 1: return QString::number(100 * (1 + pick(400)));
        case 2: return QString();
        case 3: return QString::number(1 + pick(9)) + digits(9 + pick(8));
        case 4: return QStringLiteral("-") + QString::number(100 * (1 + pick(400)));
        case 5: return any(kGoods);
        case 6: return QStringLiteral("1234567890");
        case 7: return QString::number(1 + pick(99));
        default: return QStringLiteral("-") + digits(1 + pick(12));
        }
    }
    // Edits of the sale on the screen after a recall: a price by F6, a line discount by F7, a quantity typed under
    // a line, more goods scanned, a customer scanned, the cursor moved.
    QList<Step> edits()
    {
        QList<Step> out;
        const int n = pick(4);
        for (int i = 0; i < n; ++i) {
            switch (pick(8)) {
            case 0:
            case 1: {
                // A price below zero now and then: the box takes a sign.
                const QString price = chance(50)   ? QStringLiteral("99999")
                                    : chance(20) ? QStringLiteral("-") + QString::number(100 * (1 + pick(500)))
                                                   : QString::number(100 * (1 + pick(500)));
                out << keys(QStringLiteral("F6, price ") + price, salesReady, [this, price] {
                    post(Qt::Key_F6);
                    postText(price);
                    post(Qt::Key_Return);
                });
                break;
            }
            case 2: {
                const QString rate = QString::number(pick(120));
                out << keys(QStringLiteral("F7 ") + rate, salesReady, [this, rate] {
                    post(Qt::Key_F7);
                    postText(rate);
                    post(Qt::Key_Return);
                });
                break;
            }
            case 3: {
                const QString su = chance(80) ? QString::number(1 + pick(5)) : QStringLiteral("-") + QString::number(1 + pick(3));
                const bool above = chance(50);
                out << keys(QStringLiteral("quantity %1%2").arg(su, above ? QStringLiteral(" under the line") : QStringLiteral(" in a line")), salesReady,
                            [this, su, above] {
                                // Typed under the last line it is that line's quantity; Enter on a line opens its quantity.
                                if (above) {
                                    typeInGrid(su);
                                } else {
                                    post(Qt::Key_Up);
                                    post(Qt::Key_Return);
                                    postText(su);
                                }
                                post(Qt::Key_Return);
                            });
                break;
            }
            case 4: {
                const QString code = any(kGoods);
                out << keys(QStringLiteral("scan ") + code, salesReady, [this, code] {
                    typeInGrid(code);
                    post(Qt::Key_Return);
                });
                break;
            }
            case 5: {
                const QString c = any(kCustomers);
                out << keys(QStringLiteral("customer ") + c, salesReady, [this, c] {
                    typeInGrid(c);
                    post(Qt::Key_Return);
                });
                break;
            }
            case 7: out << returnedLine(); break;
            default:
                // A line taken off (F9), or the cursor moved.
                if (chance(50)) out << keys(QStringLiteral("Up, F9: a line off"), salesReady, [this] {
                    post(Qt::Key_Up);
                    post(Qt::Key_F9);
                });
                else out << keys(QStringLiteral("arrows"), salesReady, [this] { post(chance(50) ? Qt::Key_Up : Qt::Key_Down); });
            }
        }
        return out;
    }
    // F12 and a goods: a line the customer brings back (a line of return mode, whichever mode the sale is in),
    // F12 again now and then.
    Step returnedLine()
    {
        const QString code = any(kGoods);
        const bool back = chance(60);
        return keys(QStringLiteral("F12, %1%2").arg(code, back ? QStringLiteral(", F12") : QString()), salesReady, [this, code, back] {
            clearCell();
            post(Qt::Key_F12);
            postText(code);
            post(Qt::Key_Return);
            if (back) post(Qt::Key_F12);
        });
    }
    // Enter on the empty code cell: the settlement, and now and then a part or two of it typed.
    QList<Step> settlement()
    {
        QList<Step> out;
        out << keys(QStringLiteral("Enter: settlement"), salesReady, [this] { post(Qt::Key_Return); });
        const int parts = chance(50) ? 0 : 1 + pick(2);
        for (int i = 0; i < parts; ++i) out << settlementPart();
        return out;
    }
    Step settlementPart()
    {
        static const Qt::Key boxes[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F4,
                                        Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
        const Qt::Key box = boxes[pick(int(std::size(boxes)))];
        // Points are paid a few thousand at most: the customers hold no more.
        const QString a = box == Qt::Key_F1                  ? QString::number(pick(120))
                        : box == Qt::Key_F8 && chance(70) ? QString::number(100 * (1 + pick(30)))
                                                            : amount();
        return keys(QStringLiteral("%1 %2").arg(QKeySequence(box).toString(), a), onPayWindow, [this, box, a] {
            post(box);
            postText(a);
            post(Qt::Key_Return);
        });
    }
    static bool onCardScreen()
    {
        for (const char *w : {"frmCardChk", "frmDisCard", "frmCardMulti"}) {
            QWidget *m = QApplication::activeModalWidget();
            if (windowIs(w) && m && focus() == m->findChild<QWidget *>(QStringLiteral("txtiCard"))) return true;
        }
        return false;
    }
    // The customer's card on the card screen in front: approved (F1) or cancelled (F2, the cancellation screen),
    // the host answering as its script says; a card the host declines now and then.
    void cardOnScreen()
    {
        if (chance(35)) scriptHost();
        const bool cancel = windowName() == QLatin1String("frmDisCard");
        const QString card = chance(85) ? QString::fromLatin1(kCards[pick(3)]) : any(kCards);
        postText(card);
        post(cancel ? Qt::Key_F2 : Qt::Key_F1);
        note(windowName() + QStringLiteral(": card ") + card.left(6));
    }
    // The money is settled as the screen in front asks: the card screen takes the card, the settlement the rest in
    // cash (Enter in the box, Enter on the save button) or, by F3, the card.
    Step pay(bool card)
    {
        return {QStringLiteral("pays"), [this, card] {
                    if (onCardScreen()) {
                        cardOnScreen();
                        return true;
                    }
                    if (!onPayWindow()) return false;
                    if (card) {
                        post(Qt::Key_F3);
                    } else {
                        post(Qt::Key_Return);
                        post(Qt::Key_Return);
                    }
                    return true;
                }};
    }
    // After F3 the card screen, after a store the pay-back's screen: what comes is paid, a screen that does not
    // come is not waited for long.
    Step payIfAsked()
    {
        return {QStringLiteral("pays what is asked"), [this] {
                    if (onCardScreen()) {
                        cardOnScreen();
                        return true;
                    }
                    if (onSlip()) {
                        slipOnScreen();
                        return true;
                    }
                    if (companyAsked()) {
                        companyOnScreen();
                        return true;
                    }
                    if (onPayWindow()) {
                        post(Qt::Key_Return);
                        post(Qt::Key_Return);
                        return true;
                    }
                    return salesReady() && ++m_idle > 20;
                }};
    }
    QList<Step> customerMaybe(int percent)
    {
        if (!chance(percent)) return {};
        const QString c = any(kCustomers);
        return {keys(QStringLiteral("customer ") + c, salesReady, [this, c] {
            typeInGrid(c);
            post(Qt::Key_Return);
        })};
    }
    QList<Step> sale(int goods)
    {
        QStringList codes;
        for (int i = 0; i < goods; ++i) codes << any(kGoods);
        return {keys(QStringLiteral("sale ") + codes.join(u' '), salesReady, [this, codes] {
            for (const QString &c : codes) {
                if (&c == &codes.first()) typeInGrid(c);
                else postText(c);
                post(Qt::Key_Return);
            }
        })};
    }
    // ---- The other screens that move money: each a run of its own, chosen now and then.

    // 박서준, who buys for the partner 보크식당 (F2 and the end of his mobile number); a customer on the sale
    // is released first by F2.
    QList<Step> partnerBuyer()
    {
        return {keys(QStringLiteral("F2, /9064 (보크식당's buyer)"), salesReady, [this] {
                    clearCell();
                    if (!gtCstCode.CcdKey.isZero()) post(Qt::Key_F2);
                    post(Qt::Key_F2);
                }),
                keys(QStringLiteral("/9064"), [] { return focusOn(&frmMain::txtCstNo); }, [this] {
                    postText(QStringLiteral("/9064"));
                    post(Qt::Key_Return);
                })};
    }
    // A number code typed on the empty code cell.
    Step code(const QString &c)
    {
        return keys(QStringLiteral("code ") + c, salesReady, [this, c] {
            typeInGrid(c);
            post(Qt::Key_Return);
        });
    }
    // What a partner hands over or is paid back in the collection window: ordinary, negative, a barcode, huge.
    QString collectionAmount()
    {
        switch (pick(8)) {
        case 0:
        case 1:
        case 2: return QString::number(1000 * (1 + pick(80)));
        case 3: return QStringLiteral("-") + QString::number(1000 * (1 + pick(500)));
        case 4: return any(kGoods);
        case 5: return any(kGoods).left(10);
        case 6: return QString::number(1 + pick(9)) + digits(6 + pick(6));
        default: return QString();
        }
    }
    // The collection window (외매회수): cash (F1, an amount, Enter), a card approved (F2), keyed (F3) or cancelled
    // (F4), then left by Esc.
    QList<Step> collection()
    {
        QList<Step> out;
        const int parts = 1 + pick(3);
        for (int i = 0; i < parts; ++i) {
            const int roll = pick(10);
            const QString a = collectionAmount();
            if (roll < 5) {
                out << keys(QStringLiteral("외매회수: F1, cash ") + a, [] { return windowIs("frmOiReturn"); }, [this, a] {
                    post(Qt::Key_F1);
                    postText(a);
                    post(Qt::Key_Return);
                });
            } else {
                const Qt::Key k = roll < 7 ? Qt::Key_F2 : roll < 8 ? Qt::Key_F3 : Qt::Key_F4;
                out << keys(QStringLiteral("외매회수: %1").arg(QKeySequence(k).toString()), [] { return windowIs("frmOiReturn"); },
                            [this, k] { post(k); });
                out << collectionCard(k == Qt::Key_F4);
            }
        }
        out << keys(QStringLiteral("외매회수: Esc"), [] { return windowIs("frmOiReturn"); }, [this] { post(Qt::Key_Escape); });
        return out;
    }
    // The card screen the collection opened: the card, the instalment, the amount, and for a cancellation the
    // approval number and its date, any of them as the partner says them; F1 approves, F2 cancels. A screen
    // that does not come (a keyed slip) is passed.
    Step collectionCard(bool cancel)
    {
        const QString card = chance(85) ? QString::fromLatin1(kCards[pick(3)]) : any(kCards);
        const QString a = collectionAmount();
        const QString no = cancel ? approvalToType() : QString();
        const QString date = chance(70) ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) : QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        return {QStringLiteral("collection card %1 %2 %3").arg(card.left(6), a, no), [this, cancel, card, a, no, date] {
                    if (windowIs("frmOiReturn") && ++m_idle > 30) return true;
                    if (!onCardScreen()) return false;
                    if (chance(30)) scriptHost();
                    postText(card);
                    post(Qt::Key_Return);
                    post(Qt::Key_Return);
                    postText(a);
                    post(Qt::Key_Return);
                    if (cancel) {
                        postText(no);
                        post(Qt::Key_Return);
                        postText(date);
                        post(Qt::Key_Return);
                    }
                    post(cancel ? Qt::Key_F2 : Qt::Key_F1);
                    return true;
                }};
    }
    // The card slip typed by hand (카드단순저장: the settlement's PgUp, the collection's F3, a slip's pay-back).
    static bool onSlip()
    {
        QWidget *m = QApplication::activeModalWidget();
        return windowIs("frmCardOK") && m && focus() == m->findChild<QWidget *>(QStringLiteral("txtiCard"));
    }
    // The card company's code the slip asks for after its date.
    static bool companyAsked()
    {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->inherits("QInputDialog") && m->isActiveWindow() && focus() && focus()->window() == m;
    }
    // A box the program raised (a refusal, a question) in front.
    static bool messageUp()
    {
        QWidget *m = QApplication::activeModalWidget();
        return m && m->inherits("QMessageBox");
    }
    // The slip as the customer's paper says it: the card, Enter past the instalment, the amount now and then typed
    // over (a barcode, a sign, a huge one), the approval number of a stored chit (or the host's, or one of its
    // own) and the date, Enter; or Esc halfway.
    void slipOnScreen()
    {
        if (chance(25)) {
            slipJunkOnScreen();
            return;
        }
        const QString card = chance(85) ? QString::fromLatin1(kCards[pick(3)]) : any(kCards);
        if (chance(8)) {
            postText(card);
            post(Qt::Key_Escape);
            note(QStringLiteral("frmCardOK: card ") + card.left(6) + QStringLiteral(", Esc"));
            return;
        }
        const QString a = chance(60) ? QString() : chance(50) ? QString::number(100 * (1 + pick(400))) : amount();
        const QString no = chance(85) ? approvalToType() : digits(pick(12));
        const QString date = chance(80)   ? QDate::currentDate().toString(QStringLiteral("yyMMdd"))
                           : chance(50) ? QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                          : digits(6);
        typeSlip(card, a, no, date);
    }
    // The slip's boxes filled in order: the card, past the instalment, the amount typed over when given, the
    // approval number and the date.
    void typeSlip(const QString &card, const QString &a, const QString &no, const QString &date)
    {
        postText(card);
        post(Qt::Key_Return);
        post(Qt::Key_Return);
        if (!a.isEmpty()) {
            post(Qt::Key_A, Qt::ControlModifier);
            postText(a);
        }
        post(Qt::Key_Down);
        post(Qt::Key_A, Qt::ControlModifier);
        postText(no);
        post(Qt::Key_Return);
        post(Qt::Key_A, Qt::ControlModifier);
        postText(date);
        post(Qt::Key_Return);
        note(QStringLiteral("frmCardOK: card %1, amount '%2', approval %3, date %4").arg(card.left(6), a, no, date));
    }
    void companyOnScreen()
    {
        const QString code = any(kCompanies);
        post(Qt::Key_A, Qt::ControlModifier);
        postText(code);
        post(chance(90) ? Qt::Key_Return : Qt::Key_Escape);
        note(QStringLiteral("card company '%1'").arg(code));
    }
    // The slip, then its company: steps of a run.
    QList<Step> handSlip()
    {
        return {{QStringLiteral("hand slip"), [this] {
                     if (!onSlip()) return false;
                     slipOnScreen();
                     return true;
                 }},
                {QStringLiteral("card company"), [this] {
                     if (companyAsked()) {
                         companyOnScreen();
                         return true;
                     }
                     // Refused or left: the slip is passed.
                     return !windowIs("frmCardOK") && ++m_idle > 20;
                 }}};
    }
    // The box a refused value raised answered (mostly Enter), or none raised: done once `window` is in front.
    Step boxAnswered(const char *window)
    {
        return {QStringLiteral("box answered"), [this, window] {
                    if (messageUp()) {
                        post(chance(85) ? Qt::Key_Return : Qt::Key_Escape);
                        return false;
                    }
                    return windowIs(window);
                }};
    }
    // A value the collection window refuses: more taken back than came in, a barcode, a sign alone, a huge one.
    QString refusedCollectionValue()
    {
        switch (pick(6)) {
        case 0: return QStringLiteral("-") + QString::number(100000 * (1 + pick(9)));
        case 1: return any(kGoods);
        case 2: return QStringLiteral("-");
        case 3: return QString::number(1 + pick(9)) + digits(12 + pick(6));
        case 4: return QStringLiteral("-") + any(kGoods).left(9);
        default: return QStringLiteral("--") + QString::number(1000 * (1 + pick(9)));
        }
    }
    // The collection with a refused value left in its cash box (Enter and the refusal answered, or not even
    // Enter), then the card keys: F2 approval, F3 hand slip, F4 cancellation; then Esc and, now and then, the
    // next customer's walk-in sale at once.
    QList<Step> collectionRefused()
    {
        QList<Step> out;
        const int rounds = 1 + pick(2);
        for (int i = 0; i < rounds; ++i) {
            const QString v = refusedCollectionValue();
            const bool enter = chance(60);
            out << keys(QStringLiteral("외매회수: %1 left in the box%2").arg(v, enter ? QStringLiteral(", Enter") : QString()),
                        [] { return windowIs("frmOiReturn"); }, [this, v, enter] {
                            postText(v);
                            if (enter) post(Qt::Key_Return);
                        });
            if (enter) out << boxAnswered("frmOiReturn");
            const int roll = pick(3);
            const Qt::Key k = roll == 0 ? Qt::Key_F2 : roll == 1 ? Qt::Key_F3 : Qt::Key_F4;
            out << keys(QStringLiteral("외매회수: %1").arg(QKeySequence(k).toString()), [] { return windowIs("frmOiReturn"); }, [this, k] { post(k); });
            if (k == Qt::Key_F3) out << handSlip();
            else out << collectionCard(k == Qt::Key_F4);
        }
        out << keys(QStringLiteral("외매회수: Esc"), [] { return windowIs("frmOiReturn"); }, [this] { post(Qt::Key_Escape); });
        return out;
    }
    // The next customer's sale right after the collection window: nobody's, paid as it comes.
    QList<Step> walkIn()
    {
        QList<Step> out = sale(1 + pick(3));
        out << settlement() << pay(chance(40)) << payIfAsked() << payIfAsked();
        return out;
    }
    // 외상현황 조회 (3000): a credit chit of the list taken over, mostly the one on top.
    QList<Step> takeOver()
    {
        const int down = chance(60) ? 0 : pick(4);
        return {code(QStringLiteral("3000")), keys(QStringLiteral("외상현황: %1 down, Enter").arg(down), [] { return windowIs("frmOisang"); }, [this, down] {
                    for (int i = 0; i < down; ++i) post(Qt::Key_Down);
                    post(Qt::Key_Return);
                })};
    }
    // A chit's slip number as its receipt prints it: date, number and check digits.
    QString slipNumber(const Made &m)
    {
        const QString check = QString::number(giChitBarCheck(m.hab, glRegInt(QStringLiteral("PosChitBar1M")))).rightJustified(2, u'0');
        return m.date8.mid(2) + QString::number(m.no).rightJustified(6, u'0') + check;
    }
    // F5 on the empty row: receipt points for a stored chit (any: a refund, one paid back) and a customer by his
    // number or his card, saved by Enter on 저장.
    QList<Step> receiptPoints()
    {
        QList<Made> fit;
        for (const Made &m : m_books.made)
            if (!m.offline) fit << m;
        const bool some = fit.isEmpty() || chance(5);
        const Made chit = some ? Made{} : fit[chance(60) ? int(fit.size()) - 1 - pick(qMin(int(fit.size()), 3)) : pick(int(fit.size()))];
        const QString slip = some ? digits(14) : slipNumber(chit);
        const bool byCard = chance(60);
        const QString who = byCard ? any(kCustomers) : QString::number(1 + pick(60));
        return {keys(QStringLiteral("F5 (receipt points)"), salesReady, [this] {
                    clearCell();
                    post(Qt::Key_F5);
                }),
                keys(QStringLiteral("slip %1, customer %2").arg(slip, who), [] { return windowIs("CstPaddFrm"); }, [this, slip, who, byCard, some, chit] {
                    // A walk-in's chit given points afterwards holds the customer they went to.
                    if (!some) {
                        walkIns.remove(BooksWatch::keyOf(chit));
                        QFile given(pointsGiven);
                        if (!pointsGiven.isEmpty() && given.open(QIODevice::Append)) given.write((BooksWatch::keyOf(chit) + u'\n').toUtf8());
                    }
                    postText(slip);
                    // Enter steps through the date, the chit number and the name to the customer's number.
                    for (int i = 0; i < 6; ++i) post(Qt::Key_Return);
                    if (byCard) post(Qt::Key_Return);
                    postText(who);
                    post(Qt::Key_Return);
                    if (!byCard) post(Qt::Key_Return);
                    post(Qt::Key_Return);
                })};
    }
    // Vouchers (F6, F7) on the settlement, a part or two.
    Step voucherPart()
    {
        const Qt::Key box = chance(50) ? Qt::Key_F6 : Qt::Key_F7;
        // Mostly a voucher's face value; now and then an odd amount (huge, negative, a barcode).
        const QString a = chance(60) ? QString::number(1000 * (1 + pick(50))) : amount();
        return keys(QStringLiteral("voucher %1 %2").arg(QKeySequence(box).toString(), a), onPayWindow, [this, box, a] {
            post(box);
            postText(a);
            post(Qt::Key_Return);
        });
    }
    // F11 on the multi-merchant shop: a card's sales listed, the first cancelled (F1).
    QList<Step> multiCancel()
    {
        const QString card = chance(85) ? QString::fromLatin1(kCards[pick(3)]) : any(kCards);
        return {keys(QStringLiteral("F11"), salesReady, [this] {
                    clearCell();
                    post(Qt::Key_F11);
                }),
                keys(QStringLiteral("F11: card %1, F1").arg(card.left(6)), [] { return windowIs("frmCardMultiCancel"); }, [this, card] {
                    if (chance(30)) scriptHost();
                    postText(card);
                    post(Qt::Key_Return);
                    if (chance(30)) post(Qt::Key_Down);
                    post(Qt::Key_F1);
                })};
    }
    // One run of the screens above; false when this counter has none to play now.
    bool startScreenRun()
    {
        const bool online = giOnLine == 1;
        const bool finish = chance(85);
        QList<Step> steps;
        m_idle = 0;
        const int roll = pick(140);
        if (roll < 14 && online && !multiMerchant()) {
            // A sale on credit for the partner: F5, the rest or an amount, saved.
            steps << partnerBuyer() << sale(1 + pick(3)) << settlement();
            const QString a = chance(70) ? QString() : amount();
            steps << keys(QStringLiteral("F5 credit ") + a, onPayWindow, [this, a] {
                post(Qt::Key_F5);
                postText(a);
                post(Qt::Key_Return);
            });
            if (finish) steps << pay(false) << payIfAsked();
        } else if (roll < 30 && online && !multiMerchant()) {
            // The partner's collection, now and then with refused values left in its boxes; the next customer's
            // sale right after it.
            steps << partnerBuyer() << code(QStringLiteral("5000")) << (chance(50) ? collectionRefused() : collection());
            if (chance(50)) steps << walkIn();
        } else if (roll < 42 && online && !multiMerchant()) {
            // A credit chit taken over, its lines changed (F6 prices, F7 discounts, F12 lines brought back), paid.
            steps << takeOver();
            for (int i = 0, n = 1 + pick(3); i < n; ++i) {
                const int kind = pick(3);
                if (kind == 2) {
                    steps << returnedLine();
                } else {
                    const QString v = kind == 0 ? (chance(20) ? QStringLiteral("-") : QString()) + QString::number(100 * (1 + pick(500)))
                                                : QString::number(pick(120));
                    const Qt::Key k = kind == 0 ? Qt::Key_F6 : Qt::Key_F7;
                    steps << keys(QStringLiteral("%1 %2 (taken over)").arg(QKeySequence(k).toString(), v), salesReady, [this, k, v] {
                        if (chance(50)) post(Qt::Key_Up);
                        post(k);
                        postText(v);
                        post(Qt::Key_Return);
                    });
                }
            }
            steps << edits() << settlement();
            if (finish) steps << pay(chance(30)) << payIfAsked() << payIfAsked();
        } else if (roll < 54 && online) {
            steps << receiptPoints();
        } else if (roll < 66) {
            // A free return with a customer on the screen.
            steps << keys(QStringLiteral("F12 (return mode)"), salesReady, [this] {
                if (frmMain::instance()->returnMode() == 0) post(Qt::Key_F12);
            });
            const QString c = any(kCustomers);
            steps << keys(QStringLiteral("customer ") + c, salesReady, [this, c] {
                typeInGrid(c);
                post(Qt::Key_Return);
            });
            steps << sale(1 + pick(2)) << settlement();
            if (chance(40)) steps << voucherPart();
            if (finish) steps << pay(false) << payIfAsked();
        } else if (roll < 78) {
            // A recalled chit whose customer is released (F2) before it is paid back.
            const QString no = chitToType(true);
            steps << recalled(no);
            steps << keys(QStringLiteral("F2: customer released"), salesReady, [this] { post(Qt::Key_F2); });
            if (chance(30)) steps << customerMaybe(100);
            steps << settlement();
            if (chance(50)) steps << voucherPart();
            if (finish) steps << pay(false) << payIfAsked();
        } else if (roll < 88) {
            // A sale paid partly by vouchers, or with a cash receipt (M).
            steps << customerMaybe(30) << sale(1 + pick(3)) << settlement() << voucherPart();
            if (chance(40)) steps << voucherPart();
            if (chance(40))
                steps << keys(QStringLiteral("M (cash receipt)"), onPayWindow, [this] { post(Qt::Key_M); });
            if (finish) steps << pay(false) << payIfAsked();
        } else if (roll < 98 && !multiMerchant()) {
            // A sale paid by a card slip typed by hand (PgUp), a part of it paid otherwise now and then.
            steps << customerMaybe(20) << sale(1 + pick(3)) << settlement();
            if (chance(30)) steps << settlementPart();
            steps << keys(QStringLiteral("PgUp (hand slip)"), onPayWindow, [this] { post(Qt::Key_PageUp); }) << handSlip();
            if (finish) steps << payIfAsked() << payIfAsked();
        } else if (roll < 110) {
            steps << exchange();
        } else if (roll < 118) {
            // A sale with its cash receipt (M).
            steps << customerMaybe(20) << sale(1 + pick(3)) << settlement();
            steps << keys(QStringLiteral("M (cash receipt)"), onPayWindow, [this] { post(Qt::Key_M); }) << receiptIssue(false);
            if (finish) steps << payIfAsked() << payIfAsked();
        } else if (roll < 126 && emptySale()) {
            // A cash receipt without a sale (7777): only on an empty sale.
            steps << code(QStringLiteral("7777")) << receiptIssue(true);
        } else if (multiMerchant()) {
            steps << multiCancel();
        } else {
            return false;
        }
        run(steps);
        return true;
    }
    // Nothing rung up on the sales screen, in sale mode.
    static bool emptySale()
    {
        frmMain *w = frmMain::instance();
        if (!salesReady() || w->returnMode() != 0) return false;
        const QString total = w->lblHabGum->text().trimmed();
        return total.isEmpty() || total == QLatin1String("0");
    }
    // Return mode (F12 when not in it), 8888 and the chit: its goods come back onto the sale.
    QList<Step> recalled(const QString &no)
    {
        return {keys(QStringLiteral("F12 (return mode), 8888"), salesReady, [this] {
                    if (frmMain::instance()->returnMode() == 0) post(Qt::Key_F12);
                    typeInGrid(QStringLiteral("8888"));
                    post(Qt::Key_Return);
                }),
                keys(QStringLiteral("chit ") + no, [] { return focusOn(&frmMain::txtChtNo); }, [this, no] {
                    postText(no);
                    post(Qt::Key_Return);
                })};
    }
    // An exchange: goods brought back (a chit recalled in return mode, or a line by F12) and others sold in their
    // place, what is owed paid mostly by card.
    QList<Step> exchange()
    {
        QList<Step> steps;
        if (chance(50)) {
            const QString no = chitToType(true);
            steps << recalled(no);
            QStringList codes;
            for (int i = 0, n = 1 + pick(3); i < n; ++i) codes << any(kGoods);
            steps << keys(QStringLiteral("F12, goods in its place: ") + codes.join(u' '), salesReady, [this, codes] {
                clearCell();
                post(Qt::Key_F12);
                for (const QString &c : codes) {
                    postText(c);
                    post(Qt::Key_Return);
                }
            });
        } else {
            const QString back = any(kGoods);
            QStringList codes;
            for (int i = 0, n = 1 + pick(3); i < n; ++i) codes << any(kGoods);
            steps << keys(QStringLiteral("F12, %1 back, F12, %2").arg(back, codes.join(u' ')), salesReady, [this, back, codes] {
                clearCell();
                post(Qt::Key_F12);
                postText(back);
                post(Qt::Key_Return);
                post(Qt::Key_F12);
                for (const QString &c : codes) {
                    postText(c);
                    post(Qt::Key_Return);
                }
            });
        }
        steps << settlement() << pay(chance(85)) << payIfAsked() << payIfAsked();
        return steps;
    }
    // The cash-receipt window in front: the single-merchant one, the multi-merchant one over a sale, or its
    // window without a sale.
    static bool onReceiptWindow() { return windowIs("frmMoneyChk") || windowIs("frmMultiMon") || windowIs("frmMultiMon2"); }
    // The customer's number (or, on a sign pad, F3: the customer keys it there), the amounts of a receipt
    // without a sale (one a merchant, some odd), F1 or Enter to issue; the host answering as scripted.
    QList<Step> receiptIssue(bool withoutSale)
    {
        const QString number = any(kReceiptNumbers);
        QStringList amounts;
        for (int i = 0, n = withoutSale ? 1 + pick(3) : 0; i < n; ++i)
            amounts << (chance(80) ? QString::number(100 * (1 + pick(300))) : amount());
        const bool pad = giSetSignPad == 1 && chance(40);
        const bool issueByKey = chance(80);
        return {keys(QStringLiteral("receipt: %1, amounts %2, %3").arg(pad ? QStringLiteral("F3 (pad)") : number, amounts.join(u'/'),
                                                                       issueByKey ? QStringLiteral("F1") : QStringLiteral("Enter")),
                     onReceiptWindow, [this, number, amounts, pad, issueByKey] {
                         if (chance(50)) scriptHost();
                         if (pad) {
                             post(Qt::Key_F3);
                         } else {
                             postText(number);
                             post(Qt::Key_Return);
                         }
                         for (const QString &a : amounts) {
                             postText(a);
                             post(Qt::Key_Return);
                         }
                         post(issueByKey ? Qt::Key_F1 : Qt::Key_Return);
                     }),
                boxAnsweredOrGone()};
    }
    // After a request: a box the program raised answered, until the screen that asked has gone or waits for more.
    Step boxAnsweredOrGone()
    {
        return {QStringLiteral("answered"), [this] {
                    if (messageUp()) {
                        post(chance(85) ? Qt::Key_Return : Qt::Key_Escape);
                        return false;
                    }
                    return true;
                }};
    }

    // ---- Side boxes and windows left by Esc

    // What a cashier may type into a side box: a barcode (signed now and then), a short barcode, a phone number,
    // a huge number, a point, an ordinary amount.
    QString junkAmount()
    {
        switch (pick(9)) {
        case 0:
        case 1: return any(kGoods);
        case 2: return QStringLiteral("88") + digits(6);
        case 3: return QStringLiteral("010") + digits(8);
        case 4: return QStringLiteral("-") + any(kGoods);
        case 5: return QStringLiteral("-") + QString::number(1 + pick(9)) + digits(7);
        case 6: return QString::number(1 + pick(9)) + digits(13 + pick(8));
        case 7: return QStringLiteral("12.5");
        default: return QString::number(1000 * (1 + pick(300)));
        }
    }
    // A slip's date and instalment as no paper says them.
    QString junkDate()
    {
        static const char *const dates[] = {"29800", "55512345", "991399", "000000", "240230", "-1", "8801043014809", ""};
        if (chance(20)) return QDate::currentDate().addDays(1 + pick(400)).toString(QStringLiteral("yyMMdd"));
        if (chance(15)) return digits(6);
        return any(dates);
    }
    QString junkInstalment()
    {
        static const char *const months[] = {"94", "0026", "-1", "13", "99", "8801043014809", "1.5", "00", "03"};
        return any(months);
    }
    // The hand slip with junk in its instalment, amount and date boxes; Enter through it.
    void slipJunkOnScreen()
    {
        const QString card = chance(85) ? QString::fromLatin1(kCards[pick(3)]) : any(kCards);
        const QString months = junkInstalment(), a = chance(50) ? QString() : junkAmount(), no = approvalToType(), date = junkDate();
        postText(card);
        post(Qt::Key_Return);
        post(Qt::Key_A, Qt::ControlModifier);
        postText(months);
        post(Qt::Key_Return);
        if (!a.isEmpty()) {
            post(Qt::Key_A, Qt::ControlModifier);
            postText(a);
        }
        post(Qt::Key_Down);
        post(Qt::Key_A, Qt::ControlModifier);
        postText(no);
        post(Qt::Key_Return);
        post(Qt::Key_A, Qt::ControlModifier);
        postText(date);
        post(Qt::Key_Return);
        note(QStringLiteral("frmCardOK (junk): card %1, months '%2', amount '%3', approval %4, date '%5'").arg(card.left(6), months, a, no, date));
    }
    // Boxes the program raised answered, mostly by Enter (the default), now and then 예 (Shift+Tab, Space) or
    // Esc, until one of `windows` is in front again or the sale is.
    Step boxesAnsweredUntil(const QStringList &windows)
    {
        return {QStringLiteral("boxes answered"), [this, windows] {
                    if (messageUp()) {
                        const int roll = pick(10);
                        if (roll < 6) {
                            post(Qt::Key_Return);
                        } else if (roll < 9) {
                            post(Qt::Key_Tab, Qt::ShiftModifier);
                            post(Qt::Key_Space);
                        } else {
                            post(Qt::Key_Escape);
                        }
                        return false;
                    }
                    for (const QString &w : windows)
                        if (windowIs(w.toLatin1().constData())) return true;
                    return salesReady();
                }};
    }
    // Esc until the sale is in front with its keyboard.
    Step escToTheSale()
    {
        return {QStringLiteral("Esc to the sale"), [this] {
                    if (salesReady()) return true;
                    if (messageUp()) post(Qt::Key_Return);
                    else post(Qt::Key_Escape);
                    return false;
                }};
    }
    // The closing's float (F1) or the mid-day deposit (F2 there, or 4000 on the sale), junk typed and entered,
    // the boxes answered, then Esc back to the sale. The closing opens only from an empty sale.
    QList<Step> drawerBoxes()
    {
        QList<Step> out;
        const QString a = junkAmount();
        const bool byCode = chance(40);
        const bool isFloat = !byCode && chance(50);
        if (byCode) {
            out << code(QStringLiteral("4000"));
        } else {
            out << keys(QStringLiteral("Esc: the closing button"), [] { return emptySale(); }, [this] { post(Qt::Key_Escape); });
            out << keys(QStringLiteral("Enter: closing"), [] { return focusOn(&frmMain::cmdTerMinate); }, [this] { post(Qt::Key_Return); });
            out << keys(isFloat ? QStringLiteral("closing: F1") : QStringLiteral("closing: F2"), [] { return windowIs("frmTerminate"); },
                        [this, isFloat] { post(isFloat ? Qt::Key_F1 : Qt::Key_F2); });
        }
        const char *window = isFloat ? "frmInitGum" : "frmMidInput";
        out << keys(QStringLiteral("%1: %2, Enter").arg(QLatin1String(window), a), [window] { return windowIs(window); }, [this, a] {
            post(Qt::Key_A, Qt::ControlModifier);
            postText(a);
            post(Qt::Key_Return);
        });
        out << boxesAnsweredUntil({QLatin1String(window), QStringLiteral("frmTerminate")});
        if (chance(40))
            out << keys(QStringLiteral("%1: Enter again").arg(QLatin1String(window)), [window] { return windowIs(window); }, [this] { post(Qt::Key_Return); })
                << boxesAnsweredUntil({QLatin1String(window), QStringLiteral("frmTerminate")});
        out << escToTheSale();
        return out;
    }
    // A window that loads a stored chit or a customer, left by Esc, then the next customer's walk-in sale paid in
    // cash. The sale is nobody's when the screen was nobody's before the window opened, or when the customer was
    // brought only to open the window (3000, 5000).
    QList<Step> leftByEscThenWalkIn()
    {
        QList<Step> out;
        const int kind = pick(online() && !multiMerchant() ? 6 : 4);
        out << walkInWatch(kind >= 4);
        switch (kind) {
        case 0: {
            const QString no = chitToType(false);
            out << keys(QStringLiteral("Del"), salesReady, [this] { post(Qt::Key_Delete); })
                << keys(QStringLiteral("chit %1, Enter").arg(no), [] { return focusOn(&frmMain::txtChtNoX); }, [this, no] {
                       postText(no);
                       post(Qt::Key_Return);
                   });
            break;
        }
        case 1: {
            const QString no = approvalToType();
            out << code(QStringLiteral("6000"))
                << keys(QStringLiteral("approval ") + no, [] { return focusOn(&frmMain::txtCommitNo); }, [this, no] {
                       postText(no);
                       post(Qt::Key_Return);
                   });
            break;
        }
        case 2: out << recalled(chitToType(true)); break;
        case 3:
            // The held sales (PgDn on an empty sale), the first recalled now and then.
            out << keys(QStringLiteral("PgDn: held sales"), [] { return emptySale(); }, [this] { post(Qt::Key_PageDown); });
            if (chance(50)) out << keys(QStringLiteral("held sales: Enter"), [] { return windowIs("frmWait"); }, [this] { post(Qt::Key_Return); });
            break;
        case 4:
            out << keys(QStringLiteral("customer 2910000000024"), salesReady, [this] {
                typeInGrid(QStringLiteral("2910000000024"));
                post(Qt::Key_Return);
            }) << code(QStringLiteral("3000"));
            break;
        default: out << partnerBuyer() << code(QStringLiteral("5000")); break;
        }
        // Esc, Esc, Esc as the cashier presses it, the boxes answered on the way, until the sale.
        out << escToTheSale() << walkInSale();
        return out;
    }
    // The screen before a window opens: the walk-in after it is nobody's when the screen was nobody's, or when the
    // customer was brought only to open the window (`forTheWindow`).
    Step walkInWatch(bool forTheWindow)
    {
        return keys(QStringLiteral("walk-in watch"), [] { return emptySale(); }, [this, forTheWindow] {
            frmMain *m = frmMain::instance();
            m_walkInExpected = forTheWindow || (gtCstCode.CcdKey.isZero() && m->txtTrsNo->text().trimmed() == QLatin1String("88000"));
        });
    }
    // The next customer's walk-in sale, paid whole in cash; the return mode a recall left on is ended first.
    QList<Step> walkInSale()
    {
        QList<Step> out;
        out << keys(QStringLiteral("sale mode"), salesReady, [this] {
            if (frmMain::instance()->returnMode() != 0) post(Qt::Key_F12);
        });
        // A recall that brought its chit onto the sale (8888, 6000, the held sales) left no window: what follows
        // is that sale's going on, no walk-in's.
        out << keys(QStringLiteral("walk-in begins"), salesReady, [this] {
            m_walkInFrom = emptySale() ? m_books.made.size() : -1;
            if (m_walkInFrom < 0) note(QStringLiteral("no walk-in: the recalled sale is on the screen"));
        });
        // Paid whole in cash, as the walk-in hands it over.
        out << sale(1 + pick(2)) << keys(QStringLiteral("Enter: settlement"), salesReady, [this] {
            m_walkInTotal = gcTextToGum(frmMain::instance()->lblHabGum->text());
            post(Qt::Key_Return);
        }) << pay(false) << payIfAsked();
        out << Step{QStringLiteral("walk-in stored"), [this] {
                        if (!salesReady()) return false;
                        watchBooks();
                        // Its chit: the last one stored since for its total in cash (another counter of the shop
                        // stores its own meanwhile).
                        if (m_walkInExpected && m_walkInFrom >= 0)
                            for (qsizetype i = m_books.made.size() - 1; i >= m_walkInFrom; --i) {
                                const Made &m = m_books.made[i];
                                // Another counter's sale of the same total may come in the same moment.
                                if (m.hab != m_walkInTotal || !m.card.isZero() || m.pos != giSetPosNo) continue;
                                walkIns << BooksWatch::keyOf(m);
                                note(QStringLiteral("walk-in chit %1-%2").arg(m.date8).arg(m.no));
                                break;
                            }
                        m_walkInFrom = -1;
                        return true;
                    }};
        return out;
    }
    // A credit chit taken over (3000), held (PgDn) on the way, the held sales recalled, and paid.
    QList<Step> heldTakeOver()
    {
        QList<Step> out = takeOver();
        out << keys(QStringLiteral("PgDn: hold the take-over"), salesReady, [this] { post(Qt::Key_PageDown); })
            << boxesAnsweredUntil({})
            << keys(QStringLiteral("PgDn: held sales"), [] { return emptySale(); }, [this] { post(Qt::Key_PageDown); })
            << keys(QStringLiteral("held sales: Enter"), [] { return windowIs("frmWait"); }, [this] { post(Qt::Key_Return); })
            << settlement() << pay(chance(30)) << payIfAsked() << payIfAsked();
        return out;
    }
    static bool online() { return giOnLine == 1; }
    // One of the runs above; false when none fits now.
    // The lines on the sale taken off one by one (Up, F9), return mode ended, until the sale is empty.
    Step saleEmptied()
    {
        return {QStringLiteral("sale emptied"), [this] {
                    if (emptySale() && noLines()) return true;
                    if (messageUp()) {
                        post(Qt::Key_Return);
                    } else if (salesReady()) {
                        clearCell();
                        if (frmMain::instance()->returnMode() != 0 && frmMain::instance()->lblHabGum->text().trimmed() == QLatin1String("0")) {
                            post(Qt::Key_F12);
                        } else {
                            post(Qt::Key_Up);
                            post(Qt::Key_F9);
                        }
                    }
                    return false;
                }};
    }
    // ---- Windows left half-way, and pay-backs confirmed where their chit was loaded

    // A window that loads a stored chit or a customer (Del at its chit box, at 확인, as a correction (F1) or as the
    // pay-back's settlement (F2); 6000, F12 + 8888, the held sales, 3000, 5000), left one of the ways there are:
    // Esc at a step, Tab round its controls and then Esc, its lines deleted (Up, F9), another recall over it whose
    // lines go in turn; then the next customer's walk-in sale.
    QList<Step> leftHalfWayThenWalkIn()
    {
        QList<Step> out;
        const int kind = pick(online() && !multiMerchant() ? 9 : 7);
        out << walkInWatch(kind == 8);
        bool lines = true;  // the window leaves the chit's lines on the sale
        switch (kind) {
        case 0: out << delKey(); lines = false; break;
        case 1: out << delKey() << chitInFrame(chitToType(false)); lines = false; break;
        case 2: out << delKey() << chitInFrame(chitToType(false)) << confirmedInFrame(Qt::Key_F1); break;
        case 3: out << delKey() << chitInFrame(chitToType(false)) << confirmedInFrame(Qt::Key_F2); lines = false; break;
        case 4: out << approvalRecalled(approvalToType()); break;
        case 5: out << recalled(chitToType(true)); break;
        case 6:
            out << keys(QStringLiteral("PgDn: held sales"), [] { return emptySale(); }, [this] { post(Qt::Key_PageDown); })
                << keys(QStringLiteral("held sales: Enter"), [] { return windowIs("frmWait"); }, [this] { post(Qt::Key_Return); });
            break;
        case 7: out << takeOver(); break;
        default: out << partnerBuyer() << code(QStringLiteral("5000")); lines = false; break;
        }
        if (!lines) {
            if (chance(50)) out << tabsAround();
            out << escToTheSale();
        } else {
            switch (pick(3)) {
            case 0: break;
            case 1: out << anotherRecall(); break;
            default:
                // Esc on the sale asks for its settlement, left by Esc in turn.
                out << keys(QStringLiteral("Esc on the sale"), salesReady, [this] { post(Qt::Key_Escape); }) << escToTheSale();
                break;
            }
        }
        out << saleEmptied() << walkInSale();
        return out;
    }
    Step delKey() { return keys(QStringLiteral("Del"), salesReady, [this] { post(Qt::Key_Delete); }); }
    Step chitInFrame(const QString &no)
    {
        return keys(QStringLiteral("chit %1, Enter").arg(no), [] { return focusOn(&frmMain::txtChtNoX); }, [this, no] {
            postText(no);
            post(Qt::Key_Return);
        });
    }
    // 수정기록 (F1) or 거래취소 (F2), then 확인 by Enter or Space.
    Step confirmedInFrame(Qt::Key choice)
    {
        return keys(QStringLiteral("%1, 확인").arg(QKeySequence(choice).toString()), [] { return focusOn(&frmMain::cmdSave); }, [this, choice] {
            post(choice);
            post(chance(50) ? Qt::Key_Return : Qt::Key_Space);
        });
    }
    QList<Step> approvalRecalled(const QString &no)
    {
        return {code(QStringLiteral("6000")), keys(QStringLiteral("approval ") + no, [] { return focusOn(&frmMain::txtCommitNo); }, [this, no] {
                    postText(no);
                    post(Qt::Key_Return);
                })};
    }
    // Tab and Shift+Tab a few times wherever the keyboard is; the correction frame keeps it.
    QList<Step> tabsAround()
    {
        return {{QStringLiteral("Tab around"),
                 [this] {
                     const int n = 1 + pick(7);
                     for (int i = 0; i < n; ++i) post(chance(70) ? Qt::Key_Tab : Qt::Key_Backtab, chance(70) ? Qt::NoModifier : Qt::ShiftModifier);
                     return true;
                 }},
                {QStringLiteral("keyboard where it was"), [this] {
                     frmMain *m = frmMain::instance();
                     QWidget *f = focus();
                     if (m && f && f->window() == m && m->fraChtNoX->isVisible() && !m->fraChtNoX->isAncestorOf(f)) {
                         const QString fault = QStringLiteral("keyboard out of the correction frame while it is open: in ") + f->objectName();
                         halfWayFaults << fault;
                         note(fault);
                     }
                     return true;
                 }}};
    }
    // Another stored chit recalled over the one on the sale: by F12 + 8888, by 6000, or by Del and left there.
    QList<Step> anotherRecall()
    {
        switch (pick(3)) {
        case 0: return recalled(chitToType(true));
        case 1: return approvalRecalled(approvalToType());
        default: return {delKey(), chitInFrame(chitToType(false)), escToTheSale()};
        }
    }
    // What confirms a pay-back of a stored chit: 확인 in the correction frame on its chit (거래취소 or 수정기록), or
    // the chit recalled onto the sale to be paid back (6000, F12 + 8888), or the card sales window's own
    // cancellation; all of it ends when the sale is seen without a line again.
    void watchPayBackConfirmations()
    {
        frmMain *m = frmMain::instance();
        if (m && m != m_confirmWatched) {
            m_confirmWatched = m;
            connect(m->cmdSave, &QAbstractButton::pressed, this, [this, m] {
                const QString d = m->CwtChtDateLbl->text();
                if (!m->CwtChtNoLbl->text().isEmpty()) m_payBackConfirmed << d.left(4) + d.mid(5, 2) + d.mid(8, 2) + u'/' + m->CwtChtNoLbl->text();
            });
        }
        if (windowIs("frmCardMultiCancel")) m_payBackConfirmed << QStringLiteral("*");
        if (emptySale() && noLines()) {
            m_payBackConfirmed.clear();
        } else if (salesReady()) {
            for (const std::optional<ReturnedChit> &c : {gtApprovalRecalledChit, gtReturnRecalledChit})
                if (c) m_payBackConfirmed << c->date8 + u'/' + QString::number(c->chtNo);
        }
    }
    // No line on the sale, not even one whose amount came to 0 (a set's discount left without its set).
    static bool noLines() { return gsSprText(frmMain::instance()->vaSpread1, 1, 1).trimmed().isEmpty(); }
    void checkPayBackConfirmed(const Made &m)
    {
        // An offline chit sent to the shop at a login was checked when the terminal stored it.
        if (m_books.sentFromTerminal(m)) return;
        for (const QString &chit : m_books.paidBackBy(m)) {
            if (m_payBackConfirmed.contains(chit) || m_payBackConfirmed.contains(QStringLiteral("*"))) continue;
            const QString fault = QStringLiteral("pay-back never confirmed where its chit was loaded: chit %1-%2%3 pays back %4")
                                      .arg(m.date8)
                                      .arg(m.no)
                                      .arg(m.offline ? QStringLiteral(" (terminal)") : QString(), chit);
            halfWayFaults << fault;
            note(fault);
        }
    }

    bool startSideRun()
    {
        m_idle = 0;
        const int roll = pick(10);
        QList<Step> steps{saleEmptied()};
        if (roll < 3) steps << drawerBoxes();
        else if (roll < 5) steps << leftByEscThenWalkIn();
        else if (roll < 8) steps << leftHalfWayThenWalkIn();
        else if (online() && !multiMerchant()) steps << heldTakeOver();
        else return false;
        run(steps);
        return true;
    }

    void startRun()
    {
        if (offlineSpellRun()) return;
        if (chance(15) && startSideRun()) return;
        bool toPayBack = false;
        for (const Made &x : m_books.made) toPayBack = toPayBack || (x.offline == (giOnLine != 1) && x.hab > Currency());
        // Nothing of this mode to pay back yet: a sale first.
        if (chance(35) && startScreenRun()) return;
        const int roll = toPayBack ? pick(100) : pick(30);
        QList<Step> steps = customerMaybe(30);
        const bool finish = chance(80);
        m_idle = 0;
        if (roll < 20) {
            // A card sale to pay back later.
            steps << sale(1 + pick(3)) << settlement() << pay(true) << pay(true) << payIfAsked();
        } else if (roll < 30) {
            // A sale paid in cash or in parts.
            steps << sale(1 + pick(3)) << settlement();
            if (finish) steps << pay(false) << payIfAsked();
        } else if (roll < 48 && multiMerchant()) {
            // 6000 on the multi-merchant shop lists a card's sales to cancel.
            steps << multiCancel();
        } else if (roll < 48) {
            // 6000 and an approval: the card sale comes back as its return; edits; the card cancelled by F3.
            const QString no = approvalToType();
            steps << keys(QStringLiteral("6000"), salesReady, [this] {
                typeInGrid(QStringLiteral("6000"));
                post(Qt::Key_Return);
            });
            steps << keys(QStringLiteral("approval ") + no, [] { return focusOn(&frmMain::txtCommitNo); }, [this, no] {
                postText(no);
                post(Qt::Key_Return);
            });
            steps << customerMaybe(30) << edits() << settlement();
            if (finish) steps << pay(chance(80)) << payIfAsked();
        } else if (roll < 68) {
            // Del, a chit, 거래취소 (F2) or 수정기록 (F1), 확인.
            const QString no = chitToType(false);
            const bool cancel = chance(60);
            steps << keys(QStringLiteral("Del"), salesReady, [this] { post(Qt::Key_Delete); });
            steps << keys(QStringLiteral("chit %1, %2").arg(no, cancel ? QStringLiteral("F2 거래취소") : QStringLiteral("F1 수정기록")),
                          [] { return focusOn(&frmMain::txtChtNoX); }, [this, no, cancel] {
                              postText(no);
                              post(cancel ? Qt::Key_F2 : Qt::Key_F1);
                              post(Qt::Key_Return);
                          });
            steps << keys(QStringLiteral("확인"), [] { return focusOn(&frmMain::cmdSave); }, [this] { post(Qt::Key_Space); });
            if (!cancel) {
                // The corrected sale is paid, then the chit it corrects is paid back.
                steps << customerMaybe(30) << edits() << settlement();
                if (finish) steps << pay(chance(30)) << payIfAsked() << payIfAsked();
            } else {
                if (chance(30)) steps << settlementPart();
                if (finish) steps << payIfAsked();
            }
        } else if (roll < 86) {
            // Return mode, 8888 and a chit: its goods come back to be paid back, whole or in part.
            const QString no = chitToType(true);
            steps << keys(QStringLiteral("F12 (return mode), 8888"), salesReady, [this] {
                if (frmMain::instance()->returnMode() == 0 || chance(10)) post(Qt::Key_F12);
                typeInGrid(QStringLiteral("8888"));
                post(Qt::Key_Return);
            });
            steps << keys(QStringLiteral("chit ") + no, [] { return focusOn(&frmMain::txtChtNo); }, [this, no] {
                postText(no);
                post(Qt::Key_Return);
            });
            steps << customerMaybe(30) << edits() << settlement();
            if (finish) steps << pay(chance(10)) << payIfAsked();
        } else if (roll < 92) {
            // The program ended (the window closed) and started again: the next login online or offline.
            steps << keys(QStringLiteral("program closed"), salesReady, [] { frmMain::instance()->close(); });
        } else if (steps.isEmpty()) {
            // A customer on the screen, nothing more.
            steps << customerMaybe(100);
        }
        run(steps);
    }

    // At rest on the sales screen no store is under way: a connection still in a transaction there was left open
    // by the action before, and what the next store writes only nests in it, never committed.
    void watchTransactions()
    {
        const QList<std::pair<const char *, DbConn>> conns{{"shop", gAdoMain}, {"terminal", gAdoPos}, {"sending", gAdoTs}};
        QStringList open;
        for (const auto &[name, c] : conns)
            if (c && c->inTransaction()) open << QString::fromLatin1(name);
        open.removeDuplicates();
        const QString now = open.join(u',');
        if (now == m_openAtRest) return;
        m_openAtRest = now;
        if (now.isEmpty()) return;
        const QString fault = QStringLiteral("transaction left open at rest on the %1 connection, after: %2")
                                  .arg(now, recent.isEmpty() ? QString() : recent.last());
        halfWayFaults << fault + QStringLiteral("\nactions before it:\n") + recent.mid(qMax(0, int(recent.size()) - 12)).join(u'\n');
        note(fault);
    }
    void tick()
    {
        if (m_finishing) return;
        nextTick();
        if ( !m_keys.isEmpty() || !keysTaken() || programWaiting()) return;
        if (PosApplication::caughtCount() != m_caughtSeen && atCaught.isEmpty()) atCaught = recent;
        watchBooks();
        watchPayBackConfirmations();
        if (done()) {
            finish();
            return;
        }
        if (afterLogin()) return;
        QWidget *m = QApplication::activeModalWidget();
        if (!m && salesReady() && QThread::currentThread()->loopLevel() <= 1) watchTransactions();
        const bool atLogin = m && m->objectName() == QLatin1String("frmLog");
        if (holdStill(atLogin ? m != m_loginSeen : !m && m_run.isEmpty() && salesReady())) return;
        if (atLogin) {
            if (!m->isActiveWindow() || !QApplication::focusWidget()) return;
            if (atBarrier()) return;
            if (m == m_loginSeen) {
                if (m_loginAt.elapsed() < 8000) return;
                // Still there long after: what it shows, and the cashier logs in again from its first box.
                auto *id = m->findChild<QLineEdit *>(QStringLiteral("txtID"));
                auto *pwd = m->findChild<QLineEdit *>(QStringLiteral("txtPwd"));
                auto *said = m->findChild<QLabel *>(QStringLiteral("SendMsgLbl"));
                note(QStringLiteral("login window still up: keyboard in %1, id '%2', password of %3 characters, saying '%4'")
                         .arg(QApplication::focusWidget()->objectName(), id ? id->text() : QStringLiteral("?"))
                         .arg(pwd ? pwd->text().size() : -1)
                         .arg(said ? said->text() : QString()));
                if (id) id->setFocus();
                post(Qt::Key_A, Qt::ControlModifier);
            }
            m_loginSeen = m;
            m_loginAt.start();
            m_run.clear();
            const bool offline = loginOffline();
            if (offline) post(Qt::Key_F2);
            postText(QStringLiteral("1001"));
            post(Qt::Key_Return);
            postText(QStringLiteral("1234"));
            post(Qt::Key_Return);
            note(offline ? QStringLiteral("login offline") : QStringLiteral("login"));
            return;
        }
        if (!frmMain::instance()) return;
        if (!target()) {
            // No window holds the keyboard (one closed without handing it back): the cashier clicks the sale.
            frmMain::instance()->activateWindow();
            frmMain::instance()->vaSpread1->setFocus();
            note(QStringLiteral("click on the sale"));
            return;
        }
        const QString on = windowName();
        if (!m_run.isEmpty()) {
            if (m_run.first().second()) {
                note(on + QStringLiteral(": ") + m_run.first().first);
                m_run.removeFirst();
                m_waited = 0;
                --m_left;
                ++played;
                return;
            }
            // Its screen did not come (a refusal said why, or the keys went elsewhere): chance takes over.
            if (++m_waited < 60) return;
            note(QStringLiteral("gave up at: ") + m_run.first().first);
            m_run.clear();
        }
        --m_left;
        ++played;
        // A box of the sales window that keeps the keyboard (a recall refused, the correction frame): left mostly.
        if (!m && !salesReady() && chance(40)) {
            post(Qt::Key_Escape);
            note(on + QStringLiteral(": leave"));
            return;
        }
        if (!m && salesReady() && chance(35)) {
            startRun();
            note(on + QStringLiteral(": begins a run"));
            return;
        }
        const bool cardScreen = on == QLatin1String("frmCardChk") || on == QLatin1String("frmDisCard") || on == QLatin1String("frmCardMulti");
        if (cardScreen && chance(10)) {
            post(Qt::Key_Escape);
            note(on + QStringLiteral(": leave"));
            return;
        }
        if (cardScreen && pick(3) != 0) {
            if (chance(40)) scriptHost();
            // Mostly a card the host approves, the cancellation screen's own key for a cancellation.
            const QString card = chance(75) ? QString::fromLatin1(kCards[pick(3)]) : any(kCards);
            postText(card);
            const Qt::Key key = on == QLatin1String("frmDisCard") && chance(80) ? Qt::Key_F2 : chance(85) ? Qt::Key_F1 : Qt::Key_F2;
            post(key);
            note(on + QStringLiteral(": card %1 %2").arg(card.left(6), QKeySequence(key).toString()));
            return;
        }
        // The hand slip and the card company it asks for: typed mostly as the paper says.
        if (onSlip() && pick(3) != 0) {
            slipOnScreen();
            return;
        }
        if (companyAsked() && chance(70)) {
            companyOnScreen();
            return;
        }
        // On a cash-receipt screen: the customer's number, an amount, the issue key, Enter or Esc at any step.
        const bool receiptScreen = on == QLatin1String("frmMoneyChk") || on == QLatin1String("frmMultiMon") || on == QLatin1String("frmMultiMon2");
        if (receiptScreen && pick(3) != 0) {
            if (chance(20)) scriptHost();
            const int roll = pick(6);
            if (roll < 3) {
                const QString number = any(kReceiptNumbers);
                postText(number);
                post(roll == 0 ? Qt::Key_F1 : Qt::Key_Return);
                note(on + QStringLiteral(": number ") + number);
            } else if (roll == 3) {
                const QString a = QString::number(100 * (1 + pick(50)));
                postText(a);
                post(Qt::Key_Return);
                note(on + QStringLiteral(": amount ") + a);
            } else {
                // F3 on a sign pad: the customer keys the number there.
                const Qt::Key k = roll == 4 ? (giSetSignPad == 1 && chance(30) ? Qt::Key_F3 : Qt::Key_F1) : Qt::Key_Escape;
                post(k);
                note(on + QStringLiteral(": key ") + QKeySequence(k).toString());
            }
            return;
        }
        // A cashier mostly pays in settlement and leaves the windows she opened by mistake.
        if (isPayWindow(on)) {
            if (chance(25)) {
                const Step s = settlementPart();
                s.second();
                note(on + QStringLiteral(": ") + s.first);
                return;
            }
            if (pick(3) == 0) {
                static const Qt::Key pay[] = {Qt::Key_Return, Qt::Key_Return, Qt::Key_F2, Qt::Key_F3, Qt::Key_F3, Qt::Key_Tab, Qt::Key_M};
                const Qt::Key k = pay[pick(int(std::size(pay)))];
                post(k);
                note(on + QStringLiteral(": pay ") + QKeySequence(k).toString());
                return;
            }
        }
        if (m && !cardScreen && !isPayWindow(on) && pick(4) == 0) {
            post(Qt::Key_Escape);
            note(on + QStringLiteral(": leave"));
            return;
        }
        if (!m && pick(12) == 0) {
            post(Qt::Key_Return);
            note(on + QStringLiteral(": settle"));
            return;
        }
        static const Qt::Key singles[] = {Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down,
                                          Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End,
                                          Qt::Key_Delete, Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5,
                                          Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11,
                                          Qt::Key_F12};
        const int roll = pick(100);
        if (roll < 18) {
            const QString code = any(kGoods);
            postText(code);
            post(Qt::Key_Return);
            note(on + QStringLiteral(": scan ") + code);
        } else if (roll < 24) {
            const QString code = any(kGoods);
            m_scan.feed(code.toLatin1() + '\r');
            note(on + QStringLiteral(": serial scan ") + code);
        } else if (roll < 28) {
            const QString code = QStringLiteral("88") + digits(11);
            postText(code);
            post(Qt::Key_Return);
            note(on + QStringLiteral(": unknown ") + code);
        } else if (roll < 43) {
            const QString d = digits(1 + pick(4));
            postText(d);
            if (pick(2) == 0) post(Qt::Key_Return);
            note(on + QStringLiteral(": digits ") + d);
        } else if (roll < 49) {
            const QString d = QString::number(1 + pick(9)) + digits(13 + pick(12));
            postText(d);
            if (pick(2) == 0) post(Qt::Key_Return);
            note(on + QStringLiteral(": huge ") + d);
        } else if (roll < 55) {
            const QString code = any(kNumberCodes);
            postText(code);
            post(Qt::Key_Return);
            note(on + QStringLiteral(": code ") + code);
        } else if (roll < 59) {
            static const char *const odd[] = {"-", ".", "=", "a", "12.5", "1e5", "-2480", "M", "+"};
            const QString t = any(odd);
            postText(t);
            note(on + QStringLiteral(": typed ") + t);
        } else if (roll < 61) {
            const QString t = digits(20) + QStringLiteral("x7");
            QApplication::clipboard()->setText(t);
            post(Qt::Key_V, Qt::ControlModifier);
            note(on + QStringLiteral(": pasted ") + t);
        } else {
            const Qt::Key k = singles[pick(int(std::size(singles)))];
            post(k);
            note(on + QStringLiteral(": key ") + QKeySequence(k).toString());
        }
    }

    // Out of actions or time: every window closed, the sales window last, as the program ends; a box the
    // closing itself shows (what became of a sale's kept receipt) is closed as well.
    void finish()
    {
        m_finishing = true;
        closeStep();
    }
    void closeStep()
    {
        frmMain *w = frmMain::instance();
        if (!QApplication::activeModalWidget() && (!w || !w->isVisible())) {
            watchBooks();
            // The program is closed for good: the other counter's audits need not wait for it.
            if (!quietMine.isEmpty()) sayStill();
            return;
        }
        QTimer::singleShot(5, this, &RandomCashier::closeStep);
        if (programWaiting() || !keysTaken()) return;
        // A loop of the program's own runs with no window in front (a sign pad waited on): the sales window and
        // the settlement on its stack are not closed under it; Esc, as the cashier would press it.
        if (!QApplication::activeModalWidget() && loopOfItsOwn()) {
            if (QWidget *t = target()) QTest::keyClick(t, Qt::Key_Escape);
            return;
        }
        if (QWidget *m = QApplication::activeModalWidget()) {
            if (auto *d = qobject_cast<QDialog *>(m)) d->done(QDialog::Rejected);
            else m->close();
            return;
        }
        if (!m_closing) {
            m_closing = true;
            w->close();
            m_closing = false;
        }
    }


    // ---- Logins at once, offline spells, the books at each login

    // The first login of a counter whose barrier is set waits until the other counter is at its login too.
    bool atBarrier()
    {
        if (barrierMine.isEmpty() || m_barrierPassed) return false;
        if (!m_barrierAt.isValid()) {
            mark(barrierMine);
            m_barrierAt.start();
            note(QStringLiteral("at the login barrier"));
        }
        const bool other = QFile::exists(barrierOther);
        if (!other && m_barrierAt.elapsed() < 60000) return true;
        m_barrierPassed = true;
        m_together = true;
        note(other ? QStringLiteral("both counters at the login: login together") : QStringLiteral("the other counter never came to its login"));
        return false;
    }
    // Online or offline at this login: the login together is online, a spell's start offline and its end online,
    // else as chance has it.
    bool loginOffline()
    {
        m_auditDue = bool(auditAtLogin);
        m_lastLoginOffline = loginChosenOffline();
        return m_lastLoginOffline;
    }
    bool loginChosenOffline()
    {
        if (m_together) {
            m_together = false;
            return false;
        }
        if (m_spell == Spell::Due) {
            m_spell = Spell::On;
            m_spellRuns = 4 + pick(8);
            note(QStringLiteral("offline spell of %1 runs").arg(m_spellRuns));
            return true;
        }
        if (m_spell == Spell::On) {
            m_spell = Spell::None;
            note(QStringLiteral("offline spell over: online again"));
            return false;
        }
        return chance(30);
    }
    // Online now and then the program is closed for a spell offline; offline, the spell's runs are mostly sales
    // paid by a hand slip, until its runs are spent and the program is closed again.
    bool offlineSpellRun()
    {
        if (!offlineSpells) return false;
        if (online()) {
            if (m_spell == Spell::On) m_spell = Spell::None;
            if (m_spell != Spell::None || !chance(5)) return false;
            m_spell = Spell::Due;
            run({keys(QStringLiteral("program closed: an offline spell"), salesReady, [] { frmMain::instance()->close(); })});
            return true;
        }
        if (m_spell != Spell::On) return false;
        // Ended in time for the sending login to be played before the cashier's actions run out.
        if (--m_spellRuns <= 0 || m_left < 40) {
            run({saleEmptied(), keys(QStringLiteral("program closed: the offline spell ends"), salesReady, [] { frmMain::instance()->close(); })});
            return true;
        }
        if (multiMerchant() || chance(40)) return false;
        QList<Step> steps = customerMaybe(20);
        steps << sale(1 + pick(3)) << settlement();
        if (chance(20)) steps << settlementPart();
        steps << keys(QStringLiteral("PgUp (hand slip, offline)"), onPayWindow, [this] { post(Qt::Key_PageUp); })
              << Step{QStringLiteral("hand slip (offline)"), [this] {
                          if (!onSlip()) return false;
                          const QString a = chance(50) ? QString() : QString::number(100 * (1 + pick(400)));
                          typeSlip(QString::fromLatin1(kCards[pick(3)]), a, offlineSlipApproval(), QDate::currentDate().toString(QStringLiteral("yyMMdd")));
                          return true;
                      }}
              << handSlip().last() << payIfAsked() << payIfAsked();
        run(steps);
        return true;
    }
    // The approval number a slip offline names: one this counter's host gave, one on a chit of the shop (the other
    // counter's too) or of this counter's offline sales, now and then one nobody gave.
    QString offlineSlipApproval()
    {
        const CardLibSimulator *host = gpCardLibSimulator();
        if (host && !host->ledger.isEmpty() && chance(40)) return host->ledger[pick(int(host->ledger.size()))].approvalNo;
        QStringList shop, terminal;
        for (const Made &m : m_books.made)
            if (!m.cmitNo.isEmpty() && !m.card.isZero()) (m.offline ? terminal : shop) << m.cmitNo;
        if (!shop.isEmpty() && chance(75)) return shop[pick(int(shop.size()))];
        if (!terminal.isEmpty() && chance(70)) return terminal[pick(int(terminal.size()))];
        return digits(8);
    }
    // After a login: each box the program shows on the way answered by Enter, as read; on the sales screen the
    // books audited once.
    bool afterLogin()
    {
        if (!m_auditDue) return false;
        QWidget *m = QApplication::activeModalWidget();
        if (m && m->objectName() == QLatin1String("frmLog")) return false;
        if (auto *box = qobject_cast<QMessageBox *>(m)) {
            if (!box->isActiveWindow()) return false;
            note(QStringLiteral("box at login: %1: %2, Enter").arg(box->windowTitle(), box->text().simplified()));
            post(Qt::Key_Return);
            return true;
        }
        if (!salesReady()) return false;
        m_auditDue = false;
        if (const QString why = otherHoldsStill(); !why.isEmpty()) {
            QFile::remove(quietMine + QStringLiteral(".ask"));
            note(QStringLiteral("books not audited at login: ") + why);
            return true;
        }
        QStringList faults = auditAtLogin();
        // A fault seen once may be a database read while it was being written: it counts when read again.
        if (!faults.isEmpty()) {
            QThread::msleep(1500);
            const QStringList again = auditAtLogin();
            faults.removeIf([&again](const QString &f) { return !again.contains(f); });
        }
        if (!quietMine.isEmpty()) QFile::remove(quietMine + QStringLiteral(".ask"));
        int fresh = 0;
        for (const QString &f : faults) {
            if (loginFaults.contains(f)) continue;
            loginFaults << f;
            ++fresh;
            note(QStringLiteral("books at login: ") + f);
        }
        note(QStringLiteral("books audited at login: %1 new faults").arg(fresh));
        return true;
    }
    static void mark(const QString &file, const QByteArray &text = {})
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }
    // This counter holds still, and says whether its last login was offline.
    void sayStill() { mark(quietMine + QStringLiteral(".still"), m_lastLoginOffline ? "offline" : ""); }
    // Asked by the other counter to hold still: at a `quiet` moment (between runs on the sales screen, at the login
    // window before its keys) it says so and does nothing until the ask is gone.
    bool holdStill(bool quiet)
    {
        if (quietOther.isEmpty()) return false;
        const QString still = quietMine + QStringLiteral(".still");
        const bool asked = QFile::exists(quietOther + QStringLiteral(".ask"));
        if (asked && (quiet || QFile::exists(still))) {
            if (!QFile::exists(still)) {
                sayStill();
                note(QStringLiteral("holds still for the other counter's audit"));
            }
            return true;
        }
        if (!asked) QFile::remove(still);
        return false;
    }
    // The other counter asked to hold still, and this one holding still for it meanwhile (both may audit at once):
    // what is left unsaid when it did not within 20 s, or when it works offline.
    QString otherHoldsStill()
    {
        if (quietOther.isEmpty()) return QString();
        mark(quietMine + QStringLiteral(".ask"));
        QElapsedTimer waited;
        waited.start();
        QFile still(quietOther + QStringLiteral(".still"));
        while (!still.exists()) {
            if (waited.elapsed() > 20000) return QStringLiteral("the other counter did not hold still");
            if (QFile::exists(quietOther + QStringLiteral(".ask")) && !QFile::exists(quietMine + QStringLiteral(".still"))) sayStill();
            QThread::msleep(20);
        }
        if (still.open(QIODevice::ReadOnly) && still.readAll() == "offline") return QStringLiteral("the other counter works offline until its next login");
        return QString();
    }
    enum class Spell { None, Due, On };
    Spell m_spell = Spell::None;
    int m_spellRuns = 0;
    bool m_barrierPassed = false, m_together = false, m_auditDue = false, m_lastLoginOffline = false;
    QElapsedTimer m_barrierAt;

    std::mt19937 m_rng;
    int m_left;
    qint64 m_budgetMs;
    SimulatedScanPort &m_scan;
    BooksWatch &m_books;
    QFile *m_trace;
    bool m_closing = false;
    QElapsedTimer m_clock;
    QElapsedTimer m_waitingSince;
    bool m_finishing = false;
    QList<Key> m_keys;
    bool m_keyScheduled = false;
    QList<int> m_handling;  // the event loop level each key being handled was delivered at
    int m_caughtSeen;
    QPointer<QWidget> m_loginSeen;
    QElapsedTimer m_loginAt;
    qsizetype m_hostSeen = -1;
    QSet<QString> m_cancelSeen;
    QList<Step> m_run;
    int m_waited = 0;
    int m_idle = 0;
    QString m_openAtRest;
    bool m_walkInExpected = false;
    QSet<QString> m_payBackConfirmed;  // "date8/no", or "*" while a window that cancels a listed card sale is up
    QPointer<frmMain> m_confirmWatched;
    Currency m_walkInTotal;
    qsizetype m_walkInFrom = -1;
};

} // namespace hunt

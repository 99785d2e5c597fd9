#pragma once
// The counter's link to a PostgreSQL shop led through a relay the test breaks, with what the tests read beside
// the program: counts on connections of their own (never through the relay), the receipts the printer was sent,
// and the message boxes the cashier was shown; and the cashier's steps around the break.
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/program_folder.h"
#include "foundation/scramble.h"
#include "foundation/text_bytes.h"
#include "sales/sales_state.h"
#include "cashier_script.h"
#include "cut_relay.h"
#include "test_support.h"

namespace relayed {

// What the cashier is told while the counter does not know whether the shop stored the sale.
inline const QString kNotKnown = QStringLiteral("판매가 저장되었는지 확인하지 못했습니다.");
inline const QString kStillNotKnown = QStringLiteral("저장확인:판매가 저장되었는지 아직 확인하지 못했습니다. 매장 서버가 응답하지 않습니다.\r\n"
                                                     "판매는 화면에 그대로 있으니 다시 저장하세요.");
inline const QString kSaveAgain = QStringLiteral("저장확인:판매가 저장되었는지 아직 확인하지 못했습니다. 매장 서버가 응답하지 않습니다.\r\n"
                                                 "다시 저장하면 매장 서버에 한 번 더 확인하고, 응답이 없으면 단말기(POS)에 저장한 뒤 "
                                                 "다음 온라인 로그인 때 매장 서버와 맞춥니다.");
inline const QString kOffline = QStringLiteral("통신오류:오프라인으로 전환합니다 !");

// A number read on a connection of the test's own; -1 when it cannot be opened.
inline qint64 scalar(const QString &cs, const QString &sql)
{
    const DbConn c = DbConnection::openPrivate(cs, 10, nullptr, nullptr);
    return c ? vktest::scalarOf(c, sql) : -1;
}
inline int count(const QString &cs, const QString &sql) { return int(scalar(cs, sql)); }
// The chit number of the one sale of a chit table that meets `where`; 0 when none does, -n when n do.
inline int chitNoWhere(const QString &cs, const QString &table, const QString &where)
{
    const QString from = QStringLiteral(" From %1 Where %2").arg(table, where);
    const int n = count(cs, QStringLiteral("Select Count(*)") + from);
    return n == 1 ? count(cs, QStringLiteral("Select PctChtNo") + from) : -n;
}

// What the receipt printer was sent so far.
inline QString printed()
{
    QFile f(ProgramFolder::file(QStringLiteral("LPT1.prn")));
    return f.open(QIODevice::ReadOnly) ? gsFromCp949(f.readAll()) : QString();
}
inline int receiptsIn(const QString &text) { return int(text.count(QStringLiteral("받은금액:"))); }

// One printed receipt: its received amount and the chit number of its identification number.
struct PrintedReceipt {
    qint64 received = 0;
    qint32 chtNo = 0;
    QString id;
};
// The receipts in text, in the order printed; each ends with its identification number.
inline QList<PrintedReceipt> receiptsOf(const QString &text)
{
    static const QRegularExpression received(QStringLiteral("받은금액:\\s*([\\d,]+)"));
    static const QRegularExpression id(QStringLiteral("식별번호:\\s*(\\d{14})"));
    QList<PrintedReceipt> out;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch r = received.match(text, from);
        if (!r.hasMatch()) break;
        const QRegularExpressionMatch i = id.match(text, r.capturedEnd());
        if (!i.hasMatch()) break;
        out << PrintedReceipt{r.captured(1).remove(u',').toLongLong(), i.captured(1).mid(6, 6).toInt(), i.captured(1)};
        from = i.capturedEnd();
    }
    return out;
}

// The program's shop connection led through a relay in front of the server; put back when it goes.
struct ShopThroughRelay {
    QString shopCs, error;
    std::unique_ptr<CutRelay> relay;
    explicit ShopThroughRelay(const QString &cs) : shopCs(cs)
    {
        relay = std::make_unique<CutRelay>(relayTargetPort(cs));
        if (!relay->ok()) { error = QStringLiteral("relay"); return; }
        if (!SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(throughRelay(cs, relay->port())))) error = QStringLiteral("setting");
    }
    ~ShopThroughRelay() { SavePosSetting(QStringLiteral("gsSetMainDB"), gsEncodeText(shopCs)); }
};

// The boxes shown, each as its title, a colon and its text.
inline QStringList texts(const vktest::MsgBoxCapture &boxes) { return boxes.shown(); }

// The cashier's login with the counter online and the shop asked at it, the whole script given `deadlineMs`.
inline void addOnlineLogin(Cashier &c, qint64 deadlineMs)
{
    giOnLine = 1;
    giMainActOnce = 0;
    c.deadlineMs = deadlineMs;
    c.addLogin();
}

// Enter on the settlement's save button once it has the keyboard, the relay first set to break the link at `at`.
// While `refuse`, the shop cannot be reached again; while `stall`, a new link is held instead.
inline void addSaveBreakingTheLink(Cashier &c, const QString &name, CutRelay &relay, CutRelay::At at, bool refuse, bool stall = false)
{
    c.add(name, [&relay, at, refuse, stall] {
        auto *save = Cashier::child<QPushButton>("cmdSave");
        if (!save || Cashier::focus() != save) return false;
        relay.arm(at);
        relay.refuseNew(refuse);
        relay.stallNew(stall);
        Cashier::post(Qt::Key_Return);
        return true;
    });
}

} // namespace relayed

#pragma once
// What the books owe the host beside the money (books_audit.h audits the money): every approval the simulated
// host gave is on exactly one chit, under the host's merchant and for its amount; no cash receipt is booked
// without a number the host gave it, nor under another's; and no file of the program folder holds a card
// number in full.
//
// The checks are functions over figures (HostBooks), so a test can plant each fault in a small fixture; the
// reader fills them from the month's books, the host's ledger file and what the counter keeps.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "books_audit.h"
#include "foundation/card_mask.h"
#include "foundation/program_folder.h"

namespace vktest {

enum class HostBooksRule {
    ApprovalOnTwoChits,       // one approval of the host held as money taken by more than one chit
    ApprovalOtherMerchant,    // the chit holds the approval under another merchant than the host gave it to
    ApprovalOtherAmount,      // the chit holds another amount under the approval than the host approved
    ReceiptWithoutNumber,     // a cash receipt booked with no number, one the host never gave, or another's
    FullCardNumber,           // a card number in full in a file of the program folder
    CancelledAtAnotherHost,   // a counter's host asked to cancel an approval or receipt another counter's host gave
};

inline QString hostBooksRuleName(HostBooksRule r)
{
    switch (r) {
    case HostBooksRule::ApprovalOnTwoChits: return QStringLiteral("approval on more than one chit");
    case HostBooksRule::ApprovalOtherMerchant: return QStringLiteral("approval under another merchant");
    case HostBooksRule::ApprovalOtherAmount: return QStringLiteral("approval held for another amount");
    case HostBooksRule::ReceiptWithoutNumber: return QStringLiteral("cash receipt without a number of its own");
    case HostBooksRule::FullCardNumber: return QStringLiteral("full card number in a file");
    case HostBooksRule::CancelledAtAnotherHost: return QStringLiteral("cancellation asked of another counter's host");
    }
    return QString();
}

struct HostBooksFault {
    HostBooksRule rule;
    QString line;
};

// One line of the host's ledger, as the simulated host keeps it.
struct HostLedgerLine {
    QString approvalNo, date;  // date: yymmdd
    qint64 amount = 0;
    QString terminalId;
    bool cancelled = false;
};

// A cash receipt as a row books it: its chit ("" when booked on its own), number and amount.
struct BookedReceipt {
    QString where, cmitNo;
    books::Sum amount;
};

struct HostBooks {
    QList<HostLedgerLine> ledger;
    QList<BooksApproval> cards;        // card rows of money taken under an approval, slips typed by hand left out
    QList<BookedReceipt> receipts;
    QSet<QString> keptCards, keptReceipts;  // numbers the counter keeps for the host, no row holding them yet
    // The merchant a stored card row names may be the host's merchant number rather than the terminal: how the
    // host's reply names a terminal's merchant.
    QHash<QString, QString> merchantOfTerminal;
};

// The ledger with each line's terminal and date (hostLedger() reads the figures only).
inline QList<HostLedgerLine> hostLedgerLines(const QString &file = ProgramFolder::file(QStringLiteral("CardHost/ledger.txt")))
{
    QList<HostLedgerLine> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QList<QByteArray> p = f.readLine().trimmed().split('\t');
        if (p.size() < 7) continue;
        out << HostLedgerLine{QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), p[2].toLongLong(), QString::fromUtf8(p[4]), p[6] == "1"};
    }
    return out;
}

// The checks of the approvals and receipts.
inline QList<HostBooksFault> hostBooksFaults(const HostBooks &h)
{
    using books::Sum;
    QList<HostBooksFault> out;
    QSet<QString> receiptNos(h.keptReceipts);
    for (const BookedReceipt &r : h.receipts) receiptNos << r.cmitNo;
    QHash<QString, const HostLedgerLine *> given;
    for (const HostLedgerLine &e : h.ledger) given.insert(e.approvalNo, &e);

    // Each card approval: the chits that hold it as money taken, each with its merchant and amount.
    for (const HostLedgerLine &e : h.ledger) {
        if (receiptNos.contains(e.approvalNo)) continue;
        QMap<QString, Sum> byChit;
        QMap<QString, QString> merchantOf;
        for (const BooksApproval &a : h.cards) {
            if (a.cmitNo != e.approvalNo || a.amount <= Sum()) continue;
            // Another day's number is another approval.
            if (!a.cmitDate.isEmpty() && !e.date.isEmpty() && !a.cmitDate.endsWith(e.date)) continue;
            byChit[a.chit] += a.amount;
            if (!a.merchant.isEmpty()) merchantOf[a.chit] = a.merchant;
        }
        if (byChit.size() > 1) {
            QStringList chits;
            for (auto it = byChit.cbegin(); it != byChit.cend(); ++it) chits << books::chitName(it.key()) + u' ' + it.value().text();
            out << HostBooksFault{HostBooksRule::ApprovalOnTwoChits,
                                  QStringLiteral("approval %1 of %2 is held by %3").arg(e.approvalNo).arg(e.amount).arg(chits.join(QStringLiteral(", ")))};
            continue;
        }
        if (byChit.isEmpty()) continue;  // none or kept: the money audit's
        const QString chit = byChit.firstKey();
        if (byChit.first() != Sum(Currency(e.amount)))
            out << HostBooksFault{HostBooksRule::ApprovalOtherAmount, QStringLiteral("approval %1: the host approved %2, %3 holds %4")
                                                                          .arg(e.approvalNo)
                                                                          .arg(e.amount)
                                                                          .arg(books::chitName(chit), byChit.first().text())};
        const QString merchant = merchantOf.value(chit);
        if (!merchant.isEmpty() && !e.terminalId.isEmpty() && merchant != e.terminalId && merchant != h.merchantOfTerminal.value(e.terminalId))
            out << HostBooksFault{HostBooksRule::ApprovalOtherMerchant, QStringLiteral("approval %1: the host gave it to %2, %3 holds it under %4")
                                                                            .arg(e.approvalNo, e.terminalId, books::chitName(chit), merchant)};
    }

    // Each cash receipt: a number the host gave a receipt, held by no other receipt row.
    QHash<QString, QStringList> holders;
    for (const BookedReceipt &r : h.receipts) {
        const QString where = r.where.isEmpty() ? QStringLiteral("a receipt on its own") : books::chitName(r.where);
        if (r.cmitNo.isEmpty()) {
            out << HostBooksFault{HostBooksRule::ReceiptWithoutNumber, QStringLiteral("cash receipt of %1 (%2) has no number").arg(r.amount.text(), where)};
            continue;
        }
        // A cancellation's row may carry the number the host gave the cancellation, which its ledger does not
        // list: what it took back is the money audit's (the receipts' sum).
        if (r.amount <= Sum()) continue;
        if (!given.contains(r.cmitNo)) {
            out << HostBooksFault{HostBooksRule::ReceiptWithoutNumber,
                                  QStringLiteral("cash receipt %1 of %2 (%3): the host never gave that number").arg(r.cmitNo, r.amount.text(), where)};
            continue;
        }
        holders[r.cmitNo] << where + u' ' + r.amount.text();
    }
    for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
        if (it.value().size() > 1)
            out << HostBooksFault{HostBooksRule::ReceiptWithoutNumber,
                                  QStringLiteral("cash receipt %1 is booked %2 times: %3").arg(it.key()).arg(it.value().size()).arg(it.value().join(QStringLiteral(", ")))};
        for (const BooksApproval &a : h.cards)
            if (a.cmitNo == it.key() && a.amount > Sum())
                out << HostBooksFault{HostBooksRule::ReceiptWithoutNumber,
                                      QStringLiteral("cash receipt %1 carries the number of %2's card approval").arg(it.key(), books::chitName(a.chit))};
    }
    return out;
}

// A receipt's chit number as it prints it: the day (yymmdd), then the chit number (and its check digits).
inline bool chitBarcode(const QString &digits)
{
    return digits.size() <= 14 && QDate::fromString(QStringLiteral("20") + digits.left(6), QStringLiteral("yyyyMMdd")).isValid();
}

// A moment written as yyyyMMddHHmmss (a kept result's time), which a card's check digit may fit by chance.
inline bool timestamp(const QString &digits)
{
    return digits.size() == 14 && QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss")).isValid();
}

// The bytes of a file. A database file is read by another process: closing a file of its own drops every lock
// this process holds on it, the open connections' too, and SQLite elsewhere would then take their writes for
// nobody's and remove its log of them.
inline QByteArray fileBytes(const QString &path)
{
    static const QRegularExpression database(QStringLiteral("\\.db(-wal|-shm|-journal)?$"));
    if (!database.match(path).hasMatch()) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QProcess cat;
    cat.start(QStringLiteral("cat"), {path});
    if (!cat.waitForFinished(30000)) return {};
    return cat.readAllStandardOutput();
}

// Every card number written whole in a file under `folder`: a run of 13 to 19 digits the program itself takes
// for a card (card_mask.h) unless it is one of `notCards` (the shop's barcodes and customer cards), or one of
// `cards` anywhere (in UTF-16 as well). A database file, and the host's record of the networks' fixed-layout messages, hold figures
// side by side with no separator between them (a terminal ID run into a zero-padded amount), so there only
// `cards` are looked for.
inline QList<HostBooksFault> fullCardNumbers(const QString &folder, const QStringList &cards, const QStringList &notCards = {})
{
    QList<HostBooksFault> out;
    static const QRegularExpression run(QStringLiteral("(?<![0-9])[0-9]{13,19}(?![0-9])"));
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = QDir(folder).relativeFilePath(path);
        const QByteArray bytes = fileBytes(path);
        for (const QString &c : cards)
            if (bytes.contains(c.toLatin1()) || bytes.contains(QByteArray(reinterpret_cast<const char *>(c.utf16()), c.size() * 2))) {
                out << HostBooksFault{HostBooksRule::FullCardNumber, QStringLiteral("%1 holds the card %2 in full").arg(name, gsMaskCardNo(c))};
                break;
            }
        const bool sideBySide = name.contains(QLatin1String(".db")) || name.endsWith(QLatin1String("-journal"))
                             || name == QLatin1String("CardHost/requests.txt");
        if (sideBySide) continue;
        const QString text = QString::fromLatin1(bytes);
        for (auto m = run.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch found = m.next();
            const QString digits = found.captured();
            if (gsMaskCardText(digits) == digits || cards.contains(digits) || notCards.contains(digits) || chitBarcode(digits) || timestamp(digits)) continue;
            // What stands around it, masked, to tell which field it is.
            const QString around = gsMaskCardText(text.mid(qMax<qsizetype>(0, found.capturedStart() - 30), found.capturedLength() + 50))
                                       .simplified()
                                       .replace(QRegularExpression(QStringLiteral("[^ -~가-힣]")), QStringLiteral("."));
            out << HostBooksFault{HostBooksRule::FullCardNumber,
                                  QStringLiteral("%1 holds a card number in full: %2 in \"%3\"").arg(name, gsMaskCardNo(digits), around)};
            break;
        }
    }
    return out;
}

// The receipt rows of one book with their chits: the slot rows of a multi-merchant chit, else its receipt row.
// `onTerminal`: only the offline sales not sent yet.
inline void readBookedReceipts(const DbConn &c, const books::Book &b, bool onTerminal, qint16 yymm, QList<BookedReceipt> &out)
{
    QSet<QString> slotChits;
    RsPtr rs;
    if (giTableExists(c, books::monthTable("PanCard", yymm)) != 0) {
        glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PcdDate, PcdChtNo, PcdCmitNo, PcdMoney From %1 Where PcdCardGum=0 And PcdMoney<>0")
                                         .arg(books::monthTable("PanCard", yymm))));
        for (; rs && !rs->eof(); rs->moveNext()) {
            const QString key = books::chitKey(rs->field(0), rs->field(1));
            if (onTerminal && !b.unsent.contains(key)) continue;
            const QString no = gsVal(rs->field(2)).trimmed();
            // A slot paid in cash with no receipt asked carries no number.
            if (no.isEmpty()) continue;
            out << BookedReceipt{key, no, gcVal(rs->field(3))};
            slotChits << key;
        }
        CloseRs(rs);
    }
    if (giTableExists(c, books::monthTable("PanMoney", yymm)) == 0) return;
    glOpenRs(c, rs, SqlStatement(QStringLiteral("Select PmoDate, PmoChtNo, PmoCmitNo, PmoHab, PmoJunsong From %1").arg(books::monthTable("PanMoney", yymm))));
    for (; rs && !rs->eof(); rs->moveNext()) {
        if (onTerminal && !gcVal(rs->field(4)).isZero()) continue;
        const bool ownRow = gcVal(rs->field(1)).isZero();
        const QString key = ownRow ? QString() : books::chitKey(rs->field(0), rs->field(1));
        if (!ownRow && slotChits.contains(key)) continue;
        out << BookedReceipt{key, gsVal(rs->field(2)).trimmed(), gcVal(rs->field(3))};
    }
    CloseRs(rs);
}

// The figures of the month's books (the shop's, and each counter's offline sales not sent yet), the counters'
// host ledgers and what they keep for their hosts.
inline HostBooks readHostBooks(const DbConn &shop, const QList<AuditedCounter> &counters, qint16 yymm)
{
    HostBooks h;
    for (const AuditedCounter &c : counters)
        h.ledger << hostLedgerLines(cardHostFile("ledger.txt", c.folder));
    // The simulated host's replies name every terminal's merchant by one merchant number.
    for (const HostLedgerLine &e : h.ledger) h.merchantOfTerminal.insert(e.terminalId, QStringLiteral("987654321"));
    const books::Book main = books::readBook(shop, yymm, false);
    for (const BooksApproval &a : main.approvals)
        if (!main.byHand.contains(a.chit)) h.cards << a;
    readBookedReceipts(shop, main, false, yymm, h.receipts);
    for (const AuditedCounter &c : counters) {
        const books::Book pos = books::terminalBook(shop, c, yymm);
        for (const BooksApproval &a : pos.approvals)
            if (!pos.byHand.contains(a.chit)) h.cards << a;
        // A terminal apart from the shop's database: its offline receipts not sent yet.
        if (!pos.where.isEmpty()) readBookedReceipts(c.terminal, pos, true, yymm, h.receipts);
    }
    const books::Kept kept = books::keptForTheHost(counters);
    for (auto it = kept.cards.cbegin(); it != kept.cards.cend(); ++it) h.keptCards << it.key();
    for (auto it = kept.receipts.cbegin(); it != kept.receipts.cend(); ++it) h.keptReceipts << it.key();
    return h;
}
inline HostBooks readHostBooks(const DbConn &shop, const DbConn &terminal, qint16 yymm)
{
    return readHostBooks(shop, QList<AuditedCounter>{{terminal, QString()}}, yymm);
}

// One counter's host as its files keep it: what it gave and every request it received.
struct CounterHost {
    QList<HostLedgerLine> ledger;
    QList<HostRequest> requests;
};

// Each counter's host is its own: a cancellation goes only to the host that gave the approval. A request a counter's
// host refused as no approval of its own ("7003") that names a number another counter's host gave, and its own did
// not, is that counter asking its own host to cancel what another counter's terminal gave. Counter k is hosts[k-1].
inline QList<HostBooksFault> cancelledAtAnotherHost(const QList<CounterHost> &hosts)
{
    QList<HostBooksFault> out;
    for (qsizetype a = 0; a < hosts.size(); ++a) {
        QSet<QString> own;
        for (const HostLedgerLine &e : hosts[a].ledger) own << e.approvalNo;
        for (const HostRequest &r : hosts[a].requests) {
            if (!r.reply.contains(QLatin1String("7003")) && !r.result.contains(QLatin1String("7003"))) continue;
            for (qsizetype b = 0; b < hosts.size(); ++b) {
                if (b == a) continue;
                for (const HostLedgerLine &e : hosts[b].ledger) {
                    if (e.approvalNo.size() < 6 || own.contains(e.approvalNo) || !r.request.contains(e.approvalNo)) continue;
                    out << HostBooksFault{HostBooksRule::CancelledAtAnotherHost,
                                          QStringLiteral("counter %1's host was asked (%2) to cancel %3 of %4, which counter %5's host gave (terminal %6)")
                                              .arg(a + 1)
                                              .arg(r.call, e.approvalNo)
                                              .arg(e.amount)
                                              .arg(b + 1)
                                              .arg(e.terminalId)};
                }
            }
        }
    }
    return out;
}

// Every counter's host, from its folder's files.
inline QList<CounterHost> countersHosts(const QList<AuditedCounter> &counters)
{
    QList<CounterHost> out;
    for (const AuditedCounter &c : counters) out << CounterHost{hostLedgerLines(cardHostFile("ledger.txt", c.folder)), hostRequests(c.folder)};
    return out;
}

// The audit of the approvals and receipts, and of the program folder's files for the cards given.
inline QList<HostBooksFault> hostBooksAudit(const DbConn &shop, const QList<AuditedCounter> &counters, qint16 yymm, const QStringList &cards,
                                            const QStringList &notCards = {})
{
    QList<HostBooksFault> out = hostBooksFaults(readHostBooks(shop, counters, yymm));
    for (const AuditedCounter &c : counters) out << fullCardNumbers(c.folder.isEmpty() ? ProgramFolder::path() : c.folder, cards, notCards);
    out << cancelledAtAnotherHost(countersHosts(counters));
    return out;
}
inline QList<HostBooksFault> hostBooksAudit(const DbConn &shop, const DbConn &terminal, qint16 yymm, const QStringList &cards,
                                            const QStringList &notCards = {})
{
    return hostBooksAudit(shop, QList<AuditedCounter>{{terminal, QString()}}, yymm, cards, notCards);
}

} // namespace vktest

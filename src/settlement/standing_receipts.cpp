/*
 * Keeps what the host holds but the books do not yet carry in one JSON array file, so that it
 * survives the end of the program. gtStandingResults() reads that file and refreshes the shared
 * FileState: the damage flag, the copy set aside, the cashier's notice and the multi-merchant
 * cancellation entries. The functions that change the list read it whole, alter it in memory and
 * write it whole again through writeList(), which masks results and adds the cancellation entries
 * from FileState. A read therefore has to come before a write, or the write would drop the entries
 * the other window keeps here.
 */
#include "settlement/standing_receipts.h"

#include <QDateTime>
#include <QFile>
#include <QJsonParseError>
#include <utility>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/card_mask.h"
#include "foundation/durable_file.h"
#include "foundation/json_values.h"
#include "foundation/program_folder.h"
#include "foundation/text_log.h"

namespace {

using ::fromJson;
using ::toJson;

// The file keeps its name from when it held cash receipts alone: what a counter kept then is read as it was.
QString fileName() { return ProgramFolder::file(QStringLiteral("StandingReceipts.json")); }

// The macro list runs the insert once for each field, with the member's own name as the key. A
// field renamed in VK_PAN_MONEY_FIELDS is no longer found in files written under its old name.
QJsonObject rowToJson(const PanMoneyRow &r)
{
    QJsonObject o;
#define VK_FIELD_TO_JSON(T, N) o.insert(QStringLiteral(#N), toJson(r.N));
    VK_PAN_MONEY_FIELDS(VK_FIELD_TO_JSON)
#undef VK_FIELD_TO_JSON
    return o;
}

// Walks the same macro list as rowToJson(), so the two stay in step. A key the file lacks reaches
// fromJson() as an undefined value.
PanMoneyRow rowFromJson(const QJsonObject &o)
{
    PanMoneyRow r;
#define VK_FIELD_FROM_JSON(T, N) fromJson(o.value(QStringLiteral(#N)), r.N);
    VK_PAN_MONEY_FIELDS(VK_FIELD_FROM_JSON)
#undef VK_FIELD_FROM_JSON
    return r;
}

// What names an approval and what the cashier reads of it; nothing of the card but its masked number.
#define VK_STANDING_CARD_FIELDS(X)                                                                               \
    X(gsCmitBalName) X(gsCmitMeipCode) X(gsCmitCardName) X(gsCmitCardNo) X(gcCmitGum) X(giCmitHalbu) X(gsCmitNo) \
    X(gsCmitDate) X(gsCmitGaM)

// Only the fields named in VK_STANDING_CARD_FIELDS leave the record, so gsCmitHead and gsCmitValid
// do not reach the file even when a caller has filled them.
QJsonObject cardToJson(const StandingCard &c)
{
    QJsonObject o;
#define VK_FIELD_TO_JSON(N) o.insert(QStringLiteral(#N), toJson(c.cmit.N));
    VK_STANDING_CARD_FIELDS(VK_FIELD_TO_JSON)
#undef VK_FIELD_TO_JSON
    o.insert(QStringLiteral("terminal"), c.terminal);
    o.insert(QStringLiteral("yymm"), int(c.yymm));
    // The two keys go in together, because cardFromJson() looks only for the chit number to decide
    // whether a returned chit was there.
    if (c.returns) {
        o.insert(QStringLiteral("returnsDate"), c.returns->date8);
        o.insert(QStringLiteral("returnsChtNo"), int(c.returns->chtNo));
    }
    // `cancels` is written only beside a collection; without one neither key is there and both
    // read back empty.
    if (!c.collection.isEmpty()) {
        o.insert(QStringLiteral("collection"), c.collection);
        o.insert(QStringLiteral("cancels"), c.cancels);
    }
    return o;
}

// Keys left out by cardToJson() come back as empty strings, and a missing month as 0, which are
// the values an unset StandingCard has.
StandingCard cardFromJson(const QJsonObject &o)
{
    StandingCard c;
#define VK_FIELD_FROM_JSON(N) fromJson(o.value(QStringLiteral(#N)), c.cmit.N);
    VK_STANDING_CARD_FIELDS(VK_FIELD_FROM_JSON)
#undef VK_FIELD_FROM_JSON
    c.terminal = o.value(QStringLiteral("terminal")).toString();
    c.yymm = qint16(o.value(QStringLiteral("yymm")).toInt());
    // The key's presence decides, not its value: a chit number of 0 still gives a set `returns`,
    // which isCancellation() asks for.
    if (o.contains(QStringLiteral("returnsChtNo")))
        c.returns = ReturnedChit{o.value(QStringLiteral("returnsDate")).toString(), qint32(o.value(QStringLiteral("returnsChtNo")).toInt())};
    c.collection = o.value(QStringLiteral("collection")).toString();
    c.cancels = o.value(QStringLiteral("cancels")).toString();
    return c;
}

// Serves both for the `out` of an asking and for the `request` of an answer. The six keys are
// written even when empty, so the form does not depend on what was asked.
QJsonObject requestToJson(const StandingAsk::Request &r)
{
    return {{QStringLiteral("amount"), toJson(r.amount)},     {QStringLiteral("terminal"), r.terminal},
            {QStringLiteral("merchant"), r.merchant},          {QStringLiteral("cancels"), r.cancels},
            {QStringLiteral("cancelsDate"), r.cancelsDate},    {QStringLiteral("answered"), r.answered}};
}

// A missing `answered` reads as false, so such a request counts as one the host has not answered.
StandingAsk::Request requestFromJson(const QJsonObject &o)
{
    StandingAsk::Request r;
    fromJson(o.value(QStringLiteral("amount")), r.amount);
    r.terminal = o.value(QStringLiteral("terminal")).toString();
    r.merchant = o.value(QStringLiteral("merchant")).toString();
    r.cancels = o.value(QStringLiteral("cancels")).toString();
    r.cancelsDate = o.value(QStringLiteral("cancelsDate")).toString();
    r.answered = o.value(QStringLiteral("answered")).toBool();
    return r;
}

// The card log mark is stored flat as clgDate and clgNo. Together with `at` it identifies the
// asking, so these three must survive the file unchanged for gbSameAsking() to find the entry
// again.
QJsonObject askToJson(const StandingAsk &a)
{
    QJsonObject o{{QStringLiteral("receipt"), a.receipt},
                       {QStringLiteral("amount"), toJson(a.amount)},
                       {QStringLiteral("clgDate"), a.mark.date},
                       {QStringLiteral("clgNo"), int(a.mark.no)},
                       {QStringLiteral("van"), int(a.van)},
                       {QStringLiteral("signPad"), int(a.signPad)},
                       {QStringLiteral("vanDan"), int(a.vanDan)},
                       {QStringLiteral("at"), a.at},
                       {QStringLiteral("yymm"), int(a.yymm)},
                       {QStringLiteral("request"), a.request}};
    if (a.returns) {
        o.insert(QStringLiteral("returnsDate"), a.returns->date8);
        o.insert(QStringLiteral("returnsChtNo"), int(a.returns->chtNo));
    }
    // The date goes along only when there is an approval number.
    if (!a.cmitNo.isEmpty()) {
        o.insert(QStringLiteral("cmitNo"), a.cmitNo);
        o.insert(QStringLiteral("cmitDate"), a.cmitDate);
    }
    if (!a.collection.isEmpty()) o.insert(QStringLiteral("collection"), a.collection);
    if (a.out) o.insert(QStringLiteral("out"), requestToJson(*a.out));
    return o;
}

// The reverse of askToJson(): optional parts are set only where their keys are found, the rest
// fall back to empty, 0 or false.
StandingAsk askFromJson(const QJsonObject &o)
{
    StandingAsk a;
    a.receipt = o.value(QStringLiteral("receipt")).toBool();
    fromJson(o.value(QStringLiteral("amount")), a.amount);
    a.mark.date = o.value(QStringLiteral("clgDate")).toString();
    a.mark.no = o.value(QStringLiteral("clgNo")).toInt();
    a.van = qint16(o.value(QStringLiteral("van")).toInt());
    a.signPad = qint16(o.value(QStringLiteral("signPad")).toInt());
    a.vanDan = qint16(o.value(QStringLiteral("vanDan")).toInt());
    a.at = o.value(QStringLiteral("at")).toString();
    a.yymm = qint16(o.value(QStringLiteral("yymm")).toInt());
    a.request = o.value(QStringLiteral("request")).toString();
    if (o.contains(QStringLiteral("returnsChtNo")))
        a.returns = ReturnedChit{o.value(QStringLiteral("returnsDate")).toString(), qint32(o.value(QStringLiteral("returnsChtNo")).toInt())};
    a.cmitNo = o.value(QStringLiteral("cmitNo")).toString();
    a.cmitDate = o.value(QStringLiteral("cmitDate")).toString();
    a.collection = o.value(QStringLiteral("collection")).toString();
    // known() checks the outer entry only, so the type of this inner value is tested here;
    // anything but an object leaves `out` unset.
    if (o.value(QStringLiteral("out")).isObject()) a.out = requestFromJson(o.value(QStringLiteral("out")).toObject());
    return a;
}

// A request still out at the host, with no answer kept.
bool bareAsk(const StandingResult &s) { return s.ask && !s.answered; }

// As the books keep it: a receipt on no chit with its identification number masked, a card number masked.
StandingResult masked(StandingResult s)
{
    // Works on its own copy, so the caller's result keeps the full number. Entries read from the
    // file pass through here again at each rewrite, so the mask functions must give an already
    // masked number back unchanged.
    if (s.card) {
        s.card->cmit.gsCmitCardNo = gsMaskCardNo(s.card->cmit.gsCmitCardNo);
        s.card->cmit.gsCmitHead.clear();
        s.card->cmit.gsCmitValid.clear();
    } else {
        // A receipt kept here belongs to no stored chit, whatever number the caller's row carried.
        s.row.PmoChtNo = 0;
        s.row.PmoCardNo = gsMaskIdNo(s.row.PmoCardNo);
    }
    return s;
}

} // namespace

// Leaves `card` and `ask` unset, so isCard() is false for the result. The row is taken as given;
// masking comes when it is kept.
StandingResult gtStandingReceipt(StandingResult::Kind kind, bool multi, const PanMoneyRow &row)
{
    StandingResult s;
    s.kind = kind;
    s.multi = multi;
    s.row = row;
    return s;
}

// The amount is part of the match: with the same number and date, 10000 and -10000 are two
// receipts. Trimming lets a value padded with blanks match one that is not.
bool gbSameReceipt(const PanMoneyRow &a, const PanMoneyRow &b)
{
    return a.PmoCmitNo.trimmed() == b.PmoCmitNo.trimmed() && a.PmoCmitDate.trimmed() == b.PmoCmitDate.trimmed() && a.PmoHab == b.PmoHab;
}

// Sort and state must agree first, so a request without an answer does not match the same request
// once answered; gbSameAsking() is the test that ignores the answer. A kind that differs does not
// matter here.
bool gbSameStanding(const StandingResult &a, const StandingResult &b)
{
    if (a.isCard() != b.isCard() || bareAsk(a) != bareAsk(b)) return false;
    if (bareAsk(a))
        return a.ask->mark.date == b.ask->mark.date && a.ask->mark.no == b.ask->mark.no && a.ask->at == b.ask->at;
    if (!a.isCard()) return gbSameReceipt(a.row, b.row);
    const CardCmitRec &x = a.card->cmit, &y = b.card->cmit;
    return x.gsCmitNo.trimmed() == y.gsCmitNo.trimmed() && x.gsCmitDate.trimmed() == y.gsCmitDate.trimmed() && x.gcCmitGum == y.gcCmitGum
        && a.card->terminal == b.card->terminal;
}

namespace {

// The file as last read: a damaged one is set aside once, before anything is written over it.
struct FileState {
    QByteArray setAside;  // the damaged bytes already copied aside
    QString copy;         // where they went; empty while they could not be copied
    bool damaged = false; // the file as it stands now could not be taken whole
    QString notice;       // what the cashier has still to read of it
    QList<QJsonObject> multiCancels;  // the multi-merchant cancellation window's entries, as last read
};
// One state for the whole program, made at the first call. What a read leaves in it decides what
// the next write may do.
FileState &fileState()
{
    static FileState s;
    return s;
}

// A key that writeList() puts on a result must be listed here too, or known() would refuse the
// program's own entries and the file would be taken for damaged. "multiCancel" is missing because
// known() settles it before this list is asked.
const QStringList &knownKeys()
{
    static const QStringList keys{QStringLiteral("kind"), QStringLiteral("multi"),   QStringLiteral("ask"),    QStringLiteral("answered"),
                                  QStringLiteral("card"), QStringLiteral("row"),     QStringLiteral("request")};
    return keys;
}

// An entry as this program writes it: a kind it knows and what that kind carries; nothing else.
bool known(const QJsonValue &v)
{
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    // A cancellation entry must stand alone in its object; what is inside it is left to the window
    // that wrote it.
    if (o.contains(QStringLiteral("multiCancel"))) return o.size() == 1 && o.value(QStringLiteral("multiCancel")).isObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!knownKeys().contains(it.key())) return false;
    const QJsonValue kind = o.value(QStringLiteral("kind"));
    // Only the whole numbers 0 to 3 pass. For 1.5 toInt() falls back to 0, which differs from 1.5,
    // so the entry is refused; 4 lies beyond Asking. This check is what lets gtStandingResults()
    // cast the number to Kind.
    if (!kind.isDouble() || kind.toDouble() != double(kind.toInt()) || kind.toInt() < StandingResult::WithSale
        || kind.toInt() > StandingResult::Asking)
        return false;
    if (o.contains(QStringLiteral("ask")) && !o.value(QStringLiteral("ask")).isObject()) return false;
    if (o.contains(QStringLiteral("card")) && !o.value(QStringLiteral("card")).isObject()) return false;
    if (o.contains(QStringLiteral("row")) && !o.value(QStringLiteral("row")).isObject()) return false;
    if (o.contains(QStringLiteral("request")) && !o.value(QStringLiteral("request")).isObject()) return false;
    // The same condition as bareAsk(), read from the JSON before a StandingResult exists.
    const bool bare = o.contains(QStringLiteral("ask")) && !o.value(QStringLiteral("answered")).toBool();
    if (kind.toInt() == StandingResult::Asking && !o.contains(QStringLiteral("ask"))) return false;
    // A result names its approval: a card, or a receipt's row; only a request with no answer has neither.
    return bare || o.contains(QStringLiteral("card")) || o.contains(QStringLiteral("row"));
}

// Copies the damaged bytes, untouched, to a dated file beside it; empty when that could not be done whole.
QString copyAside(const QByteArray &bytes)
{
    // The stamp goes down to the second; a name already taken gets "-2", then "-3", up to "-99".
    const QString stem = fileName() + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString copy = n == 1 ? stem : stem + u'-' + QString::number(n);
        // Tells a name already taken, where the next number is tried, from a copy that failed,
        // where trying other names is given up.
        bool existed = false;
        if (gbCreateFileDurably(copy, bytes, &existed)) return copy;
        if (!existed) return {};
    }
    return {};
}

// True when the bytes were copied aside just now: what could be read of them is then written over the file.
bool noteDamaged(const QByteArray &bytes, qsizetype unread, bool whole)
{
    // Called on each read that finds damage. `unread` is used in the notice only when part of the
    // list could be read; `whole` says that nothing could.
    FileState &st = fileState();
    st.damaged = true;
    // The same bytes are copied, logged and told once only. Where the earlier copy failed `copy`
    // is empty, so the next read tries again.
    if (bytes == st.setAside && !st.copy.isEmpty()) return false;
    st.setAside = bytes;
    st.copy = copyAside(bytes);
    WriteTextLog(0, QStringLiteral("보관 승인내역 파일 손상 ") + fileName()
                        + (st.copy.isEmpty() ? QStringLiteral(" 따로 보관 못함") : QStringLiteral(" 따로 보관 ") + st.copy));
    QString text = QStringLiteral("카드 승인과 현금영수증을 보관하는 파일이 손상되어 ")
                 + (whole ? QStringLiteral("읽지 못했습니다: ") : QStringLiteral("%1건을 읽지 못했습니다: ").arg(unread)) + fileName()
                 + QStringLiteral("\r\n");
    if (st.copy.isEmpty())
        text += QStringLiteral("원래 파일을 따로 보관하지 못해 파일은 바꾸지 않았습니다. 파일을 보관할 수 있을 때까지 카드사에 승인을 요청하지 "
                               "않습니다.\r\n");
    else
        text += QStringLiteral("원래 파일은 바꾸지 않고 그대로 보관했습니다: ") + st.copy + QStringLiteral("\r\n");
    text += QStringLiteral("읽지 못한 카드 승인이나 현금영수증이 매장 DB에 기록되지 않은 채 카드사에 남아 있을 수 있습니다. "
                           "관리자에게 알려 카드사 승인내역과 매장 DB를 확인하십시오.");
    st.notice = text;
    // Without a copy the caller must leave the file as it is.
    return !st.copy.isEmpty();
}

// Declared ahead because gtStandingResults() rewrites a damaged file, while the body further down
// needs nothing from here but FileState.
bool writeList(const QList<StandingResult> &all);

} // namespace

// More than a read: it refills the cancellation entries, sets or clears the damage flag, and may
// write the readable part over a damaged file once that is copied aside.
QList<StandingResult> gtStandingResults()
{
    QList<StandingResult> out;
    FileState &st = fileState();
    // Emptied before the early returns, so entries of an earlier read do not linger, and those
    // appended below are not doubled.
    st.multiCancels.clear();
    QFile f(fileName());
    if (!f.exists()) {
        st.damaged = false;
        return out;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        // Not read is not empty: nothing is written over what it may hold.
        st.damaged = true;
        WriteTextLog(0, QStringLiteral("보관 승인내역 파일을 읽지 못함 ") + fileName());
        // An unread notice stays, so the text about a damaged file is not lost to this one.
        if (st.notice.isEmpty())
            st.notice = QStringLiteral("카드 승인과 현금영수증을 보관하는 파일을 읽지 못했습니다: ") + fileName()
                      + QStringLiteral("\r\n파일을 읽을 수 있을 때까지 카드사에 승인을 요청하지 않습니다. 관리자에게 알려 주십시오.");
        return out;
    }
    const QByteArray bytes = f.readAll();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON that is not an array counts as damage too, and so does a file of zero bytes.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        // The copy comes first and the write depends on it. With nothing readable both lists are
        // empty here, so writeList() removes the file.
        if (noteDamaged(bytes, 0, true) && writeList(out)) st.damaged = false;
        return out;
    }
    qsizetype unread = 0;
    for (const QJsonValue &v : doc.array()) {
        // One entry that cannot be taken does not cost the others: it is counted and the loop goes
        // on.
        if (!known(v)) {
            ++unread;
            continue;
        }
        const QJsonObject o = v.toObject();
        if (o.contains(QStringLiteral("multiCancel"))) {
            st.multiCancels << o.value(QStringLiteral("multiCancel")).toObject();
            continue;
        }
        const int kind = o.value(QStringLiteral("kind")).toInt();
        StandingResult s;
        s.kind = StandingResult::Kind(kind);
        s.multi = o.value(QStringLiteral("multi")).toBool();
        // Must come before the row is looked at, because bareAsk() reads both `ask` and
        // `answered`.
        if (o.contains(QStringLiteral("ask"))) {
            s.ask = askFromJson(o.value(QStringLiteral("ask")).toObject());
            s.answered = o.value(QStringLiteral("answered")).toBool();
        }
        // A card takes precedence; a row is read only without one, and not for a request still
        // waiting for its answer.
        if (o.contains(QStringLiteral("card"))) s.card = cardFromJson(o.value(QStringLiteral("card")).toObject());
        else if (!bareAsk(s)) s.row = rowFromJson(o.value(QStringLiteral("row")).toObject());
        if (o.contains(QStringLiteral("request"))) s.request = requestFromJson(o.value(QStringLiteral("request")).toObject());
        out << s;
    }
    // With 5 entries of which 1 is unknown, the file is copied whole and then rewritten with the
    // other 4. If that rewrite fails the flag stays set.
    if (unread == 0) st.damaged = false;
    else if (noteDamaged(bytes, unread, false) && writeList(out)) st.damaged = false;
    return out;
}

// Hands the text over and empties it in one step, so a second call gives nothing until a read
// finds new trouble.
QString TakeStandingFileNotice()
{
    return std::exchange(fileState().notice, QString());
}

// Reads the file anew first, so the answer fits the file as it stands now and not as some earlier
// call left it.
bool gbStandingFileWritable()
{
    gtStandingResults();
    const FileState &st = fileState();
    // A damaged file may be written over once its copy exists.
    return !st.damaged || !st.copy.isEmpty();
}

QString gsStandingWriteCause()
{
    if (!gbStandingFileWritable()) return QStringLiteral("승인 보관 파일이 손상되어 따로 보관하지 못했습니다.");
    // The first line of the problem text is dropped: "A\nB" gives "B".
    const QString problem = ProgramFolder::writeProblem({fileName()});
    return problem.isEmpty() ? QStringLiteral("승인 보관 파일을 쓰지 못했습니다.") : problem.section(u'\n', 1).trimmed();
}

// Asks for the cause at the time of the call, which reads the file once more. The text closes its
// own bracket and ends the sentence, so the caller supplies only the beginning.
QString gsStandingNotKeptText()
{
    return QStringLiteral("이 단말기에 보관하지 못했습니다(") + gsStandingWriteCause()
         + QStringLiteral(") 다음 로그인에서 알릴 수 없으니 승인번호와 금액을 적어 두고 관리자에게 알려 주십시오.");
}

// The check reads the file again, which also reloads the cancellation entries that writeList()
// then carries over.
bool SaveStandingResults(const QList<StandingResult> &all)
{
    // A damaged file is never written over before its bytes are kept aside.
    return gbStandingFileWritable() && writeList(all);
}

namespace {

// Does not look at the damage flag; callers do that first.
bool writeList(const QList<StandingResult> &all)
{
    const QList<QJsonObject> &multiCancels = fileState().multiCancels;
    // With nothing to keep there is no file at all, and one that was already gone counts as
    // success.
    if (all.isEmpty() && multiCancels.isEmpty()) return !QFile::exists(fileName()) || QFile::remove(fileName());
    QJsonArray a;
    for (const StandingResult &given : all) {
        // Masked here whatever the caller did, so a list handed straight to SaveStandingResults()
        // is covered as well.
        const StandingResult s = masked(given);
        QJsonObject o{{QStringLiteral("kind"), int(s.kind)}, {QStringLiteral("multi"), s.multi}};
        if (s.ask) {
            o.insert(QStringLiteral("ask"), askToJson(*s.ask));
            o.insert(QStringLiteral("answered"), s.answered);
        }
        // The mirror of the reading side: a bare request gets neither card nor row, and known()
        // accepts it on that ground.
        if (s.card) o.insert(QStringLiteral("card"), cardToJson(*s.card));
        else if (!bareAsk(s)) o.insert(QStringLiteral("row"), rowToJson(s.row));
        if (s.request) o.insert(QStringLiteral("request"), requestToJson(*s.request));
        a.append(o);
    }
    // These follow the results, each in its own wrapper, with their content untouched.
    for (const QJsonObject &m : multiCancels) a.append(QJsonObject{{QStringLiteral("multiCancel"), m}});
    // What the host holds must outlive a crash the moment after: synced before the host is asked further.
    return gbWriteFileDurably(fileName(), QJsonDocument(a).toJson());
}

} // namespace

// The read is made for what it leaves in FileState; its own result is not needed.
QList<QJsonObject> gtJournalMultiCancels()
{
    gtStandingResults();
    return fileState().multiCancels;
}

bool SaveJournalMultiCancels(const QList<QJsonObject> &entries)
{
    // The results are read first so they can be written back beside the new entries.
    const QList<StandingResult> all = gtStandingResults();
    if (!gbStandingFileWritable()) return false;
    // Set only after the last read, since each read replaces this list with the one in the file.
    // Going through SaveStandingResults() from here would read again and lose the new entries.
    fileState().multiCancels = entries;
    return writeList(all);
}

namespace {

// Adds a log line to a failed write; the caller still learns of it by the return value.
bool save(const QList<StandingResult> &all)
{
    const bool ok = SaveStandingResults(all);
    if (!ok) WriteTextLog(0, QStringLiteral("보관 승인내역 파일을 쓰지 못함 ") + fileName());
    return ok;
}

} // namespace

// Returns the object itself, so the window sets and clears its entry through this reference. It
// lives in memory only: after a restart it is empty, and askings left in the file are then
// nobody's open window.
std::optional<StandingResult> &AskingNow()
{
    static std::optional<StandingResult> asking;
    return asking;
}

// `answered` and the amounts are left out, so the entry is found again after its answer has been
// added. Two results without `ask` never match.
bool gbSameAsking(const StandingResult &a, const StandingResult &b)
{
    return a.ask && b.ask && a.ask->receipt == b.ask->receipt && a.ask->mark.date == b.ask->mark.date && a.ask->mark.no == b.ask->mark.no
        && a.ask->at == b.ask->at;
}

bool KeepStandingWithSale(const QList<StandingResult> &results, bool cards)
{
    QList<StandingResult> all = gtStandingResults();
    const qsizetype before = all.size();
    const std::optional<StandingResult> &now = AskingNow();
    // Drops the earlier WithSale entries of this sort and the open window's own asking. With
    // `cards` true and two cards and one receipt kept with the sale, both cards go and the receipt
    // stays.
    all.removeIf([cards, &now](const StandingResult &s) {
        if (s.isCard() != cards) return false;
        return s.kind == StandingResult::WithSale || (s.kind == StandingResult::Asking && now && gbSameAsking(s, *now));
    });
    // Nothing removed and nothing to add means the file already says this, so it is not written.
    if (results.isEmpty() && all.size() == before) return true;
    for (StandingResult s : results) {
        s.kind = StandingResult::WithSale;
        all << masked(s);
    }
    return save(all);
}

// The same list goes in as settled and as still standing, so a receipt already kept is replaced
// instead of being kept twice.
bool KeepStandingRows(const QList<PanMoneyRow> &rows, bool multi)
{
    QList<StandingResult> still;
    for (const PanMoneyRow &r : rows) still << gtStandingReceipt(StandingResult::OnItsOwn, multi, r);
    return UpdateStandingResults(still, still);
}

// Removing comes before adding, so a result in both lists is updated and moves to the end. Only
// the comparison of gbSameStanding() counts for the removal, not the kind.
bool UpdateStandingResults(const QList<StandingResult> &settled, const QList<StandingResult> &still)
{
    QList<StandingResult> all = gtStandingResults();
    const qsizetype before = all.size();
    for (const StandingResult &r : settled) all.removeIf([&r](const StandingResult &s) { return gbSameStanding(s, r); });
    if (still.isEmpty() && all.size() == before) return true;
    for (const StandingResult &s : still) all << masked(s);
    return save(all);
}

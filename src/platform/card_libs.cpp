/*
 * Keeps one global pointer for each card network library or terminal control, reached by the
 * program through accessor functions, and implements CardLibSimulator, a simulated host and sign
 * pad that can be installed behind them. Until a set function is given an object, a pointer leads
 * to a stub for a terminal without that library. A simulated request is noted in calls, decoded
 * from its network's layout into a Request, decided against the script, the card number and the
 * ledger, and its Outcome is laid out again as that network's reply. Ledger, script and pad
 * setting are shared by the networks.
 */
#include "platform/card_libs.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <iconv.h>

#include "platform/card_host_script.h"

namespace {

// What a terminal without the network's library gets: every call fails as the library's callers expect.
class MissingCardLibs : public KftcPosLib,
                        public SmartroSignLib,
                        public KocesSignPadLib,
                        public KocesAuthCommLib,
                        public KiccLib,
                        public KiccDscxControl,
                        public StarPosLib {
public:
    // The integer calls of this class return -1 and leave the reply buffers as they came, so a
    // caller has only the return code to go by.
    qint16 StarTran(const QByteArray &, QByteArray &, qint32, const QByteArray &, const QByteArray &) override { return -1; }
    qint16 SMT_Get_Sign_Screen(QByteArray &, quint8, qint32, QByteArray &, QByteArray &, QByteArray &,
                               const QByteArray &) override
    {
        return -1;
    }
    qint32 Main_Kicc(const QByteArray &, QByteArray &, const QByteArray &, const QByteArray &, const QByteArray &,
                     const QByteArray &) override
    {
        return -1;
    }
    qint32 Main_Confirm(const QByteArray &) override { return -1; }
    // An invalid QVariant converts to false, 0 and an empty text, so a caller asking whether the
    // pad answers reads no.
    QVariant property(int) override { return QVariant(); }
    void setProperty(int, const QVariant &) override {}
    QVariant call(int, const QVariantList &) override { return QVariant(); }
    qint32 KFTC_POS_TRANS(qint32, const QByteArray &, QByteArray &) override { return -1; }
    qint32 CallPosSetKey(qint32, qint32, qint32) override { return -1; }
    qint32 CallPosSetPath(const QByteArray &) override { return -1; }
    qint32 SMT_S_ConnSndRcv(const QByteArray &, quint16, const QByteArray &, qint32, QByteArray &) override { return -1; }
    qint32 SMT_Dongle_Initial(qint32, QByteArray &) override { return -1; }
    qint32 SMT_Dongle_Start(qint32, qint32) override { return -1; }
    qint32 set_signpadA(const QByteArray &) override { return -1; }
    // ---- KOCES card exchanges ----
    qint32 sign_callA(qint32, qint32, const QByteArray &, QByteArray &, qint32, qint32, const QByteArray &) override
    {
        return -1;
    }
    qint32 AuthRequestA(QByteArray &, AuthArgs &, qint32) override { return -1; }
    qint32 AuthDescRequestA(QByteArray &, AuthArgs &, const QByteArray &, QByteArray &, const QByteArray &, qint32,
                            qint32) override
    {
        return -1;
    }
    // ---- end of KOCES card exchanges ----
    qint32 SetServerA(QByteArray &, qint32) override { return -1; }
    qint32 SetCompCodeA(const QByteArray &) override { return -1; }
    qint32 DownLoadRequestA(QByteArray &, const QByteArray &, QByteArray &, const QByteArray &, const QByteArray &,
                            const QByteArray &, QByteArray &) override
    {
        return -1;
    }
};

// This control has the same call(int, QVariantList) as the other controls, and a class deriving
// from several of them would answer them all with one override. The simulator is split for the
// same reason: KisSim, SignPosSim and KisPosSim are objects of their own, because one member
// number, 6 for instance, does different work on different controls.
class MissingKis : public KisvanMs3Control {
public:
    QVariant call(int, const QVariantList &) override { return QVariant(); }
};
class MissingSignPos : public SignPosControl {
public:
    QVariant call(int, const QVariantList &) override { return QVariant(); }
};

// ---- The other networks, not installed ----
class MissingSmartroVan : public SmartroVanLib {
public:
    qint32 ServerConnect(const QByteArray &, quint16) override { return -1; }
    qint32 ServerSendData(const QByteArray &, quint16) override { return -1; }
    qint32 ServerReceiveData(QByteArray &, qint32) override { return -1; }
    // Closing succeeds, unlike the calls above: nothing was connected, so there is nothing that
    // could fail to close.
    qint32 ServerClose() override { return 0; }
};
MissingSmartroVan g_missingSmartroVan;
SmartroVanLib *g_smartroVan = &g_missingSmartroVan;
// ---- end of the other networks ----

MissingCardLibs g_missing;
MissingKis g_missingKis;
MissingSignPos g_missingSignPos;
// These pointers are not null at any time: they start at a stub, and the set functions put the
// stub back when given null. That is why the accessors can return references without a test.
// cardLibInstalled compares with the same stub addresses, so a pointer must start at the very stub
// its set function falls back to.
KiccLib *g_kicc = &g_missing;
KiccDscxControl *g_dscx = &g_missing;
KisvanMs3Control *g_kis = &g_missingKis;
SignPosControl *g_signPos = &g_missingSignPos;
KftcPosLib *g_kftc = &g_missing;
SmartroSignLib *g_smartro = &g_missing;
KocesSignPadLib *g_kocesPad = &g_missing;
KocesAuthCommLib *g_kocesAuth = &g_missing;
StarPosLib *g_star = &g_missing;

} // namespace

KftcPosLib &kftcPosLib() { return *g_kftc; }
SmartroSignLib &smartroSignLib() { return *g_smartro; }
KocesSignPadLib &kocesSignPadLib() { return *g_kocesPad; }
KocesAuthCommLib &kocesAuthCommLib() { return *g_kocesAuth; }
// Only the address is stored. Whoever registers an object keeps owning it and has to call the set
// function with null before destroying it, or the accessor would return a reference to a dead
// object.
void setKftcPosLib(KftcPosLib *lib) { g_kftc = lib ? lib : &g_missing; }
void setSmartroSignLib(SmartroSignLib *lib) { g_smartro = lib ? lib : &g_missing; }
void setKocesSignPadLib(KocesSignPadLib *lib) { g_kocesPad = lib ? lib : &g_missing; }
void setKocesAuthCommLib(KocesAuthCommLib *lib) { g_kocesAuth = lib ? lib : &g_missing; }
StarPosLib &starPosLib() { return *g_star; }
void setStarPosLib(StarPosLib *lib) { g_star = lib ? lib : &g_missing; }
KiccLib &kiccLib() { return *g_kicc; }
KiccDscxControl &kiccDscx() { return *g_dscx; }
KisvanMs3Control &kisvanMs3() { return *g_kis; }
SignPosControl &signPos() { return *g_signPos; }
void setKiccLib(KiccLib *lib) { g_kicc = lib ? lib : &g_missing; }
void setKiccDscx(KiccDscxControl *control) { g_dscx = control ? control : &g_missing; }
void setKisvanMs3(KisvanMs3Control *control) { g_kis = control ? control : &g_missingKis; }
void setSignPos(SignPosControl *control) { g_signPos = control ? control : &g_missingSignPos; }

SmartroVanLib &smartroVanLib() { return *g_smartroVan; }
void setSmartroVanLib(SmartroVanLib *lib) { g_smartroVan = lib ? lib : &g_missingSmartroVan; }

// Appends and does not replace, so several calls with one name build a sequence that next() hands
// out in the order it was given here.
void CardLibSimulator::script(const QString &callName, qint32 result, const QByteArray &reply)
{
    m_script[callName].append({result, reply});
}

// In the order the calls came, repeats included, so the list can be compared with an expected
// sequence.
QStringList CardLibSimulator::callNames() const
{
    QStringList names;
    for (const Call &c : calls) names << c.name;
    return names;
}

// Puts the simulator back to an empty host with a customer who signs. The file paths, the
// registration of the libraries and the approval number counters are left alone, so numbers given
// after a reset go on above the earlier ones.
void CardLibSimulator::reset()
{
    m_script.clear();
    rewrites.clear();
    calls.clear();
    m_host.clear();
    m_slotRun.reset();
    m_dscx.clear();
    ledger.clear();
    cashLedger.clear();
    niceCashCancels.clear();
    requestsSeen = 0;
    pad = Pad::Signs;
    // Answers of the pad may still be queued in the event loop. Raising the count makes padLater
    // drop them, so a signature asked before the reset cannot arrive after it.
    ++m_padAsk;
    m_signPos.m_turn.reset();
    padPortOpens = true;
    m_smartroVan.pending.clear();
    m_kisPos.members.clear();
    brokenReturn = -3;
    kisBrokenReturn = -1;
    // Written while the ledger is empty: the file on disk then holds at most the "given" line with
    // the highest number handed out, and loses its approvals as the memory did.
    saveLedger();
    terminalCard = QStringLiteral("9410123456789012");
}

// Registers this object for the libraries and its member objects for the controls that need their
// own call(). The pointers are global, so the simulator has to live until uninstall() or until
// other objects are registered. A second install() changes nothing.
void CardLibSimulator::install()
{
    setKftcPosLib(this);
    setSmartroSignLib(this);
    setKocesSignPadLib(this);
    setKocesAuthCommLib(this);
    setStarPosLib(this);
    setKiccLib(this);
    setKiccDscx(this);
    setKisvanMs3(&m_kis);
    setSignPos(&m_signPos);
    setSmartroVanLib(&m_smartroVan);
    setNicePosLib(this);
    setPosToCatLib(this);
    setKisvan32Lib(this);
    setKisPosOcx(&m_kisPos);
}

// Null puts the stubs back. This happens whoever is registered at the moment, so an object set by
// someone else after install() is taken out as well.
void CardLibSimulator::uninstall()
{
    setKftcPosLib(nullptr);
    setSmartroSignLib(nullptr);
    setKocesSignPadLib(nullptr);
    setKocesAuthCommLib(nullptr);
    setStarPosLib(nullptr);
    setKiccLib(nullptr);
    setKiccDscx(nullptr);
    setKisvanMs3(nullptr);
    setSignPos(nullptr);
    setSmartroVanLib(nullptr);
    setNicePosLib(nullptr);
    setPosToCatLib(nullptr);
    setKisvan32Lib(nullptr);
    setKisPosOcx(nullptr);
}

CardLibSimulator::Scripted CardLibSimulator::next(const QString &name)
{
    // The last answer of a name stays in place. With results 5 and 9 scripted, the calls get 5, 9,
    // 9 and so on, and a single scripted answer serves any number of calls. A name without answers
    // gets a default Scripted.
    auto it = m_script.find(name);
    if (it == m_script.end() || it->isEmpty()) return {};
    return it->size() > 1 ? it->takeFirst() : it->first();
}

void CardLibSimulator::writeInto(QByteArray &buffer, const QByteArray &reply)
{
    // A library writes no further than the buffer it was given.
    const qsizetype n = qMin(buffer.size(), reply.size());
    // The buffer keeps its length, and the bytes behind the reply keep what they held. In a
    // zero-filled area the text therefore ends at the first zero, while an area used before has to
    // be cleared first, as Main_Kicc does. A reply of 10 bytes in a buffer of 4 is cut to 4.
    for (qsizetype i = 0; i < n; ++i) buffer[i] = reply[i];
}

// ---- The request record ----

namespace {

bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

// Thirteen digits that start with a birth date and the digit of sex and century: a resident number.
bool residentShaped(const QByteArray &digits)
{
    if (digits.size() != 13) return false;
    const int month = (digits[2] - '0') * 10 + (digits[3] - '0');
    const int day = (digits[4] - '0') * 10 + (digits[5] - '0');
    // Text beginning 9001151 passes with month 01, day 15 and seventh digit 1; 9013151 fails on
    // month 13. The day is not checked against the month, so 0231 passes too: the test looks at
    // the shape alone.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && digits[6] >= '1' && digits[6] <= '8';
}

// A card or identification number as a request carries it, masked as the card log masks one: 13 or more
// digits, or digits with track data after "=", keep their first 6 and last 4 (a resident number its first 7)
// and every byte of the track is starred; fewer digits (a phone or business number) stay.
QByteArray maskedNumber(const QByteArray &text)
{
    QByteArray out = text;
    const qsizetype track = text.indexOf('=');
    const qsizetype end = track < 0 ? text.size() : track;
    // The places of the digits are kept beside the digits themselves, so dashes and blanks between
    // them are neither counted nor starred and the text keeps its length. maskTracks and
    // maskCardIn rely on that unchanged length.
    QList<qsizetype> at;
    QByteArray digits;
    for (qsizetype i = 0; i < end; ++i)
        if (isDigitByte(text[i])) {
            at << i;
            digits += text[i];
        }
    if (track >= 0)
        for (qsizetype i = track + 1; i < out.size(); ++i) out[i] = '*';
    if (at.size() < 13 && track < 0) return out;
    const bool resident = track < 0 && residentShaped(digits);
    // Sixteen digits have places 6 to 11 starred: 9410123456789012 becomes 941012******9012. A
    // resident number keeps its first seven digits and no tail, so its last six are starred.
    const qsizetype head = resident ? 7 : 6, tail = resident ? 0 : 4;
    for (qsizetype k = head; k < at.size() - tail; ++k) out[at[k]] = '*';
    return out;
}

// Track data wherever it stands: 13 to 19 digits, then "=" or "D" and a digit.
void maskTracks(QByteArray &text)
{
    // Goes from one run of digits to the next. i jumps to the end of each run, so a match cannot
    // begin in the middle of a longer number: a run of 20 digits followed by "=" is left alone,
    // although its last 19 would fit.
    for (qsizetype i = 0; i < text.size();) {
        if (!isDigitByte(text[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < text.size() && isDigitByte(text[j])) ++j;
        const qsizetype n = j - i;
        if (n >= 13 && n <= 19 && j + 1 < text.size() && (text[j] == '=' || text[j] == 'D') && isDigitByte(text[j + 1])) {
            qsizetype k = j + 1;
            while (k < text.size() && isDigitByte(text[k])) ++k;
            QByteArray piece = text.mid(i, k - i);
            const char separator = piece[n];
            // maskedNumber knows only "=" as the start of a track. A "D" is exchanged for the call
            // and put back afterwards. The masked piece is as long as the original, so k still
            // marks the end of the track in text.
            piece[n] = '=';
            piece = maskedNumber(piece);
            piece[n] = separator;
            text.replace(i, piece.size(), piece);
            j = k;
        }
        i = j;
    }
}

// Every occurrence of `card`, and of its number without the track, masked; so is the number where a field cut
// it short (13 of its digits or more).
void maskCardIn(QByteArray &text, const QByteArray &card)
{
    // Two passes: first the card with its track as one text, then the bare number, which a request
    // may carry in another field or the reply may repeat.
    const qsizetype track = card.indexOf('=');
    if (track > 0) {
        const QByteArray masked = maskedNumber(card);
        for (qsizetype at = text.indexOf(card); at >= 0; at = text.indexOf(card, at + masked.size())) text.replace(at, card.size(), masked);
    }
    const QByteArray number = (track > 0 ? card.left(track) : card).trimmed();
    // maskedNumber leaves a number of fewer than 13 digits as it is, so searching for one would
    // change nothing.
    if (number.size() < 13) return;
    const QByteArray head = number.left(13);
    // Searches for the first 13 characters and then extends the match as far as the text agrees
    // with the number. A 16-digit card that a field cut to 14 is found this way and masked as 14
    // digits: 6 stay, 4 are starred, 4 stay.
    for (qsizetype at = text.indexOf(head); at >= 0; at = text.indexOf(head, at + 1)) {
        qsizetype n = head.size();
        while (n < number.size() && at + n < text.size() && text[at + n] == number[n]) ++n;
        text.replace(at, n, maskedNumber(text.mid(at, n)));
    }
}

// Bytes as one line of text: printable ASCII as it is, a backslash doubled, every other byte as \xNN.
QString escapedBytes(const QByteArray &bytes)
{
    QString out;
    for (const char c : bytes) {
        // Converted first because char may be signed: a byte of a Korean text would otherwise
        // become a negative number and give a wrong hexadecimal form. As tabs and line breaks are
        // escaped too, a request stays one field on one line of the record; byte 28 shows as \x1C.
        const auto b = quint8(c);
        if (c == '\\') out += QStringLiteral("\\\\");
        else if (b >= 0x20 && b < 0x7F) out += QLatin1Char(c);
        else out += QStringLiteral("\\x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
    }
    return out;
}

// The fields of a library call that takes them one by one, as one text.
QByteArray joinedArgs(const QList<QByteArray> &args) { return args.join('|'); }

// The fields of a card request as the record shows them. The signature and pad buffers that
// AuthDescRequestA gets besides are noted in calls but not written to the record.
QByteArray authText(const KocesAuthCommLib::AuthArgs &a)
{
    return joinedArgs({a.kind, a.terminalId, a.vendor, a.card, a.s, a.months, a.amount, a.zeros1, a.zeros2, a.approvalNo, a.approvalDate});
}

// The KFTC base settings carry the library's user ID and password (fields 4 and 5), the merchant download
// its password (field 2): starred in the record as in the card log.
QByteArray kftcRecordedRequest(qint32 code, const QByteArray &request)
{
    // The field numbers count from 0. Codes other than these two come back unchanged.
    const QList<int> secret = code == 240 ? QList<int>{4, 5} : code == 241 ? QList<int>{2} : QList<int>{};
    if (secret.isEmpty()) return request;
    QList<QByteArray> f = request.split(char(28));
    for (int i : secret) {
        if (i >= f.size()) continue;
        // The last field of the request ends in byte 255. That byte is put back behind the stars
        // so the recorded text keeps its shape, and the four stars are the same for a secret of
        // any length.
        const bool ended = f[i].endsWith(char(0xFF));
        f[i] = "****" + (ended ? QByteArray(1, char(0xFF)) : QByteArray());
    }
    return f.join(char(28));
}

} // namespace

// Notes a card number that recordRequest has to mask. maskTracks finds only numbers followed by
// track data; a keyed number standing alone in a fixed layout is recognised only because the
// deciding code named it here.
void CardLibSimulator::sawCard(const QString &card)
{
    if (!card.trimmed().isEmpty()) m_cardsSeen << card.trimmed();
}

// Runs body, writes the record, then waits out a hold. The order matters: body notes the card
// numbers to be masked, and reply refers to the caller's buffer, which body fills before it is
// read for the record. The hold is set to zero as it is taken, so one hold line delays one reply.
// The arguments are built before body runs, so request shows what was sent even where body changes
// the caller's fields.
template <typename Body>
auto CardLibSimulator::recorded(const QString &call, const QByteArray &request, const QByteArray &reply, Body &&body)
{
    m_cardsSeen.clear();
    const auto result = body();
    recordRequest(call, request, qint64(result), reply);
    // What the host did is in its ledger; its answer is still on the way.
    if (const int ms = std::exchange(m_holdMs, 0); ms > 0) waitForCustomer(ms);
    return result;
}

// Both texts come as copies, because they are masked in place while the caller's buffers have to
// stay as the program will read them. The zeros that fill up a fixed reply area are cut from the
// copy before it is written.
void CardLibSimulator::recordRequest(const QString &call, QByteArray request, qint64 result, QByteArray reply)
{
    // Taken out even when nothing is recorded below, so card numbers of one request are not
    // carried over to the next.
    const QStringList cards = std::exchange(m_cardsSeen, {});
    // Nothing sent, nothing to record.
    if (m_requestFile.isEmpty() || request.isEmpty()) return;
    while (reply.endsWith('\0')) reply.chop(1);
    for (QByteArray *text : {&request, &reply}) {
        // The numbers noted by sawCard go first, matched exactly; maskTracks then catches track
        // data that nobody noted. Both have to run before escapedBytes, which would change the
        // text they search.
        for (const QString &card : cards) maskCardIn(*text, card.toLatin1());
        maskTracks(*text);
    }
    // The last argument holds the result and the reply with a tab between them, so a line has five
    // columns: time, call, request, result, reply.
    appendCardHostRecord(m_requestFile, call, escapedBytes(request), QString::number(result) + u'\t' + escapedBytes(reply));
}

qint32 CardLibSimulator::KFTC_POS_TRANS(qint32 code, const QByteArray &request, QByteArray &replyArea)
{
    calls.append({QStringLiteral("KFTC_POS_TRANS"), {request}, {code}});
    // A scripted answer goes before the simulated host. Otherwise the code picks the pad, the
    // set-up, the cheque, the cash receipt or the card exchange, and a request that no decoder
    // takes falls through to next() at the end.
    const auto exchange = [&]() -> qint32 {
        if (!scripted(QStringLiteral("KFTC_POS_TRANS"))) {
            Request r;
            if (code == 232) return kftcSignPad(replyArea);
            if (code == 233) return kftcPadNumber(replyArea);
            if (code == 240 || code == 241) return kftcSetupExchange(code, request, replyArea);
            if (code == 248) {
                const QByteArray answer = chequeReply(2, request);
                // chequeReply returns a null array, not an empty one, when there is no reply.
                // Which failure it was stands in m_lastCheque, left there by chequeAnswer. The two
                // codes are this network's for a failure and a time-out, the same that
                // kftcSetupExchange returns.
                if (answer.isNull()) return m_lastCheque.noReply.noReplyCode(4, 1);
                writeInto(replyArea, answer);
                return 0;
            }
            if ((code == 229 || code == 230) && decodeKftcCashRequest(request, r)) {
                // The text of a cash receipt does not say whether it is an issue or a
                // cancellation, so the decoder leaves cancel alone and the code decides it: 229
                // issues, 230 cancels.
                r.cancel = code == 230;
                const Outcome o = decideCash(r);
                if (o.noReply()) return o.noReplyCode(4, 1);
                writeInto(replyArea, kftcCashReply(o));
                return 0;
            }
            // Here the text does tell: the decoder sets cancel from the approval number field.
            // When text and code disagree the host does not decide the request, and it falls
            // through to next().
            if ((code == 242 || code == 243) && decodeKftcRequest(request, r) && r.cancel == (code == 243)) {
                const Outcome o = decide(r);
                if (o.noReply()) return o.noReplyCode(4, 1);
                writeInto(replyArea, kftcReply(r, o));
                return 0;
            }
        }
        const Scripted s = next(QStringLiteral("KFTC_POS_TRANS"));
        writeInto(replyArea, s.reply);
        return s.result;
    };
    // The pad's own calls (the signature, a number keyed) never reach the host.
    if (code == 232 || code == 233) return exchange();
    return recorded(QStringLiteral("KFTC_POS_TRANS %1").arg(code), kftcRecordedRequest(code, request), replyArea, exchange);
}

qint32 CardLibSimulator::SMT_S_ConnSndRcv(const QByteArray &serverIp, quint16 port, const QByteArray &request,
                                          qint32 requestLength, QByteArray &reply)
{
    calls.append({QStringLiteral("SMT_S_ConnSndRcv"), {serverIp, request}, {port, requestLength}});
    // A reply is answered with its length, not with 0. The branches cut the reply to one byte less
    // than the buffer, so a zero-filled area keeps a zero behind the text, and the length returned
    // is that of the cut reply.
    return recorded(QStringLiteral("SMT_S_ConnSndRcv"), request.left(requestLength), reply, [&]() -> qint32 {
        Request r;
        if (!scripted(QStringLiteral("SMT_S_ConnSndRcv")) && request.mid(4, 7) == "POS0240") {
            const QByteArray answer = smartroStartReply(request).left(reply.size() - 1);
            writeInto(reply, answer);
            return qint32(answer.size());
        }
        // The order of the tests matters. decodeSmartroRequest takes any POS0200 message with nine
        // fields, so a cheque or a cash receipt has to be claimed before it, or it would be
        // decided as a card approval.
        if (!scripted(QStringLiteral("SMT_S_ConnSndRcv")) && isChequeRequest(5, request)) {
            const QByteArray answer = chequeReply(5, request);
            if (answer.isNull()) return m_lastCheque.noReply.noReplyCode(-1, 0);
            writeInto(reply, answer.left(reply.size() - 1));
            return qint32(qMin(answer.size(), reply.size() - 1));
        }
        if (!scripted(QStringLiteral("SMT_S_ConnSndRcv")) && decodeSmartroCashRequest(request, r)) {
            const Outcome o = decideCash(r);
            if (o.noReply()) return o.noReplyCode(-1, 0);
            const QByteArray answer = smartroCashReply(r, o).left(reply.size() - 1);
            writeInto(reply, answer);
            return qint32(answer.size());
        }
        if (!scripted(QStringLiteral("SMT_S_ConnSndRcv")) && decodeSmartroRequest(request, r)) {
            const Outcome o = decide(r);
            if (o.noReply()) return o.noReplyCode(-1, 0);
            const QByteArray answer = smartroReply(r, o).left(reply.size() - 1);
            writeInto(reply, answer);
            return qint32(answer.size());
        }
        const Scripted s = next(QStringLiteral("SMT_S_ConnSndRcv"));
        writeInto(reply, s.reply);
        return s.result;
    });
}

// The set-up calls of the pad have no behaviour of their own here: they note their arguments and
// return what was scripted for their name.
qint32 CardLibSimulator::SMT_Dongle_Initial(qint32 mode, QByteArray &buffer)
{
    calls.append({QStringLiteral("SMT_Dongle_Initial"), {}, {mode, buffer.size()}});
    const Scripted s = next(QStringLiteral("SMT_Dongle_Initial"));
    writeInto(buffer, s.reply);
    return s.result;
}

qint32 CardLibSimulator::SMT_Dongle_Start(qint32 portNo, qint32 speed)
{
    calls.append({QStringLiteral("SMT_Dongle_Start"), {}, {portNo, speed}});
    return next(QStringLiteral("SMT_Dongle_Start")).result;
}

qint32 CardLibSimulator::set_signpadA(const QByteArray &model)
{
    calls.append({QStringLiteral("set_signpadA"), {model}, {}});
    return next(QStringLiteral("set_signpadA")).result;
}

qint32 CardLibSimulator::SetServerA(QByteArray &serverIp, qint32 port)
{
    calls.append({QStringLiteral("SetServerA"), {serverIp}, {port}});
    // serverIp goes both ways. The value received is already noted in calls; an entry "serverIp"
    // in rewrites then changes the caller's own buffer, as a library does that writes into its
    // argument.
    if (rewrites.contains(QStringLiteral("serverIp"))) serverIp = rewrites.value(QStringLiteral("serverIp"));
    return next(QStringLiteral("SetServerA")).result;
}

qint32 CardLibSimulator::SetCompCodeA(const QByteArray &code)
{
    calls.append({QStringLiteral("SetCompCodeA"), {code}, {}});
    return next(QStringLiteral("SetCompCodeA")).result;
}

qint32 CardLibSimulator::DownLoadRequestA(QByteArray &reply, const QByteArray &kind, QByteArray &terminalId,
                                          const QByteArray &programName, const QByteArray &programCode,
                                          const QByteArray &registrationNo, QByteArray &businessNo)
{
    calls.append({QStringLiteral("DownLoadRequestA"),
                  {kind, terminalId, programName, programCode, registrationNo, businessNo},
                  {reply.size()}});
    return recorded(QStringLiteral("DownLoadRequestA"), joinedArgs({kind, terminalId, programName, programCode, registrationNo, businessNo}), reply, [&]() -> qint32 {
        // Both numbers are written back to the caller when rewrites names them. The call list and
        // the request text were made before this, so they show what was sent.
        if (rewrites.contains(QStringLiteral("terminalId"))) terminalId = rewrites.value(QStringLiteral("terminalId"));
        if (rewrites.contains(QStringLiteral("businessNo"))) businessNo = rewrites.value(QStringLiteral("businessNo"));
        const Scripted s = next(QStringLiteral("DownLoadRequestA"));
        writeInto(reply, s.reply);
        return s.result;
    });
}

qint16 CardLibSimulator::StarTran(const QByteArray &request, QByteArray &reply, qint32 flag, const QByteArray &sign,
                                  const QByteArray &mode)
{
    calls.append({QStringLiteral("StarTran"), {request, sign, mode}, {flag, reply.size()}});
    return recorded(QStringLiteral("StarTran"), request, reply, [&]() -> qint16 {
        // The two digits after the message type pick the branch: 90 is the start-up, 15 a cheque,
        // 40 a cash receipt, 10 a card. No request fits two branches, so their order is free. A
        // reply of any content returns 0, and the decision has to be read from the reply.
        if (!scripted(QStringLiteral("StarTran")) && request.startsWith("020090")) return starOpening(reply);
        Request r;
        if (!scripted(QStringLiteral("StarTran")) && isChequeRequest(7, request)) {
            const QByteArray answer = chequeReply(7, request);
            if (answer.isNull()) return qint16(m_lastCheque.noReply.noReplyCode(-1, -1));
            writeInto(reply, answer);
            return 0;
        }
        if (!scripted(QStringLiteral("StarTran")) && decodeStarCashRequest(request, r)) {
            const Outcome o = decideCash(r);
            if (o.noReply()) return o.noReplyCode(-1, -1);
            writeInto(reply, starCashReply(r, o));
            return 0;
        }
        if (!scripted(QStringLiteral("StarTran")) && decodeStarRequest(request, r)) {
            const Outcome o = decide(r);
            if (o.noReply()) return o.noReplyCode(-1, -1);
            writeInto(reply, starReply(r, o));
            return 0;
        }
        const Scripted s = next(QStringLiteral("StarTran"));
        writeInto(reply, s.reply);
        return s.result;
    });
}

// ---- The simulated host ----

namespace {

// The separator between the fields of the networks that do not use fixed positions; the decoders
// split on it and the replies are joined with it.
const char FS = 28;

// The host's texts go out in the networks' code page.
QByteArray cp949(const QString &text)
{
    const QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("CP949", "UTF-8");
    // Without the converter the text goes out as Latin-1: digits and codes survive, Korean letters
    // do not.
    if (cd == iconv_t(-1)) return text.toLatin1();
    // CP949 takes at most two bytes for a character and UTF-8 at least one, so twice the input is
    // enough room. A Hangul syllable goes from three bytes to two: the seven of kCardName give 14.
    QByteArray out(in.size() * 2 + 8, '\0');
    char *inp = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    // iconv leaves the unused room in outLeft. Without this cut the zeros behind the text would go
    // into the reply as part of the field.
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// Bytes placed at a 1-based position of a fixed reply, cut or padded with spaces to the width.
void put(QByteArray &reply, int start, int width, const QByteArray &bytes)
{
    // With a reply of 8 bytes, put(reply, 9, 4, "0000") makes it 12 and fills bytes 9 to 12. A
    // start further on fills the gap with blanks, so positions nobody writes read as blank, and a
    // put with empty bytes blanks its field and sets the reply's least length.
    QByteArray b = bytes.left(width);
    b.append(QByteArray(width - b.size(), ' '));
    if (reply.size() < start - 1 + width) reply.append(QByteArray(start - 1 + width - reply.size(), ' '));
    reply.replace(start - 1, width, b);
}

// The digits before the "=" of a track. Dashes and blanks drop out, so a keyed number and one read
// from the stripe give the same text for the approval rule and for maskCard.
QString cardNumberOf(const QString &card)
{
    QString digits;
    for (QChar c : card.section(u'=', 0, 0))
        if (c.isDigit()) digits += c;
    return digits;
}

// The name fills the 14-byte field that kiccPadReply has for it, bytes 92 to 105; a longer one
// would be cut there.
const QString kCardName = QStringLiteral("시뮬레이션카드"); // 14 bytes
const QString kAcquirerName = QStringLiteral("시뮬매입사");
const QString kMerchantNo = QStringLiteral("987654321");
const QString kAcquirerCode = QStringLiteral("026");
const QByteArray kSmartroPadCode = "1";
const QByteArray kSmartroPadKey = "SIMPADWORKKEY001";

} // namespace

// From 11 digits on the first 6 and last 4 stay: 9410123456789012 gives 941012******9012. Shorter
// numbers, such as a phone number on a cash receipt, come back whole. Both ledgers hold cards in
// this form, so undoCash has to mask the number it looks for before comparing.
QString CardLibSimulator::maskCard(const QString &card)
{
    const QString n = cardNumberOf(card);
    if (n.size() < 11) return n;
    return n.left(6) + QString(n.size() - 10, u'*') + n.right(4);
}

void CardLibSimulator::keepLedgerIn(const QString &path)
{
    // Naming the same file again changes nothing, so entries in memory that are newer than the
    // file are not read over.
    if (path == m_ledgerFile) return;
    m_ledgerFile = path;
    // The ledger goes with its file: entries from the former path are dropped and not merged. The
    // approval number counters stay and can only rise through the lines read below.
    ledger.clear();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return;
    // approval number, date, amount, masked card, terminal, months, cancelled, serial[, taken back[, cancellation's number]]
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        const QList<QByteArray> p = line.split('\t');
        // A line of its own for the highest number handed out when no entry carries it. It makes
        // no entry; it only lifts the counters.
        if (p.size() == 2 && p[0] == "given") {
            m_highestGiven = qMax(m_highestGiven, p[1].toLongLong());
            m_nextNo = qMax(m_nextNo, m_highestGiven + 1);
            continue;
        }
        // Lines with another number of columns are passed over, and as they do not enter the
        // ledger, the next saveLedger() writes the file without them.
        if (p.size() < 8 || p.size() > 10) continue;
        // The last two columns may be absent: value() then gives an empty text, which reads as
        // nothing taken back and no cancellation number.
        LedgerEntry e{QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), p[2].toLongLong(), QString::fromUtf8(p[3]),
                      QString::fromUtf8(p[4]), qint16(p[5].toInt()), p[6] == "1", QString::fromUtf8(p[7]), p.value(8).toLongLong(),
                      QString::fromUtf8(p.value(9))};
        ledger << e;
        // Approval numbers go on from the highest one given, a cancellation's included.
        m_highestGiven = qMax(m_highestGiven, qMax(e.approvalNo.toLongLong(), e.cancelNo.toLongLong()));
        m_nextNo = qMax(m_nextNo, m_highestGiven + 1);
    }
}

void CardLibSimulator::saveLedger() const
{
    if (m_ledgerFile.isEmpty()) return;
    // The entries go to a temporary file that takes the old one's place at commit, so a program
    // that ends half-way leaves the former ledger readable. The whole ledger is written each time.
    QSaveFile f(m_ledgerFile);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qint64 carried = 0;
    for (const LedgerEntry &e : ledger) {
        carried = qMax(carried, qMax(e.approvalNo.toLongLong(), e.cancelNo.toLongLong()));
        QList<QByteArray> p{e.approvalNo.toUtf8(), e.date.toUtf8(), QByteArray::number(e.amount), e.maskedCard.toUtf8(),
                            e.terminalId.toUtf8(), QByteArray::number(e.months), e.cancelled ? "1" : "0", e.serial.toUtf8()};
        // The columns are told apart by position alone. When a cancellation number follows,
        // takenBack is written even if it is 0, or the number would be read as an amount.
        if (e.takenBack != 0 || !e.cancelNo.isEmpty()) p << QByteArray::number(e.takenBack);
        if (!e.cancelNo.isEmpty()) p << e.cancelNo.toUtf8();
        f.write(p.join('\t') + '\n');
    }
    // Some numbers stay in no entry, for instance that of a cash-receipt cancellation whose own
    // approval is removed again. Without this line the host would give such a number a second time
    // after a restart.
    if (m_highestGiven > carried) f.write("given\t" + QByteArray::number(m_highestGiven) + '\n');
    f.commit();
}

// Eight digits, each above the highest the ledger holds; begun from the clock so a host started again on a lost
// ledger does not give its first numbers again.
QString CardLibSimulator::nextApprovalNo()
{
    // Without a counter number from 1 to 99 there is one common sequence.
    if (m_counter <= 0 || m_counter > 99) {
        // The start lies between 10,000,000 and 89,999,999, so it has eight digits. It is drawn
        // only when neither the ledger nor an earlier request has set m_nextNo.
        if (m_nextNo == 0) m_nextNo = 10000000 + QDateTime::currentSecsSinceEpoch() % 80000000;
        m_highestGiven = qMax(m_highestGiven, m_nextNo);
        return QString::number(m_nextNo++);
    }
    // A counter's numbers are a run of 900,000 of its own.
    const qint64 first = 10000000 + qint64(m_counter) * 900000, end = first + 900000;
    // Counter 3 has 12,700,000 up to 13,599,999; the run of counter 99 ends at 99,999,999, still
    // eight digits. m_nextNo can lie outside its run at the first request, when it is 0, or after
    // a ledger was loaded that holds numbers of another counter.
    if (m_nextNo < first || m_nextNo >= end) {
        // Looks for the highest number of this run, among approvals and cancellations and in
        // m_highestGiven, and goes on behind it. If the run has none yet, the clock picks a place
        // in it.
        qint64 highest = 0;
        for (const LedgerEntry &e : ledger)
            for (const QString &given : {e.approvalNo, e.cancelNo})
                if (const qint64 n = given.toLongLong(); n >= first && n < end) highest = qMax(highest, n);
        if (m_highestGiven >= first && m_highestGiven < end) highest = qMax(highest, m_highestGiven);
        m_nextNo = highest != 0 ? highest + 1 : first + QDateTime::currentSecsSinceEpoch() % 900000;
        // Reached when the last number of the run has been given: the sequence goes back to the
        // run's first number and does not enter the next counter's run.
        if (m_nextNo >= end) m_nextNo = first;
    }
    // Noted before the number is handed out, so saveLedger() covers it even when the request ends
    // without an entry.
    m_highestGiven = qMax(m_highestGiven, m_nextNo);
    return QString::number(m_nextNo++);
}

QList<CardLibSimulator::LedgerEntry> CardLibSimulator::openApprovals() const
{
    QList<LedgerEntry> out;
    for (const LedgerEntry &e : ledger)
        if (!e.cancelled) out << e;
    return out;
}

// Reads the field-separated layout. The request kind stands inside the first field: D1 asks for an
// approval, D4 for a cancellation. r is usable only after true, as the fields are filled one after
// another.
bool CardLibSimulator::decodeKiccLibRequest(const QByteArray &request, Request &r)
{
    const QList<QByteArray> f = request.split(FS);
    if (f.size() < 12 || f[0].size() < 19) return false;
    const QByteArray kind = f[0].mid(11, 2);
    if (kind != "D1" && kind != "D4") return false;
    r.cancel = kind == "D4";
    // Lets decideNow answer a second cancellation with 6003, cancelled before; without it the
    // answer is 7003, no such approval.
    r.saysCancelledBefore = true;
    // The whole first field is kept, because the reply has to begin with the same bytes.
    r.echo = QString::fromLatin1(f[0]);
    r.terminalId = QString::fromLatin1(f[1]);
    // The first byte of the field is not part of the number.
    r.card = QString::fromLatin1(f[2].mid(1));
    r.months = QString::fromLatin1(f[3]);
    r.amount = QString::fromLatin1(f[4]);
    r.approvalNo = QString::fromLatin1(f[6]).trimmed();
    r.date = QString::fromLatin1(f[7]).trimmed();
    return true;
}

bool CardLibSimulator::decodeKiccPadRequest(const QByteArray &request, Request &r)
{
    // The pad's card, cash-receipt and cheque requests all have 324 bytes, so the first two
    // letters tell them apart. Here D2 is the cancellation, where the library's layout has D4. The
    // offsets count from 0, while put() counts from 1.
    if (request.size() != 324) return false;
    const QByteArray kind = request.left(2);
    if (kind != "D1" && kind != "D2") return false;
    r.cancel = kind == "D2";
    r.saysCancelledBefore = true;
    r.terminalId = QString::fromLatin1(request.mid(6, 8)).trimmed();
    r.card = QString::fromLatin1(request.mid(18, 37)).trimmed();
    r.months = QString::fromLatin1(request.mid(59, 2));
    r.amount = QString::fromLatin1(request.mid(61, 9)).trimmed();
    r.approvalNo = QString::fromLatin1(request.mid(90, 12)).trimmed();
    r.date = QString::fromLatin1(request.mid(102, 6)).trimmed();
    return true;
}

// Takes one request from the script line to the record. decidedAs lets a cash receipt be decided
// as an issue, while the script, the slot run and the record still see the true request r. A
// caller that passes lineUsed gets the script line back and writes the record itself, because it
// has something left to do that can change the answer.
CardLibSimulator::Outcome CardLibSimulator::decide(const Request &r, const Request *decidedAs, QString *lineUsed)
{
    LedgerSaved saved{*this};
    QString line;
    const HostAnswer a = nextAnswer(r, &line);
    if (a.lateMs > 0) {
        // Such a line gets two entries in the record: this one when the request sets out and the
        // usual one with the answer. decideNow runs after the wait, so it finds the ledger as it
        // stands when the late request arrives.
        appendCardHostRecord(m_scriptRecord, line, requestNamed(r), QStringLiteral("reaches the host %1 s late").arg(a.lateMs / 1000));
        waitForCustomer(a.lateMs);
    }
    const Outcome o = decideNow(decidedAs ? *decidedAs : r, a);
    if (a.holdMs > 0) {
        // The host holds its part before the answer is held back.
        saveLedger();
        // Only noted here. recorded() does the waiting, after it has written down the request and
        // its reply.
        m_holdMs = a.holdMs;
    }
    if (lineUsed) *lineUsed = line;
    else recordAnswer(line, r, o);
    return o;
}

void CardLibSimulator::readScriptFrom(const QString &script, const QString &record)
{
    // Called again with the same two paths it leaves a slot run under way alone. Other paths end
    // the run, since its remaining answers came from the script left behind.
    if (script == m_scriptFile && record == m_scriptRecord) return;
    m_scriptFile = script;
    m_scriptRecord = record;
    m_slotRun.reset();
}

std::optional<CardLibSimulator::PadTurn> CardLibSimulator::scriptedPadTurn()
{
    // A new signature asked: what the pad still had to say of the one before is dropped.
    ++m_padAsk;
    CardHostLine l;
    QString text;
    // No pad line waiting: the caller falls back on the pad setting.
    if (!takeCardHostLine(m_scriptFile, m_scriptRecord, CardHostAsker::Pad, l, text)) return std::nullopt;
    appendCardHostRecord(m_scriptRecord, text, QStringLiteral("signature asked"),
                         l.pad->mode == Pad::Signs ? QStringLiteral("signs after %1 s").arg(l.pad->delayMs / 1000)
                                                   : QStringLiteral("never signs"));
    return l.pad;
}

void CardLibSimulator::padLater(int delayMs, std::function<void()> answer)
{
    // Precise: the customer signs after the seconds the script names, not a little before.
    QTimer::singleShot(delayMs, Qt::PreciseTimer, [alive = std::weak_ptr<bool>(m_alive), ask = m_padAsk, this, answer = std::move(answer)] {
        // The timer is bound to no object, so it fires even after the simulator is gone. alive is
        // tested first, because comparing m_padAsk already reads this object. ask is the count
        // from the time of the call: when reset() or a newer signature has raised it, the old
        // answer is dropped.
        if (alive.expired() || ask != m_padAsk) return;
        answer();
    });
}

void CardLibSimulator::waitForCustomer(int delayMs)
{
    // Most replies have no delay, and the event loop is then not entered at all.
    if (delayMs <= 0) return;
    // The cashier cannot type while the library waits, but the screens go on painting.
    QEventLoop wait;
    QTimer::singleShot(delayMs, Qt::PreciseTimer, &wait, &QEventLoop::quit);
    // A nested loop: timers and pad events are delivered while the call waits, so their handlers
    // run before it returns. Keys and clicks are held back and delivered afterwards.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}

// A slot run counts as waiting although its line has already left the file: the run still has
// answers for the next requests.
bool CardLibSimulator::scriptWaiting() const { return m_slotRun.has_value() || cardHostLineWaiting(m_scriptFile); }

CardLibSimulator::HostAnswer CardLibSimulator::nextAnswer(const Request &r, QString *line, bool inRun)
{
    // Sources are asked in this order: the answers queued in m_host, a slot run under way, the
    // next script line, and last a default answer that leaves the decision to the card number. The
    // last entry of m_host stays, so once it is filled the script file is not read until reset().
    if (!m_host.isEmpty()) return m_host.size() > 1 ? m_host.takeFirst() : m_host.first();
    if (inRun && m_slotRun) {
        SlotRun &run = *m_slotRun;
        // The run's own requests go one way (approvals, or a card cancellation's cancellations), its
        // roll-back the other.
        const bool forward = r.cancel == run.cancels;
        // toUndo is -1 while the run goes forward. With "slot 2" on approvals, requests 0 and 1
        // are approved and raise done to 2, the third gets the refusal and toUndo becomes 2, the
        // next two cancellations are let through, and the second of them ends the run.
        if (run.toUndo < 0 && forward) {
            *line = run.line;
            if (run.done < run.refuseAt) {
                ++run.done;
                return {Answer::Approve, {}, {}, {}};
            }
            // Copied out first, since reset() below destroys the run that holds it. With "slot 0"
            // nothing was done before the refusal, so there is nothing to roll back and the run
            // ends here.
            const HostAnswer refusal = run.refusal;
            run.toUndo = run.done;
            if (run.toUndo == 0) m_slotRun.reset();
            return refusal;
        }
        if (run.toUndo > 0 && !forward) {
            // Answered as the host finds them: only what it holds is cancelled.
            *line = run.line;
            if (--run.toUndo == 0) m_slotRun.reset();
            return {Answer::Approve, {}, {}, {}};
        }
        // Anything else ends the run.
        m_slotRun.reset();
    }
    CardHostLine next;
    QString text;
    // An inquiry may not open a run, so it asks as CardHostAsker::Inquiry and stops at a slot line
    // waiting before it.
    if (!takeCardHostLine(m_scriptFile, m_scriptRecord, inRun ? CardHostAsker::Request : CardHostAsker::Inquiry, next, text))
        return {};
    if (next.slot >= 0) {
        // The first request sets the direction of the run: r.cancel says whether its own requests
        // are approvals or cancellations. The call below then answers this same request as number
        // 0, so "slot 0" refuses it at once.
        m_slotRun = SlotRun{text, next.answer, r.cancel, next.slot, 0, -1};
        return nextAnswer(r, line);
    }
    *line = text;
    return next.answer;
}

// For requests that are neither approvals nor cancellations of the ledger's kind. Unlike
// nextAnswer it looks neither at m_host nor at a slot run. Without a line the callers here take an
// approval as the answer.
std::optional<CardLibSimulator::HostAnswer> CardLibSimulator::scriptedRequest(QString *line)
{
    CardHostLine next;
    // Taken as a request that opens no multi-merchant run: a slot line waiting first keeps its place.
    if (!takeCardHostLine(m_scriptFile, m_scriptRecord, CardHostAsker::Inquiry, next, *line)) return std::nullopt;
    return next.answer;
}

namespace {

// The record's words for an answer the host failed or refused with; empty for any other.
QString failedAnswerText(CardLibSimulator::Answer kind, const QString &code, const QString &text, const std::optional<qint32> &libraryCode)
{
    using Answer = CardLibSimulator::Answer;
    // Approvals, lost replies and answers without a number give an empty text, and the caller puts
    // its own words there. The code and text used when the script names none are the same as in
    // decideNow, so the record agrees with the reply.
    switch (kind) {
    case Answer::Decline:
        return QStringLiteral("declined %1 %2").arg(code.isEmpty() ? QStringLiteral("7001") : code,
                                                    text.isEmpty() ? QStringLiteral("거래거절") : text);
    case Answer::LibraryFailure:
        return QStringLiteral("library failure") + (libraryCode ? QStringLiteral(" %1").arg(*libraryCode) : QString());
    case Answer::TimeOut: return QStringLiteral("no answer (time-out)");
    case Answer::Blank: return QStringLiteral("blank reply");
    case Answer::Short: return QStringLiteral("short reply");
    case Answer::Broken: return QStringLiteral("broken reply");
    default: return QString();
    }
}

} // namespace

void CardLibSimulator::recordRequestAnswer(const QString &line, const QString &request, const HostAnswer &a, const QString &done) const
{
    // No script line, no entry: the script's record tells what became of its lines, not of every
    // request.
    if (line.isEmpty()) return;
    const QString failed = failedAnswerText(a.kind, a.code, a.text, a.libraryCode);
    appendCardHostRecord(m_scriptRecord, line, request, failed.isEmpty() ? done : failed);
}

QString CardLibSimulator::requestNamed(const Request &r)
{
    // Reads for instance "approval 12345678 5000". A request without terminal ID gets "-", so the
    // amount stays the third word.
    return QStringLiteral("%1 %2 %3")
        .arg(r.cancel ? QStringLiteral("cancellation") : QStringLiteral("approval"), r.terminalId.isEmpty() ? QStringLiteral("-") : r.terminalId,
             r.amount.trimmed());
}

void CardLibSimulator::recordAnswer(const QString &line, const Request &r, const Outcome &o) const
{
    if (line.isEmpty()) return;
    const QString request = requestNamed(r);
    QString answer = failedAnswerText(o.kind, o.code, o.text, o.libraryCode);
    // decideNow has turned a rule answer into an approval or a refusal by now, so the default case
    // is the reply lost on its way. The failure kinds keep the text from failedAnswerText.
    switch (o.kind) {
    case Answer::Approve:
        answer = (r.cancel ? QStringLiteral("cancelled ") : QStringLiteral("approved ")) + o.approvalNo;
        break;
    case Answer::Decline:
    case Answer::LibraryFailure:
    case Answer::TimeOut:
    case Answer::Blank:
    case Answer::Short:
    case Answer::Broken: break;
    case Answer::NoApprovalNo:
        answer = r.cancel ? QStringLiteral("cancelled, reply without approval number")
                          : QStringLiteral("success code without approval number, nothing kept");
        break;
    default: answer = QStringLiteral("approved, reply lost"); break;
    }
    appendCardHostRecord(m_scriptRecord, line, request, answer);
}

// Turns the answer asked for into an outcome and brings the ledger up to date. Failures and
// unreadable replies leave the ledger alone, a refusal gets a code and text, and an approval or a
// cancellation is booked. An answer without number and a lost reply are worked off as approvals
// first and get their own kind back once the ledger is done.
CardLibSimulator::Outcome CardLibSimulator::decideNow(const Request &r, const HostAnswer &asked)
{
    ++requestsSeen;
    // Noted here for masking, since card and cash-receipt requests decided by the host come
    // through this place.
    sawCard(r.card);
    HostAnswer a = asked;
    Outcome o;
    o.kind = a.kind;
    o.libraryCode = a.libraryCode;
    // Without its number an approval cannot be named again, so the host keeps none; a cancellation is done.
    const bool noNumber = a.kind == Answer::NoApprovalNo;
    if (noNumber && !r.cancel) {
        o.code = QStringLiteral("0000");
        o.text = QStringLiteral("정상승인");
        o.date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        return o;
    }
    if (noNumber) o.kind = Answer::Approve;
    // A reply lost on its way back: the host did its part all the same.
    const bool lost = a.kind == Answer::ReplyLost;
    if (lost) o.kind = Answer::Approve;
    const QString number = cardNumberOf(r.card);
    if (a.kind == Answer::Rule) {
        // The last digit decides: 9410123456789012 ends in 2 and is approved, the same number
        // ending in 1 is refused with 7001. A request without any digit in its card field is
        // refused too.
        const bool even = !number.isEmpty() && number.back().digitValue() % 2 == 0;
        o.kind = even ? Answer::Approve : Answer::Decline;
        if (!even) {
            a.code = QStringLiteral("7001");
            a.text = QStringLiteral("거래거절 카드사문의");
        }
    }
    if (o.kind == Answer::Decline) {
        if (r.cancel) {
            // A refused cancellation names the approval it was about, as the answer to an unknown
            // approval does further down.
            o.approvalNo = r.approvalNo;
            o.date = r.date;
        }
        o.code = a.code.isEmpty() ? QStringLiteral("7001") : a.code;
        o.text = a.text.isEmpty() ? QStringLiteral("거래거절") : a.text;
        return o;
    }
    // Time-out, library failure and blank, short or broken replies leave here. The request was
    // counted, but nothing is approved or cancelled.
    if (o.kind != Answer::Approve) return o;
    const qint64 amount = r.amount.trimmed().toLongLong();
    o.date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    if (r.cancel) {
        // A cancellation names its approval by number, date and amount.
        const auto named = [&r, amount](const LedgerEntry &e) {
            // KFTC names the day by month and day only.
            const QString day = r.date.right(6);
            // Under its own terminal ID when the cancellation names one (each merchant has its own).
            const bool sameTerminal = r.terminalId.isEmpty() || e.terminalId.isEmpty() || e.terminalId == r.terminalId;
            // The date may come as 20260115, 260115 or 0115: right(6) shortens the first to the
            // second, and endsWith takes the third. Fewer than four characters match nothing, as
            // an empty date would fit any entry. The amount has to be the whole one, so a
            // cancellation of part of an approval finds none.
            return e.approvalNo == r.approvalNo && day.size() >= 4 && e.date.endsWith(day) && e.amount == amount && sameTerminal;
        };
        for (LedgerEntry &e : ledger) {
            // Entries already cancelled are passed over, so the same cancellation sent twice
            // succeeds once and is refused the second time.
            if (!e.cancelled && named(e)) {
                e.cancelled = true;
                o.code = QStringLiteral("0000");
                o.text = QStringLiteral("정상취소");
                o.approvalNo = e.approvalNo;
                // The entry is cancelled by now. The kind given back changes only what the program
                // hears, not what the host did.
                if (lost) o.kind = Answer::ReplyLost;
                if (noNumber) {
                    o.kind = Answer::NoApprovalNo;
                    o.approvalNo.clear();
                }
                return o;
            }
        }
        // The refusal names the approval it could not find, or says the host cancelled it before.
        bool before = false;
        // 6003 is given only for networks whose decoder set saysCancelledBefore; the others get
        // 7003 for a cancelled approval as well as for an unknown one.
        for (const LedgerEntry &e : ledger) before = before || (r.saysCancelledBefore && e.cancelled && named(e));
        o.kind = Answer::Decline;
        o.code = before ? QStringLiteral("6003") : QStringLiteral("7003");
        o.text = before ? QStringLiteral("기취소거래") : QStringLiteral("원거래없음");
        o.approvalNo = r.approvalNo;
        o.date = r.date;
        return o;
    }
    // A number queued with the answer goes before the host's own sequence, and the sequence does
    // not move then.
    o.approvalNo = a.approvalNo.isEmpty() ? nextApprovalNo() : a.approvalNo;
    o.code = QStringLiteral("0000");
    o.text = QStringLiteral("정상승인");
    // m_keepIssue is off while a cash-receipt cancellation is decided as an issue; the number is
    // then used up but no entry is made. The card is stored masked. serial is the counter by which
    // a network cancellation names the approval later.
    if (m_keepIssue) ledger.append({o.approvalNo, o.date, amount, maskCard(r.card), r.terminalId, qint16(r.months.toInt()), false, r.serial});
    // Set after the entry is made: the host holds an approval the program did not hear of.
    if (lost) o.kind = Answer::ReplyLost;
    return o;
}

QByteArray CardLibSimulator::kiccLibReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(300, ' ');
    const QByteArray echo = r.echo.toLatin1();
    // Ends before the code field, so a reader that looks for the code finds no such field.
    if (o.kind == Answer::Short) return echo + FS + r.terminalId.toLatin1();
    const QByteArray code = o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1();
    const bool ok = o.approvedShape();
    // Unused fields stay in the list as empty ones, because the reader counts separators: the code
    // is field 2, the approval number 7, the message 13. A refusal leaves the card name, the
    // merchant and the acquirer empty.
    const QList<QByteArray> f{
        echo,
        r.terminalId.toLatin1(),
        code,
        ok ? kAcquirerCode.toLatin1() : QByteArray(),
        r.months.toLatin1(),
        ok ? (o.date + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1() : o.date.toLatin1(),
        r.amount.toLatin1(),
        o.approvalNo.toLatin1(),
        QByteArray(),
        ok ? "01" + cp949(kCardName) : QByteArray(),
        ok ? kMerchantNo.toLatin1() : QByteArray(),
        ok ? cp949(kAcquirerName) : QByteArray(),
        QByteArray(),
        // A refusal's message line names its code, so the cashier can quote it to the card company.
        cp949(o.kind == Answer::Decline ? o.code + u' ' + o.text : o.text),
        QByteArray("\x03\r"),
    };
    return f.join(FS);
}

QByteArray CardLibSimulator::kiccPadReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(200, ' ');
    QByteArray reply;
    // A short reply consists of these eight bytes alone. The later fields have fixed positions,
    // and the stretches between them are blank because put() fills gaps.
    put(reply, 1, 8, r.cancel ? "D2=49   " : "D1=49   ");
    if (o.kind == Answer::Short) return reply;
    const bool ok = o.approvedShape();
    put(reply, 9, 4, o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1());
    put(reply, 13, 3, ok ? kAcquirerCode.toLatin1() : QByteArray());
    put(reply, 20, 6, o.date.toLatin1());
    put(reply, 45, 12, o.approvalNo.toLatin1());
    put(reply, 92, 14, ok ? cp949(kCardName) : QByteArray());
    put(reply, 106, 15, ok ? kMerchantNo.toLatin1() : QByteArray());
    put(reply, 121, 14, ok ? cp949(kAcquirerName) : QByteArray());
    put(reply, 136, 64, cp949(o.text));
    return reply;
}

qint32 CardLibSimulator::Main_Kicc(const QByteArray &request, QByteArray &reply, const QByteArray &serverIp,
                                   const QByteArray &serverPort, const QByteArray &option, const QByteArray &name)
{
    calls.append({QStringLiteral("Main_Kicc"), {request, serverIp, serverPort, option, name}, {reply.size()}});
    return recorded(QStringLiteral("Main_Kicc"), request, reply, [&]() -> qint32 {
        Request r;
        // The three letters at offset 11 of the first field tell the requests apart: "C1=" a
        // cheque, "B1=" a cash receipt, and otherwise D1 or D4 for a card. A request that fits
        // none of them returns -1. With any reply the call returns 0, a refusal included, so the
        // code inside the reply has to be read.
        if (request.split(FS).value(0).mid(11, 3) == "C1=") {
            const QByteArray answer = kiccChequeReply(request, false);
            if (answer.isNull()) return -1;
            // writeInto does not touch what lies behind the reply, so the area is cleared first;
            // the end of a longer earlier reply would otherwise follow this one.
            reply.fill('\0');
            writeInto(reply, answer);
            return 0;
        }
        if (decodeKiccCashLibRequest(request, r)) {
            const Outcome o = decide(r);
            // decide() books the receipt like a card approval in the ledger; this adds it to the
            // cash receipts per terminal, which undoCash searches.
            cashAccepted(r, o);
            if (o.noReply()) return o.noReplyCode(-1, kKiccLibTimeOut);
            reply.fill('\0');
            writeInto(reply, kiccCashLibReply(r, o));
            return 0;
        }
        if (!decodeKiccLibRequest(request, r)) return -1;
        const Outcome o = decide(r);
        if (o.noReply()) return o.noReplyCode(-1, kKiccLibTimeOut);
        reply.fill('\0');
        writeInto(reply, kiccLibReply(r, o));
        return 0;
    });
}

qint32 CardLibSimulator::Main_Confirm(const QByteArray &name)
{
    calls.append({QStringLiteral("Main_Confirm"), {name}, {}});
    CardHostLine l;
    QString text;
    // The confirmation succeeds in any case; a confirm line only makes it take longer. The line is
    // recorded before the wait begins.
    if (takeCardHostLine(m_scriptFile, m_scriptRecord, CardHostAsker::Confirm, l, text)) {
        appendCardHostRecord(m_scriptRecord, text, QStringLiteral("confirmation"), QStringLiteral("confirms in %1 s").arg(*l.confirmMs / 1000));
        waitForCustomer(*l.confirmMs);
    }
    return 0;
}

QVariant CardLibSimulator::property(int member)
{
    // Reads true only when the program has set the member and the port setting allows it, so
    // setting it and reading it back tells whether the port opened.
    if (member == 15) return m_dscx.value(15, false).toBool() && padPortOpens;
    // Read as a property too: whether the pad answers.
    if (member == 5) return padPortOpens;
    return m_dscx.value(member);
}

void CardLibSimulator::setProperty(int member, const QVariant &value)
{
    // Noted with "=" behind the number, while a method call is noted with "()", so the two can be
    // told apart in the call list.
    calls.append({QStringLiteral("KiccDSCX.%1=").arg(member), {value.toByteArray()}, {}});
    m_dscx[member] = value;
}

QVariant CardLibSimulator::call(int member, const QVariantList &args)
{
    QList<QByteArray> texts;
    for (const QVariant &a : args) texts << a.toByteArray();
    calls.append({QStringLiteral("KiccDSCX.%1()").arg(member), texts, {}});
    if (member == 5) return padPortOpens; // whether the pad answers
    if (member == 20) {
        // The pad asks the customer; what follows arrives as events while the exchange waits.
        m_dscx[6] = QString();
        const PadTurn turn = padTurn();
        if (turn.mode == Pad::NeverAnswers) return 0;
        // The call returns 0 first and the events follow from the event loop, as the program has
        // to be waiting when they come. The first event, three characters of code 6, says the pad
        // took the request. Then comes "A7" for a signature or "E1" for a failure; a customer who
        // never signs leaves it at the first event.
        padLater(0, [this, turn] {
            if (onEvent14) onEvent14(QString(), QString(3, QChar(6)));
            if (turn.mode == Pad::Signs)
                padLater(turn.delayMs, [this] {
                    // The signature, its seed and its data stay readable until the next one.
                    m_dscx[6] = QStringLiteral("1");
                    // The second argument is the width and the third the number base: the count is
                    // written in decimal with 16 digits. The first signature gives 260101, two
                    // blanks and 0000000000000001, so two signatures differ in their seed.
                    m_dscx[18] = QStringLiteral("260101  %1").arg(++m_signCount, 16, 10, QChar(u'0'));
                    m_dscx[22] = QStringLiteral("SIGNDATA%1").arg(m_signCount);
                    if (onEvent14) onEvent14(QStringLiteral("A7"), QString());
                });
            else if (turn.mode == Pad::Fails)
                padLater(0, [this] {
                    if (onEvent14) onEvent14(QStringLiteral("E1"), QString());
                });
        });
        return 0;
    }
    // Event 15 brings the prompt, then event 14 brings "C5" with the number, or "E1" on a failing
    // pad. A pad that does not answer sends neither, and the screen that waits has to give up by
    // itself.
    if (member == 26) {
        // The customer keys the number on the pad; it arrives as events while the screen waits.
        if (pad == Pad::NeverAnswers || pad == Pad::AwaitsForever) return 0;
        QTimer::singleShot(0, [this] {
            if (onEvent15) onEvent15(QStringLiteral("번호를 입력하세요"));
            if (onEvent14) {
                if (pad == Pad::Signs) onEvent14(QStringLiteral("C5"), padNumber);
                else onEvent14(QStringLiteral("E1"), QString());
            }
        });
        return 0;
    }
    // Leaves a file at the path given, so that the program finds an image after a signature. It
    // begins with "BM" as a bitmap does, but holds no picture.
    if (member == 34 && !args.isEmpty()) {
        QFile f(args[0].toString());
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            f.write("BM simulated signature");
        }
        return 0;
    }
    if (member == 49) {
        const QByteArray request = m_dscx.value(43).toByteArray();
        // Starts empty and is filled inside the body, because recorded() reads it only after the
        // exchange. The request is in member 43 and the answer in member 44, so neither passes
        // through arguments.
        QByteArray reply;
        return recorded(QStringLiteral("KiccDSCX.49"), request, reply, [&]() -> qint32 {
            const qint32 r = kiccPadExchange(request);
            reply = m_dscx.value(44).toByteArray();
            return r;
        });
    }
    return 0;
}

// The pad's exchange of the text in member 43; the reply goes into member 44.
qint32 CardLibSimulator::kiccPadExchange(const QByteArray &request)
{
    Request r;
    // The cheque layout has the same length as the others, so its first two letters are tested
    // before the decoders get the text.
    if (request.size() == 324 && request.startsWith("C1")) {
        m_dscx[44] = kiccChequeReply(request, true);
        return 0;
    }
    if (decodeKiccCashPadRequest(request, r)) {
        // A cancellation without an approval number cannot be looked up in the ledger. undoCash
        // finds the receipt by terminal, amount and card and books the reversal itself, which is
        // why cashAccepted is skipped for it.
        const bool undo = r.cancel && r.approvalNo.isEmpty();
        const Outcome o = undo ? undoCash(r) : decide(r);
        if (!undo) cashAccepted(r, o);
        // Without a reply member 44 is empty while the call still returns 0. The program has to
        // tell a failed exchange by the empty text.
        m_dscx[44] = o.noReply() ? QByteArray() : kiccCashPadReply(r, o);
        return 0;
    }
    if (!decodeKiccPadRequest(request, r)) {
        m_dscx[44] = QByteArray();
        return -1;
    }
    const Outcome o = decide(r);
    m_dscx[44] = o.noReply() ? QByteArray() : kiccPadReply(r, o);
    return 0;
}

QVariant CardLibSimulator::KisSim::call(int member, const QVariantList &args)
{
    QList<QByteArray> texts;
    for (const QVariant &a : args) texts << a.toByteArray();
    sim.calls.append({QStringLiteral("Kis.%1()").arg(member), texts, {}});
    // Members 1, 6, 9 and 11 act as a pad unless an answer is scripted for them. 1 hands over the
    // number keyed, 11 asks for it and 6 asks for a signature, the latter two followed by events.
    // Members 6 and 9 still return what next() gives at the end.
    if (member == 1 && !sim.scripted(QStringLiteral("Kis.1"))) return sim.padNumber;
    if (member == 11 && !sim.scripted(QStringLiteral("Kis.11"))) {
        // The customer keys the number; the control tells by event 10.
        if (sim.pad == Pad::Signs)
            QTimer::singleShot(0, [this, alive = std::weak_ptr<bool>(m_alive)] {
                if (!alive.expired() && onEvent10) onEvent10();
            });
        return 0;
    }
    if (member == 6 && !sim.scripted(QStringLiteral("Kis.6"))) {
        // The customer answers later, while the exchange waits: signed (event 14), a pad error (event 9), or never.
        const PadTurn turn = sim.padTurn();
        // Even without a delay the event comes after this call has returned. The second alive
        // belongs to this control, while padLater watches the simulator. A customer who does not
        // answer lets the timer run out without an event.
        sim.padLater(turn.delayMs, [this, answer = turn.mode, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.expired()) return;
            if (answer == Pad::Signs && onEvent14) onEvent14();
            else if (answer == Pad::Fails && onEvent9) onEvent9();
        });
    }
    // Writes the signature image to the path in the third argument; with fewer arguments no file
    // is made.
    if (member == 9 && texts.size() >= 3 && !sim.scripted(QStringLiteral("Kis.9"))) {
        QFile f(QString::fromLocal8Bit(texts.at(2)));
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            f.write("BM simulated signature");
        }
    }
    return sim.next(QStringLiteral("Kis.%1").arg(member)).result;
}

QVariant CardLibSimulator::SignPosSim::call(int dispId, const QVariantList &args)
{
    QList<QByteArray> texts;
    for (const QVariant &a : args) texts << a.toByteArray();
    sim.calls.append({QStringLiteral("SignPos.%1").arg(dispId), texts, {}});
    const QString name = QStringLiteral("SignPos.%1").arg(dispId);
    // This pad is polled and sends no events: member 5 starts a request, member 1 is asked again
    // and again for its state, and member 10 fetches the result. The times are compared on the
    // clock, so nothing waits in here.
    if (!sim.m_script.contains(name)) {
        // The pad as the customer uses it: the request is taken, then signed, failed or left pending.
        if (dispId == 5) {
            // Request 66 asks for a signature; the others (a number) go as the pad setting says.
            m_turn = args.value(0).toInt() == 66 ? sim.scriptedPadTurn() : std::nullopt;
            m_askedMs = QDateTime::currentMSecsSinceEpoch();
            return 1;
        }
        if (dispId == 1) {
            // A turn from the script goes before the pad setting. Without one the customer acts at
            // once, since the delay is 0.
            const PadTurn turn = m_turn.value_or(PadTurn{sim.pad, 0});
            const bool due = QDateTime::currentMSecsSinceEpoch() - m_askedMs >= turn.delayMs;
            // 1 means done, 2 still pending, 0 failed. After "pad slow 3" the polls get 2 until
            // 3000 ms have passed since member 5 was called and 1 from then on. A customer who
            // never signs gives 2 for good.
            return turn.mode == Pad::Signs ? (due ? 1 : 2) : turn.mode == Pad::Fails ? 0 : 2;
        }
        if (dispId == 10 && args.value(0).toInt() == 2) return sim.padNumber;
        // The signature with its length in front: SIGNDATA has eight characters.
        if (dispId == 10) return QStringLiteral("0008SIGNDATA");
        return 0;
    }
    const Scripted s = sim.next(name);
    if (dispId == 10) return QString::fromLatin1(s.reply);
    return s.result;
}

qint16 CardLibSimulator::SMT_Get_Sign_Screen(QByteArray &padText, quint8 padCode, qint32 amount, QByteArray &signData,
                                             QByteArray &sign50, QByteArray &sign32, const QByteArray &imagePath)
{
    calls.append({QStringLiteral("SMT_Get_Sign_Screen"), {padText, imagePath}, {padCode, amount}});
    if (rewrites.contains(QStringLiteral("padText"))) padText = rewrites.value(QStringLiteral("padText"));
    // Unscripted, the customer does on the pad what the script's pad line or the pad setting says: signs,
    // fails or never answers.
    const bool fromScript = scripted(QStringLiteral("SMT_Get_Sign_Screen"));
    const PadTurn turn = fromScript ? PadTurn{} : padTurn();
    waitForCustomer(turn.delayMs);
    // The result is the length of the signature, 24 for the text here; -1 is a pad failure and 0 a
    // customer who did not sign.
    const Scripted s = fromScript                ? next(QStringLiteral("SMT_Get_Sign_Screen"))
                     : turn.mode == Pad::Signs ? Scripted{24, QByteArray("SIMULATED SIGNATURE DATA")}
                     : turn.mode == Pad::Fails ? Scripted{-1, {}}
                                               : Scripted{0, {}};
    // Below 1 there is no signature, so neither the three buffers nor the image file are touched.
    if (s.result < 1) return qint16(s.result);
    writeInto(signData, s.reply);
    // Bytes 0, 2, 4 and so on are zero, so a caller that took this buffer for zero-ended text
    // would read nothing; it has to be handled by its length. sign32 below is printable
    // throughout.
    for (qsizetype i = 0; i < sign50.size(); ++i) sign50[i] = char(i % 2 ? 'A' + i % 26 : 0);
    for (qsizetype i = 0; i < sign32.size(); ++i) sign32[i] = char('a' + i % 26);
    QFile f(QString::fromLocal8Bit(imagePath));
    if (f.open(QIODevice::WriteOnly)) {
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write("BM simulated signature");
    }
    return qint16(s.result);
}

// ---- The other networks ----

bool CardLibSimulator::decodeSmartroRequest(const QByteArray &request, Request &r)
{
    if (request.size() < 4) return false;
    // The first four bytes are the length of the message and are skipped, so the fields are
    // counted from behind them.
    const QList<QByteArray> f = request.mid(4).split(FS);
    if (f.size() < 9 || f[0].size() < 19) return false;
    const QByteArray kind = f[0].left(7);
    if (kind != "POS0200" && kind != "POS0420") return false;
    r.cancel = kind == "POS0420";
    r.echo = QString::fromLatin1(f[0]);
    r.terminalId = QString::fromLatin1(f[1]);
    r.card = QString::fromLatin1(f[3]).trimmed();
    r.months = QString::fromLatin1(f[4]);
    // Through a number and back, so leading zeros drop out: 000005000 becomes 5000 in the ledger,
    // the record and the reply.
    r.amount = QString::number(f[5].trimmed().toLongLong());
    if (r.cancel) {
        // A cancellation needs the two fields that name its approval. r is already partly filled
        // when this returns false.
        if (f.size() < 11) return false;
        r.approvalNo = QString::fromLatin1(f[8]).trimmed();
        r.date = QString::fromLatin1(f[9]).trimmed();
    }
    return true;
}

QByteArray CardLibSimulator::smartroStartReply(const QByteArray &request)
{
    // The sign pad's start-up: the server answers with the pad code (byte 43) and its working key (45 to 60).
    QByteArray answer = "0000" + request.mid(4, 21);
    // The positions count the four length bytes in front as well.
    put(answer, 43, 1, kSmartroPadCode);
    put(answer, 45, 16, kSmartroPadKey);
    answer += '\r';
    // Filled in last, when the size is known, and without counting itself: 60 bytes and the
    // closing carriage return are 61, so the text begins 0057.
    answer.replace(0, 4, QByteArray::number(answer.size() - 4).rightJustified(4, '0'));
    return answer;
}

QByteArray CardLibSimulator::smartroReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(300, ' ');
    if (o.kind == Answer::Short) return r.echo.toLatin1() + FS + r.terminalId.toLatin1();
    const bool ok = o.approvedShape();
    // The network's code has two characters: 7001 goes out as 01 and 7003 as 03, while success is
    // 00. A broken reply carries a code that is no number.
    const QByteArray code = o.kind == Answer::Broken ? QByteArray("A?") : ok ? QByteArray("00") : o.code.right(2).toLatin1();
    const QList<QByteArray> f{
        r.echo.toLatin1(),
        r.terminalId.toLatin1(),
        code,
        o.date.toLatin1(),
        r.months.toLatin1(),
        r.amount.toLatin1(),
        ok ? cp949(kCardName) : QByteArray(),
        ok ? kAcquirerCode.toLatin1() : QByteArray(),
        ok ? kMerchantNo.toLatin1() : QByteArray(),
        QByteArray(),
        ok ? o.approvalNo.toLatin1() : QByteArray(),
        QByteArray(),
        cp949(o.text),
        ok ? cp949(kAcquirerName) : QByteArray(),
        QByteArray("\r"),
    };
    // The length in front counts the joined fields without its own four digits. The short reply
    // above goes out without it.
    return QByteArray::number(f.join(FS).size()).rightJustified(4, '0') + f.join(FS);
}

bool CardLibSimulator::decodeStarRequest(const QByteArray &request, Request &r)
{
    const QByteArray kind = request.left(4);
    if ((kind != "0200" && kind != "0420") || request.mid(4, 2) != "10") return false;
    r.cancel = kind == "0420";
    // The terminal ID has no fixed width: it ends where a 4-digit counter and the "A" follow.
    for (int d = 1; d <= 20; ++d) {
        // Tries ID lengths from 1 to 20 and takes the first that is followed by four digits and an
        // "A". An ID of 8 characters puts the counter at offset 14 and the "A" at 18.
        const int at = 6 + d;
        const QByteArray counter = request.mid(at, 4);
        // The size is tested first, as at() may not read behind the end. The sum is 76 bytes from
        // the counter to the end of the approval date, and an approval has to have them too,
        // although it leaves the last two fields unread.
        if (request.size() < at + 4 + 1 + 37 + 2 + 12 + 12 + 8 || request.at(at + 4) != 'A') continue;
        bool digits = true;
        for (char c : counter) digits = digits && c >= '0' && c <= '9';
        if (!digits) continue;
        r.terminalId = QString::fromLatin1(request.mid(6, d));
        r.echo = QString::fromLatin1(counter);
        const int card = at + 5;
        r.card = QString::fromLatin1(request.mid(card, 37)).trimmed();
        r.months = QString::fromLatin1(request.mid(card + 37, 2));
        r.amount = QString::number(request.mid(card + 39, 12).toLongLong());
        if (r.cancel) {
            r.approvalNo = QString::fromLatin1(request.mid(card + 51, 12)).trimmed();
            r.date = QString::fromLatin1(request.mid(card + 63, 8)).trimmed();
        }
        return true;
    }
    return false;
}

// The opening reply: "021090", the code (0000 opened), then the host's words.
qint16 CardLibSimulator::starOpening(QByteArray &reply)
{
    // The start-up touches neither the ledger nor requestsSeen. A time-out or failure leaves the
    // reply as it came; every other answer returns 0 and tells its decision in bytes 7 to 10. A
    // short reply stops after the first six bytes.
    QString line;
    const HostAnswer a = scriptedRequest(&line).value_or(HostAnswer{Answer::Approve, {}, {}, {}});
    recordRequestAnswer(line, QStringLiteral("Star start-up"), a, QStringLiteral("opened"));
    if (a.kind == Answer::TimeOut) return -1;
    if (a.kind == Answer::LibraryFailure) return qint16(a.libraryCode.value_or(-1));
    QByteArray answer;
    if (a.kind == Answer::Blank) {
        answer = QByteArray(1024, ' ');
    } else {
        put(answer, 1, 6, "021090");
        if (a.kind == Answer::Broken) {
            put(answer, 7, 4, "AB12");
        } else if (a.kind == Answer::Decline) {
            put(answer, 7, 4, (a.code.isEmpty() ? QStringLiteral("7001") : a.code).toLatin1());
            put(answer, 11, 41, ' ' + cp949(a.text.isEmpty() ? QStringLiteral("거래거절") : a.text));
        } else if (a.kind != Answer::Short) {
            put(answer, 7, 4, "0000");
            put(answer, 11, 41, ' ' + cp949(QStringLiteral("개시완료")));
        }
    }
    writeInto(reply, answer);
    return 0;
}

QByteArray CardLibSimulator::starReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(1024, ' ');
    QByteArray reply;
    put(reply, 1, 4, r.cancel ? "0430" : "0210");
    put(reply, 5, 4, r.echo.toLatin1());
    if (o.kind == Answer::Short) return reply;
    const bool ok = o.approvedShape();
    // The century is added to the last six digits, because the date of a refused cancellation
    // comes back as the request wrote it and may already have eight.
    put(reply, 35, 8, ok || r.cancel ? ("20" + o.date.right(6)).toLatin1() : QByteArray());
    put(reply, 50, 12, o.approvalNo.toLatin1());
    put(reply, 65, 16, ok ? cp949(kCardName) : QByteArray());
    put(reply, 82, 3, ok ? kAcquirerCode.toLatin1() : QByteArray());
    put(reply, 85, 15, ok ? cp949(kAcquirerName) : QByteArray());
    put(reply, 100, 15, ok ? kMerchantNo.toLatin1() : QByteArray());
    // Blank from byte 116 on is the approval; a refusal writes its reason there.
    put(reply, 115, 49, ok ? QByteArray() : QByteArray(" ") + (o.kind == Answer::Broken ? QByteArray("??") : cp949(o.code + u' ' + o.text)));
    // Fills the reply with blanks up to byte 1023.
    put(reply, 164, 860, QByteArray());
    return reply;
}

qint32 CardLibSimulator::SmartroVanSim::ServerConnect(const QByteArray &serverIp, quint16 port)
{
    sim.calls.append({QStringLiteral("ServerConnect"), {serverIp}, {port}});
    // A request left over from an earlier connection may not be answered on this one.
    pending.clear();
    return sim.scripted(QStringLiteral("ServerConnect")) ? sim.next(QStringLiteral("ServerConnect")).result : 1;
}

qint32 CardLibSimulator::SmartroVanSim::ServerSendData(const QByteArray &request, quint16 length)
{
    sim.calls.append({QStringLiteral("ServerSendData"), {request}, {length}});
    if (sim.scripted(QStringLiteral("ServerSendData"))) {
        const qint32 r = sim.next(QStringLiteral("ServerSendData")).result;
        // A scripted failure loses the request, so a later fetch finds nothing to answer. After a
        // scripted success the host still gets it, and the length is returned, not the scripted
        // value.
        if (r < 1) return r;
    }
    // The host answers when the reply is fetched, so a reply that never arrives approves nothing.
    pending = request.left(length);
    return length;
}

qint32 CardLibSimulator::SmartroVanSim::ServerReceiveData(QByteArray &reply, qint32 wait)
{
    sim.calls.append({QStringLiteral("ServerReceiveData"), {}, {wait, reply.size()}});
    // The request sent before, answered now.
    const QByteArray sent = pending;
    return sim.recorded(QStringLiteral("ServerSendData"), sent, reply, [&]() -> qint32 {
        if (sim.scripted(QStringLiteral("ServerReceiveData"))) {
            const Scripted s = sim.next(QStringLiteral("ServerReceiveData"));
            if (s.result < 1) return s.result;
            writeInto(reply, s.reply);
            return s.result;
        }
        Request q;
        if (!pending.isEmpty() && isChequeRequest(5, pending)) {
            const QByteArray answer = sim.chequeReply(5, pending);
            pending.clear();
            if (answer.isNull()) return sim.m_lastCheque.noReply.noReplyCode(-1, -1);
            writeInto(reply, answer.left(reply.size() - 1));
            return qint32(qMin(answer.size(), reply.size() - 1));
        }
        if (!pending.isEmpty() && decodeSmartroCashRequest(pending, q)) {
            // Emptied before the host decides: one request is decided once, and a second fetch
            // finds nothing and returns 0.
            pending.clear();
            const Outcome o = sim.decideCash(q);
            if (o.noReply()) return o.noReplyCode(-1, -1);
            const QByteArray answer = sim.smartroCashReply(q, o).left(reply.size() - 1);
            writeInto(reply, answer);
            return qint32(answer.size());
        }
        if (pending.isEmpty() || !decodeSmartroRequest(pending, q)) return 0;
        pending.clear();
        const Outcome o = sim.decide(q);
        if (o.noReply()) return o.noReplyCode(-1, -1);
        const QByteArray answer = sim.smartroReply(q, o).left(reply.size() - 1);
        writeInto(reply, answer);
        pending.clear();
        return qint32(answer.size());
    });
}

qint32 CardLibSimulator::SmartroVanSim::ServerClose()
{
    sim.calls.append({QStringLiteral("ServerClose"), {}, {}});
    pending.clear();
    return 0;
}

qint32 CardLibSimulator::CallPosSetKey(qint32 enter, qint32 escape, qint32 backspace)
{
    calls.append({QStringLiteral("CallPosSetKey"), {}, {enter, escape, backspace}});
    return 0;
}

qint32 CardLibSimulator::CallPosSetPath(const QByteArray &logFolder)
{
    calls.append({QStringLiteral("CallPosSetPath"), {logFolder}, {}});
    return 0;
}

// The pad's signature: printable bytes ended by a zero; nothing when the customer fails to sign.
qint32 CardLibSimulator::kftcSignPad(QByteArray &signBuffer)
{
    const PadTurn turn = padTurn();
    waitForCustomer(turn.delayMs);
    // One code for a customer who fails, waits or never answers; the buffer is left as it came.
    if (turn.mode != Pad::Signs) return 9;
    // The zero that ends the signature is one the caller's buffer already holds behind the 300
    // bytes, as writeInto adds none.
    QByteArray sign(300, 'S');
    writeInto(signBuffer, sign);
    return 0;
}

bool CardLibSimulator::decodeKftcRequest(const QByteArray &request, Request &r)
{
    const QList<QByteArray> f = request.split(FS);
    // The first field has a "1" in front of the card data, which is cut off below.
    if (f.size() < 12 || !f[0].startsWith('1')) return false;
    r.card = QString::fromLatin1(f[0].mid(1));
    r.amount = QString::number(f[1].toLongLong());
    r.months = QString::fromLatin1(f[4]);
    r.echo = QString::fromLatin1(f[5]);
    // Eight zeros in place of the approval number mean an approval is asked for; anything else
    // names the approval to cancel. KFTC_POS_TRANS compares this with the code of the call.
    r.cancel = f[7] != "00000000";
    r.date = QString::fromLatin1(f[6]);
    r.approvalNo = QString::fromLatin1(f[7]);
    return true;
}

QByteArray CardLibSimulator::kftcReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(300, ' ');
    const QByteArray stamp = (o.date + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1();
    if (o.kind == Answer::Short) return stamp + FS;
    const bool ok = o.approvedShape();
    // Three characters in this network: 7001 goes out as 001, success is 000. The approval number
    // is field 8, the message 10 and the counter sent with the request 11, so the empty fields
    // between them have to stay.
    const QByteArray code = o.kind == Answer::Broken ? QByteArray("A?") : ok ? QByteArray("000") : o.code.right(3).toLatin1();
    const QList<QByteArray> f{
        stamp, code, QByteArray(), QByteArray(), QByteArray(), QByteArray(), QByteArray(), QByteArray(),
        o.approvalNo.toLatin1(),
        ok ? kMerchantNo.toLatin1() : QByteArray(),
        cp949(o.text),
        r.echo.toLatin1(),
        ok ? cp949(kCardName) : QByteArray(),
        ok ? kAcquirerCode.toLatin1() : QByteArray(),
        ok ? cp949(kAcquirerName) : QByteArray(),
        QByteArray(),
    };
    return f.join(FS);
}

// The merchant download: the terminal ID is the product number the request names, the working key and the
// merchant ID are the host's.
QByteArray CardLibSimulator::kftcDownloadReply(const QByteArray &request)
{
    const QByteArray product = request.split(FS).value(0);
    return QList<QByteArray>{product, QByteArrayLiteral("SIMKFTCWORKKEY01"), kMerchantNo.toLatin1()}.join(FS);
}

qint32 CardLibSimulator::kftcSetupExchange(qint32 code, const QByteArray &request, QByteArray &replyArea)
{
    QString line;
    // With no script line waiting the set-up succeeds, so a program starts up normally on an empty
    // script.
    const HostAnswer a = scriptedRequest(&line).value_or(HostAnswer{Answer::Approve, {}, {}, {}});
    const QString what = code == 240 ? QStringLiteral("KFTC base settings") : QStringLiteral("KFTC merchant download");
    recordRequestAnswer(line, what, a, QStringLiteral("done"));
    switch (a.kind) {
    case Answer::TimeOut: return 1;
    case Answer::LibraryFailure: return a.libraryCode.value_or(4);
    case Answer::Decline:
        // The refusal returns the same 4 as a failure of the library. Only the code and text
        // written here tell the program that the host answered.
        writeInto(replyArea, cp949(a.code.isEmpty() ? QStringLiteral("7001") : a.code) + FS
                                 + cp949(a.text.isEmpty() ? QStringLiteral("거래거절") : a.text));
        return 4;
    // The library takes no reply it cannot read.
    case Answer::Blank:
    case Answer::Short:
    case Answer::Broken: return 4;
    default:
        // The base settings need no more than the 0; the merchant download is the one with data to
        // bring back.
        if (code == 241) writeInto(replyArea, kftcDownloadReply(request));
        return 0;
    }
}

// ---- end of the other networks ----

// ---- Cash receipts ----

bool CardLibSimulator::decodeKiccCashLibRequest(const QByteArray &request, Request &r)
{
    const QList<QByteArray> f = request.split(FS);
    if (f.size() < 8 || f[0].size() < 19 || f[0].mid(11, 3) != "B1=") return false;
    // This layout has only the issue, "B1=". Cancellations come through the pad's layout, where
    // "B2" marks them.
    r.cancel = false;
    r.echo = QString::fromLatin1(f[0]);
    r.terminalId = QString::fromLatin1(f[1]);
    r.card = QString::fromLatin1(f[2].mid(1));
    // The amount is the first filled field after the number, the consumer/business code the next.
    int i = 3;
    while (i < f.size() && f[i].isEmpty()) ++i;
    // With fields 3 and 4 empty and 5000 in field 5, the amount is 5000 and field 6 is the
    // consumer or business code. Both have to be there. The code travels in r.months, which a cash
    // receipt has no other use for, and the reply reads it from there.
    if (i + 1 >= f.size()) return false;
    r.amount = QString::fromLatin1(f[i]);
    r.months = QString::fromLatin1(f[i + 1]);
    return true;
}

bool CardLibSimulator::decodeKiccCashPadRequest(const QByteArray &request, Request &r)
{
    if (request.size() != 324) return false;
    const QByteArray kind = request.left(2);
    if (kind != "B1" && kind != "B2") return false;
    r.cancel = kind == "B2";
    r.terminalId = QString::fromLatin1(request.mid(6, 8)).trimmed();
    r.card = QString::fromLatin1(request.mid(18, 37)).trimmed();
    r.months = QString::fromLatin1(request.mid(70, 2));
    // A minus sign is dropped: cancel already tells the direction, and the receipts are compared
    // by positive amounts.
    r.amount = QString::number(qAbs(request.mid(61, 9).trimmed().toLongLong()));
    r.approvalNo = QString::fromLatin1(request.mid(90, 12)).trimmed();
    r.date = QString::fromLatin1(request.mid(102, 6)).trimmed();
    return true;
}

// Fields as the network lays out a cash-receipt reply: 0 echo, 2 code (and text), 5 yymmddhhmmss and one more
// character, 7 approval number, 9 the slip title after three bytes, 15 a message line.
QByteArray CardLibSimulator::kiccCashLibReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(300, ' ');
    const QByteArray echo = r.echo.toLatin1();
    if (o.kind == Answer::Short) return echo + FS + r.terminalId.toLatin1();
    const bool ok = o.approvedShape();
    const QByteArray code = o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1();
    // Chooses the title on the slip: 01 is the business receipt, any other code the consumer's.
    const bool business = r.months == QStringLiteral("01");
    QList<QByteArray> f{
        echo,
        r.terminalId.toLatin1(),
        ok ? code : code + cp949(o.text),
        QByteArray(),
        QByteArray(),
        (o.date + QTime::currentTime().toString(QStringLiteral("HHmmss")) + QStringLiteral("1")).toLatin1(),
        r.amount.toLatin1(),
        o.approvalNo.toLatin1(),
        QByteArray(),
        ok ? "CR1" + cp949(business ? QStringLiteral("[사업자 지출증빙용]") : QStringLiteral("[소비자 소득공제용]")) : QByteArray(),
    };
    while (f.size() < 15) f << QByteArray();
    // Ten fields are filled above, and empty ones are added until this line stands at index 15,
    // where the reader looks for it.
    f << (ok ? cp949(QStringLiteral("현금영수증 문의 126")) : QByteArray());
    f << QByteArray("\x03\r");
    return f.join(FS);
}

QByteArray CardLibSimulator::kiccCashPadReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(200, ' ');
    QByteArray reply;
    put(reply, 1, 8, r.cancel ? "B2=49   " : "B1=49   ");
    if (o.kind == Answer::Short) return reply;
    put(reply, 9, 4, o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1());
    put(reply, 20, 6, o.date.toLatin1());
    put(reply, 26, 6, QTime::currentTime().toString(QStringLiteral("HHmmss")).toLatin1());
    put(reply, 45, 12, o.approvalNo.toLatin1());
    put(reply, 136, 64, cp949(o.text));
    return reply;
}

QByteArray CardLibSimulator::kiccChequeReply(const QByteArray &request, bool pad)
{
    // The eight digits of the cheque number. The pad has them at a fixed place, the library in its
    // field 2 behind one leading byte. Under the host's rule the last of them decides.
    const QByteArray data = pad ? request.mid(18, 8) : request.split(FS).value(2).mid(1, 8);
    const ChequeAnswer c = chequeAnswer(data);
    if (c.failure) return QByteArray();
    const QByteArray code = c.ok ? QByteArray("0000") : c.code;
    if (pad) {
        QByteArray reply;
        put(reply, 1, 8, "C1=49   ");
        put(reply, 9, 4, code);
        put(reply, 136, 64, c.text);
        return c.shaped(reply);
    }
    // The first field comes back without its first byte. Empty fields follow up to index 12, so
    // the code is field 13 and the message 15.
    QList<QByteArray> f{request.split(FS).value(0).mid(1)};
    while (f.size() < 13) f << QByteArray();
    f << code << QByteArray() << c.text << QByteArray("\x03\r");
    return c.shaped(f.join(FS));
}

// ---- KOCES card exchanges ----

namespace {

// A field of the KOCES reply record at a 0-based offset, NUL padded.
void putKoces(QByteArray &reply, int offset, int width, const QByteArray &bytes)
{
    const QByteArray b = bytes.left(width);
    // Only the bytes given are written. Behind a shorter text the record keeps what it held, which
    // is zeros in a record that came cleared, so the text ends there by itself.
    reply.replace(offset, b.size(), b);
}

} // namespace

qint32 CardLibSimulator::sign_callA(qint32 portNo, qint32 speed, const QByteArray &amount, QByteArray &padBuffer,
                                    qint32 zero1, qint32 zero2, const QByteArray &imageFile)
{
    calls.append({QStringLiteral("sign_callA"), {amount, padBuffer, imageFile}, {portNo, speed, zero1, zero2}});
    if (scripted(QStringLiteral("sign_callA"))) {
        const Scripted s = next(QStringLiteral("sign_callA"));
        writeInto(padBuffer, s.reply);
        return s.result;
    }
    const PadTurn turn = padTurn();
    waitForCustomer(turn.delayMs);
    // One code for every pad turn without a signature. The pad buffer and the image file are
    // written only after the customer has signed.
    if (turn.mode != Pad::Signs) return -4;
    writeInto(padBuffer, QByteArrayLiteral("KSPSIGNED0000001"));
    QFile image(QFile::decodeName(imageFile));
    if (image.open(QIODevice::WriteOnly)) image.write("BM simulated signature");
    return 0;
}

bool CardLibSimulator::decodeKocesRequest(const AuthArgs &a, Request &r)
{
    // This network passes its fields one by one, so there is no layout to check: the kind alone
    // decides whether the host takes the request. D1 asks for an approval and D2 for a
    // cancellation.
    if (a.kind != "D1" && a.kind != "D2") return false;
    r.cancel = a.kind == "D2";
    r.terminalId = QString::fromLatin1(a.terminalId);
    r.card = QString::fromLatin1(a.card);
    r.months = QString::fromLatin1(a.months);
    r.amount = QString::number(a.amount.toLongLong());
    r.approvalNo = QString::fromLatin1(a.approvalNo);
    r.date = QString::fromLatin1(a.approvalDate);
    return true;
}

QByteArray CardLibSimulator::kocesReply(const Outcome &o) const
{
    QByteArray reply(367, '\0');
    // Blank and short answers leave the record as zeroed as it came.
    if (o.kind == Answer::Blank || o.kind == Answer::Short) return reply;
    const bool ok = o.approvedShape();
    putKoces(reply, 61, 4, o.kind == Answer::Broken ? QByteArrayLiteral("AB12") : o.code.toLatin1());
    putKoces(reply, 77, 12, o.approvalNo.toLatin1());
    // The century, yymmdd and hhmmss make the 14 bytes of the field.
    putKoces(reply, 89, 14, ok ? ("20" + o.date + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1() : QByteArray());
    putKoces(reply, 105, 32, cp949(o.code + u' ' + o.text));
    putKoces(reply, 153, 12, ok ? cp949(kAcquirerName) : QByteArray());
    putKoces(reply, 165, 4, ok ? QByteArrayLiteral("26") : QByteArray());
    putKoces(reply, 169, 8, ok ? cp949(QStringLiteral("시뮬카드")) : QByteArray());
    putKoces(reply, 177, 16, ok ? kMerchantNo.toLatin1() : QByteArray());
    return reply;
}

qint32 CardLibSimulator::kocesAuth(const QString &name, QByteArray &reply, AuthArgs &args)
{
    // Done before the request is decoded, so the ledger keeps the ID the library put in and not
    // the one the program sent. args belongs to the caller, who sees the change too. The record
    // was made from the text before it.
    if (rewrites.contains(QStringLiteral("terminalId"))) args.terminalId = rewrites.value(QStringLiteral("terminalId"));
    Request r;
    if (!scripted(name) && decodeKocesRequest(args, r)) {
        const Outcome o = decide(r);
        // -1 is a failure of the library and -2 a time-out, so the program can tell the two apart.
        if (o.noReply()) return o.noReplyCode(-1, -2);
        writeInto(reply, kocesReply(o));
        return 0;
    }
    const Scripted s = next(name);
    writeInto(reply, s.reply);
    return s.result;
}

qint32 CardLibSimulator::AuthRequestA(QByteArray &reply, AuthArgs &a, qint32 last)
{
    calls.append({QStringLiteral("AuthRequestA"),
                  {a.kind, a.terminalId, a.vendor, a.card, a.s, a.months, a.amount, a.zeros1, a.zeros2, a.approvalNo,
                   a.approvalDate},
                  {reply.size(), last}});
    return recorded(QStringLiteral("AuthRequestA"), authText(a), reply, [&]() -> qint32 {
        return kocesAuth(QStringLiteral("AuthRequestA"), reply, a);
    });
}

qint32 CardLibSimulator::AuthDescRequestA(QByteArray &reply, AuthArgs &a, const QByteArray &signWanted,
                                          QByteArray &padBuffer, const QByteArray &padResult, qint32 zero1, qint32 zero2)
{
    calls.append({QStringLiteral("AuthDescRequestA"),
                  {a.kind, a.terminalId, a.vendor, a.card, a.s, a.months, a.amount, a.zeros1, a.zeros2, a.approvalNo,
                   a.approvalDate, signWanted, padBuffer, padResult},
                  {reply.size(), zero1, zero2}});
    return recorded(QStringLiteral("AuthDescRequestA"), authText(a), reply, [&]() -> qint32 {
        return kocesAuth(QStringLiteral("AuthDescRequestA"), reply, a);
    });
}

// ---- end of KOCES card exchanges ----

// ---- Cash receipts of KFTC, Smartro and Star ----

CardLibSimulator::Outcome CardLibSimulator::decideCash(const Request &r)
{
    // Decided as an issue; a cancellation takes no approval of the ledger and adds none.
    LedgerSaved saved{*this};
    // The copy asks for an issue, so a cancellation is not refused for want of a ledger entry.
    // decide() still gets r itself, because a slot run and the record need the true direction.
    Request q = r;
    q.cancel = false;
    const qsizetype before = ledger.size();
    Outcome o = decide(r, &q);
    // Takes off the entry the issue has just made. The size is compared because a refusal or a
    // failure adds none, and then the last entry would be a real approval. The number itself stays
    // used up.
    if (r.cancel && ledger.size() > before) ledger.removeLast();
    cashAccepted(r, o);
    return o;
}

bool CardLibSimulator::decodeKftcCashRequest(const QByteArray &request, Request &r)
{
    // The text ends in byte 255, behind which the area may be filled with zeros. Both are removed
    // before splitting, or the last field, the consumer or business code, would carry them.
    QByteArray body = request;
    while (body.endsWith('\0')) body.chop(1);
    if (!body.endsWith(char(0xFF))) return false;
    body.chop(1);
    const QList<QByteArray> f = body.split(FS);
    // Exactly eleven fields with "0" or "1" in front of the number. cancel is not set here,
    // because the text does not tell it; the caller takes it from the code of the call.
    if (f.size() != 11 || f[0].isEmpty() || (f[0][0] != '0' && f[0][0] != '1')) return false;
    r.card = QString::fromLatin1(f[0].mid(1));
    r.amount = QString::number(f[1].toLongLong());
    r.echo = QString::fromLatin1(f[5]);
    r.months = QString::fromLatin1(f[10]);
    return true;
}

// Field 0 is written from the area's second byte by the exchange's reading: yymmddhhmmss.
QByteArray CardLibSimulator::kftcCashReply(const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(300, ' ');
    const QByteArray stamp = (QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1();
    if (o.kind == Answer::Short) return stamp + FS;
    const bool ok = o.approvedShape();
    const QByteArray code = o.kind == Answer::Broken ? QByteArray("A?") : ok ? QByteArray("000") : o.code.right(3).toLatin1();
    // A refusal has its text in field 2 and no approval number; a receipt issued has its number in
    // field 8 and field 2 empty.
    const QList<QByteArray> f{stamp, code, ok ? QByteArray() : cp949(o.text), QByteArray(), QByteArray(), QByteArray(),
                              QByteArray(), QByteArray(), ok ? o.approvalNo.toLatin1() : QByteArray(), QByteArray()};
    return f.join(FS);
}

bool CardLibSimulator::decodeSmartroCashRequest(const QByteArray &request, Request &r)
{
    if (request.size() < 4) return false;
    const QList<QByteArray> f = request.mid(4).split(FS);
    // Unlike the card decoder, which asks for at least 19, this one wants exactly 25 bytes in the
    // first field, because the layout mark and the kind are read at fixed places near its end.
    if (f.size() < 9 || f[0].size() != 25) return false;
    const QByteArray kind = f[0].left(7), layout = f[0].mid(21, 4);
    // Cards carry "10"/"11" where cash receipts carry "01"/"02".
    const QByteArray what = f[0].mid(19, 2);
    if ((kind != "POS0200" && kind != "POS0420") || (layout != "0260" && layout != "0017") || (what != "01" && what != "02"))
        return false;
    r.cancel = kind == "POS0420";
    r.echo = QString::fromLatin1(f[0]);
    r.terminalId = QString::fromLatin1(f[1]).trimmed();
    r.card = QString::fromLatin1(f[3]).trimmed();
    r.months = QString::fromLatin1(f[4]);
    r.amount = QString::number(f[5].toLongLong());
    return true;
}

// 2 code, 3 date, 4 time, 6 approval number, 9 the slip block with its lines at byte 30.
QByteArray CardLibSimulator::smartroCashReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(300, ' ');
    if (o.kind == Answer::Short) return r.echo.toLatin1() + FS + r.terminalId.toLatin1();
    const bool ok = o.approvedShape();
    const QByteArray code = o.kind == Answer::Broken ? QByteArray("A?") : ok ? QByteArray("00") : o.code.right(2).toLatin1();
    // Takes both "01" and "1" for a business receipt.
    const bool business = r.months.endsWith('1');
    // The slip's lines are divided by byte 30 inside one field, so they do not disturb the
    // counting of the fields, which are divided by byte 28.
    const QByteArray block = ok ? "CR " + cp949(business ? QStringLiteral("사업자") : QStringLiteral("소비자")) + char(30)
                                      + cp949(QStringLiteral("현금영수증 문의 126")) + char(30) + "END"
                                : QByteArray();
    const QList<QByteArray> f{r.echo.toLatin1(), r.terminalId.toLatin1(), code, o.date.toLatin1(),
                              QTime::currentTime().toString(QStringLiteral("HHmmss")).toLatin1(), r.amount.toLatin1(),
                              ok ? o.approvalNo.toLatin1() : QByteArray(), QByteArray(), cp949(o.text), block, QByteArray("\r")};
    return f.join(FS);
}

bool CardLibSimulator::decodeStarCashRequest(const QByteArray &request, Request &r)
{
    const QByteArray kind = request.left(4);
    if ((kind != "0200" && kind != "0420") || request.mid(4, 2) != "40") return false;
    // The terminal ID has no fixed width: it ends where a 4-digit counter and "@" or "A" follow, and
    // the digits of the amount fields close the text.
    auto digits = [](const QByteArray &b) {
        for (char c : b) if (c < '0' || c > '9') return false;
        return !b.isEmpty();
    };
    for (int d = 1; d <= 20; ++d) {
        const int at = 6 + d;
        // Ends the search and does not try on: a longer ID would need still more bytes, so no
        // later length can fit either.
        if (request.size() < at + 4 + 1 + 37 + 1 + 36) break;
        const char mark = request.at(at + 4);
        if (!digits(request.mid(at, 4)) || (mark != '@' && mark != 'A')) continue;
        const int card = at + 5;
        const char kindOf = request.at(card + 37);
        // The ID has no length of its own, so three signs have to agree before an end is taken for
        // real: four digits with the mark behind them, a kind of 1 or 2, and 36 digits of amounts.
        // The first 12 of those digits are the amount read below.
        if ((kindOf != '1' && kindOf != '2') || !digits(request.mid(card + 38, 36))) continue;
        r.cancel = kind == "0420";
        r.terminalId = QString::fromLatin1(request.mid(6, d));
        r.echo = QString::fromLatin1(request.mid(at, 4));
        r.card = QString::fromLatin1(request.mid(card, 37)).trimmed();
        r.months = QString(QChar::fromLatin1(kindOf));
        r.amount = QString::number(request.mid(card + 38, 12).toLongLong());
        return true;
    }
    return false;
}

// Bytes 35-42 the date, 50-61 the approval number, 62-109 blank on approval, else the reason.
QByteArray CardLibSimulator::starCashReply(const Request &r, const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(1024, ' ');
    QByteArray reply;
    put(reply, 1, 4, r.cancel ? "0430" : "0210");
    put(reply, 5, 4, r.echo.toLatin1());
    if (o.kind == Answer::Short) return reply;
    const bool ok = o.approvedShape();
    put(reply, 35, 8, ok ? ("20" + o.date.right(6)).toLatin1() : QByteArray());
    put(reply, 50, 12, ok ? o.approvalNo.toLatin1() : QByteArray());
    put(reply, 62, 48, ok ? QByteArray() : o.kind == Answer::Broken ? QByteArray("??") : cp949(o.code + u' ' + o.text));
    // Fills the reply with blanks up to byte 1024.
    put(reply, 110, 915, QByteArray());
    return reply;
}

// ---- end of cash receipts of KFTC, Smartro and Star ----

// ---- NICE and KIS card exchanges ----

namespace {

class MissingNiceKis : public NicePosLib, public PosToCatLib, public Kisvan32Lib, public KisPosOcxControl {
public:
    qint32 Pos_Send(const QByteArray &, qint32, const QByteArray &, qint32, const QByteArray &, qint32,
                    QByteArray &) override
    {
        return -1;
    }
    qint32 ReqToCat(qint32, qint32, const QByteArray &, QByteArray &) override { return -1; }
    qint32 ReqStop() override { return -1; }
    qint16 VB_Nacf_approval(const QByteArray &, qint32, QByteArray &) override { return -1; }
    qint16 VB_Nacf_Sign_Approval(const QByteArray &, qint16, const QByteArray &, const QByteArray &, qint16,
                                 QByteArray &) override
    {
        return -1;
    }
    QVariant property(int) override { return QVariant(); }
    void setProperty(int, const QVariant &) override {}
    // A terminal control that is not installed answers no exchange: the result member then reads empty.
    QVariant call(int, const QVariantList &) override { return QVariant(); }
};
MissingNiceKis g_missingNiceKis;
NicePosLib *g_nice = &g_missingNiceKis;
PosToCatLib *g_posToCat = &g_missingNiceKis;
Kisvan32Lib *g_kisvan32 = &g_missingNiceKis;
KisPosOcxControl *g_kisPos = &g_missingNiceKis;

bool allDigits(const QByteArray &b)
{
    // A mid() that begins behind the end of a request gives an empty text, which is refused here
    // and not taken for a number.
    if (b.isEmpty()) return false;
    for (char c : b)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

NicePosLib &nicePosLib() { return *g_nice; }
void setNicePosLib(NicePosLib *lib) { g_nice = lib ? lib : &g_missingNiceKis; }
PosToCatLib &posToCatLib() { return *g_posToCat; }
void setPosToCatLib(PosToCatLib *lib) { g_posToCat = lib ? lib : &g_missingNiceKis; }
Kisvan32Lib &kisvan32Lib() { return *g_kisvan32; }
void setKisvan32Lib(Kisvan32Lib *lib) { g_kisvan32 = lib ? lib : &g_missingNiceKis; }
KisPosOcxControl &kisPosOcx() { return *g_kisPos; }
void setKisPosOcx(KisPosOcxControl *control) { g_kisPos = control ? control : &g_missingNiceKis; }

bool cardLibInstalled(CardLibName lib)
{
    // Installed means that something other than the stub is registered, so after install() the
    // simulator counts for each name here. There is no default case, which lets the compiler point
    // out a name added to the enumeration but not here.
    switch (lib) {
    case CardLibName::Kicc: return g_kicc != &g_missing;
    case CardLibName::KiccDscx: return g_dscx != &g_missing;
    case CardLibName::Kftc: return g_kftc != &g_missing;
    case CardLibName::SmartroSign: return g_smartro != &g_missing;
    case CardLibName::SmartroVan: return g_smartroVan != &g_missingSmartroVan;
    case CardLibName::Star: return g_star != &g_missing;
    case CardLibName::KocesAuth: return g_kocesAuth != &g_missing;
    case CardLibName::NicePos: return g_nice != &g_missingNiceKis;
    case CardLibName::PosToCat: return g_posToCat != &g_missingNiceKis;
    case CardLibName::Kisvan32: return g_kisvan32 != &g_missingNiceKis;
    case CardLibName::KisPosOcx: return g_kisPos != &g_missingNiceKis;
    }
    return false;
}

// The 279-byte NICE request: "0200"/"0420" at 28, "10" approval / "30" cancellation at 32.
bool CardLibSimulator::decodeNiceRequest(const QByteArray &request, Request &r)
{
    if (request.size() != 279) return false;
    const QByteArray kind = request.mid(27, 4);
    const QByteArray service = request.mid(31, 2);
    if ((kind != "0200" && kind != "0420") || (service != "10" && service != "30")) return false;
    if (!allDigits(request.mid(17, 10)) || !allDigits(request.mid(115, 9))) return false;
    // The service decides, not the message type. A "0420" with service "10" is a network
    // cancellation: cancel stays false for it, and Pos_Send handles it before decide() could take
    // it for an approval.
    r.cancel = service == "30";
    r.echo = QString::fromLatin1(request.mid(17, 10));
    // The ten-digit counter goes into the ledger with the approval. It is the only name a network
    // cancellation has for an approval whose number did not arrive.
    r.serial = r.echo;
    r.terminalId = QString::fromLatin1(request.mid(7, 10)).trimmed();
    r.card = QString::fromLatin1(request.mid(58, 37)).trimmed();
    r.months = QString::fromLatin1(request.mid(95, 2));
    r.amount = QString::number(request.mid(115, 9).toLongLong());
    r.approvalNo = QString::fromLatin1(request.mid(124, 8)).trimmed();
    r.date = QString::fromLatin1(request.mid(132, 6)).trimmed();
    return true;
}

// Code at 56, card name 170, acquirer 190, merchant 212, date 227, approval number 239, four message lines.
QByteArray CardLibSimulator::niceReply(const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(501, ' ');
    QByteArray reply;
    // The message type and blanks up to byte 55. A short reply ends here, one byte before the
    // code.
    put(reply, 1, 55, "0210");
    if (o.kind == Answer::Short) return reply;
    put(reply, 56, 4, o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1());
    const bool ok = o.approvedShape();
    put(reply, 170, 20, ok ? cp949(kCardName) : QByteArray());
    put(reply, 190, 2, ok ? QByteArray("26") : QByteArray());
    put(reply, 212, 15, ok ? kMerchantNo.toLatin1() : QByteArray());
    put(reply, 227, 6, o.date.toLatin1());
    put(reply, 239, 12, o.approvalNo.toLatin1());
    put(reply, 264, 40, cp949(o.text));
    put(reply, 304, 24, ok ? cp949(kAcquirerName) : QByteArray());
    put(reply, 328, 24, QByteArray());
    put(reply, 352, 24, QByteArray());
    return reply;
}

qint32 CardLibSimulator::Pos_Send(const QByteArray &serverIp, qint32 port, const QByteArray &request,
                                  qint32 requestLength, const QByteArray &sign, qint32 signLength, QByteArray &reply)
{
    const QByteArray text = request.left(requestLength);
    calls.append({QStringLiteral("Pos_Send"), {serverIp, text, sign.left(signLength)},
                  {port, requestLength, signLength, reply.size()}});
    // The order of the steps below matters: cash receipts and cheques first, then scripted answers
    // and unreadable requests, then the network cancellation, then a cancellation of something
    // already cancelled, and what is left goes to decide(). brokenReturn is the code for a reply
    // that did not come; reset() puts it at -3.
    return recorded(QStringLiteral("Pos_Send"), text, reply, [&]() -> qint32 {
        LedgerSaved saved{*this};
        Request r;
        qint32 cash = 0;
        if (!scripted(QStringLiteral("Pos_Send")) && niceCashOrCheque(text, reply, &cash)) return cash;
        // Where the layout carries the card, whatever else the request holds.
        if (text.size() == 279) sawCard(QString::fromLatin1(text.mid(58, 37)).trimmed());
        if (scripted(QStringLiteral("Pos_Send")) || !decodeNiceRequest(text, r)) {
            const Scripted s = next(QStringLiteral("Pos_Send"));
            writeInto(reply, s.reply);
            return s.result;
        }
        const qint64 amount = r.amount.toLongLong();
        sawCard(r.card);
        if (text.mid(27, 4) == "0420" && !r.cancel) {
            ++requestsSeen;
            QString line;
            // Does not go through nextAnswer, so a slot run under way keeps its count and a slot
            // line waiting first stays in the script.
            const HostAnswer a = scriptedRequest(&line).value_or(HostAnswer{Answer::Approve, {}, {}, {}});
            const QString what = QStringLiteral("network cancellation %1 %2").arg(r.terminalId, r.amount);
            if (a.kind == Answer::TimeOut || a.kind == Answer::LibraryFailure) {
                recordRequestAnswer(line, what, a, QString());
                return a.kind == Answer::TimeOut ? brokenReturn : a.libraryCode.value_or(brokenReturn);
            }
            Outcome o;
            o.kind = Answer::Decline;
            // The answer when no entry matches; the loop below replaces it.
            o.code = QStringLiteral("6666");
            if (a.kind == Answer::Decline) {
                o.code = a.code.isEmpty() ? QStringLiteral("7001") : a.code;
                o.text = a.text.isEmpty() ? QStringLiteral("거래거절") : a.text;
            } else if (a.kind == Answer::Blank || a.kind == Answer::Short || a.kind == Answer::Broken) {
                o.kind = a.kind;
            } else {
                // A network cancellation names its approval by terminal, counter and amount.
                for (LedgerEntry &e : ledger) {
                    if (e.serial == r.echo && e.terminalId == r.terminalId && e.amount == amount) {
                        // The first entry that matches settles it: 0000 if it was still open, 6003
                        // if it had been cancelled. Sending the same network cancellation twice
                        // therefore does no harm and tells the program that the first one arrived.
                        o.code = e.cancelled ? QStringLiteral("6003") : QStringLiteral("0000");
                        e.cancelled = true;
                        break;
                    }
                }
            }
            recordRequestAnswer(line, what, a, o.code == QStringLiteral("0000") ? QStringLiteral("cancelled")
                                                    : o.code == QStringLiteral("6003") ? QStringLiteral("cancelled before (6003)")
                                                                                       : QStringLiteral("no such approval (6666)"));
            writeInto(reply, niceReply(o));
            return 0;
        }
        if (r.cancel) {
            // An approval already cancelled is answered "6003".
            bool open = false, gone = false;
            for (const LedgerEntry &e : ledger) {
                if (e.approvalNo != r.approvalNo || !e.date.endsWith(r.date.right(6)) || e.amount != amount) continue;
                (e.cancelled ? gone : open) = true;
            }
            // decideNow would answer 7003 here, as this network's decoder does not set
            // saysCancelledBefore. The short cut is taken only while nothing is queued or
            // scripted, since a waiting answer belongs to this request and has to be used up by
            // decide(). With one entry gone and an equal one open, the open one can still be
            // cancelled.
            if (gone && !open && m_host.isEmpty() && !scriptWaiting()) {
                ++requestsSeen;
                Outcome o;
                o.kind = Answer::Decline;
                o.code = QStringLiteral("6003");
                o.text = QStringLiteral("기취소거래");
                o.approvalNo = r.approvalNo;
                o.date = r.date;
                writeInto(reply, niceReply(o));
                return 0;
            }
        }
        const Outcome o = decide(r);
        if (o.noReply()) return o.noReplyCode(brokenReturn, brokenReturn);
        if ((o.kind == Answer::Approve || o.kind == Answer::ReplyLost) && !r.cancel && !ledger.isEmpty())
            ledger.last().serial = r.echo;
        // The program hears a failure although the ledger holds the approval. It can take it back
        // with a network cancellation, which finds the entry by the counter.
        if (o.kind == Answer::ReplyLost) return brokenReturn;
        writeInto(reply, niceReply(o));
        return 0;
    });
}

// The card-terminal request: eleven FS-ended fields, "D1"/"D2" first.
bool CardLibSimulator::decodeNiceCatRequest(const QByteArray &request, Request &r)
{
    const QList<QByteArray> f = request.split(FS);
    // Eleven fields that each end in a separator split into twelve pieces, the last one empty. The
    // request names neither card nor terminal ID.
    if (f.size() != 12 || (f[0] != "D1" && f[0] != "D2")) return false;
    r.cancel = f[0] == "D2";
    r.months = QString::fromLatin1(f[3]);
    r.amount = QString::number(f[5].toLongLong());
    r.approvalNo = QString::fromLatin1(f[7]).trimmed();
    r.date = QString::fromLatin1(f[8]).trimmed();
    return true;
}

// FS-separated items: 2 "A" approved, 3 and 4 the refusal, 5 date and time, 6 amount, 8 approval number,
// 10 acquirer code, 11 issuer, 12 card name, 13 merchant number, 14 card number (masked), 15 months.
QByteArray CardLibSimulator::niceCatReply(const Request &r, const Outcome &o) const
{
    const bool ok = o.approvedShape();
    const QList<QByteArray> items{
        r.cancel ? "D2" : "D1",
        ok ? "A" : "X",
        ok ? QByteArray() : o.code.toLatin1(),
        ok ? QByteArray() : cp949(o.text),
        ok ? (o.date + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1() : QByteArray(),
        r.amount.toLatin1(),
        QByteArray(),
        o.approvalNo.toLatin1(),
        QByteArray(),
        ok ? kAcquirerCode.toLatin1() : QByteArray(),
        ok ? cp949(kAcquirerName) : QByteArray(),
        ok ? cp949(kCardName) : QByteArray(),
        ok ? kMerchantNo.toLatin1() : QByteArray(),
        maskCard(r.card).toLatin1(),
        r.months.toLatin1(),
    };
    return items.join(FS) + FS;
}

qint32 CardLibSimulator::ReqToCat(qint32 portNo, qint32 speed, const QByteArray &request, QByteArray &reply)
{
    calls.append({QStringLiteral("ReqToCat"), {request}, {portNo, speed, reply.size()}});
    return recorded(QStringLiteral("ReqToCat"), request, reply, [&]() -> qint32 {
        Request r;
        if (scripted(QStringLiteral("ReqToCat")) || !decodeNiceCatRequest(request, r)) {
            const Scripted s = next(QStringLiteral("ReqToCat"));
            writeInto(reply, s.reply);
            return s.result;
        }
        // The terminal reads the card itself, so the number comes from the simulator's setting.
        // With the digits set by reset(), which end in 2, the rule approves.
        r.card = terminalCard;
        const Outcome o = decide(r);
        if (o.noReply()) return o.noReplyCode(0, 0);
        writeInto(reply, niceCatReply(r, o));
        // This library returns 1 when it has written a reply, approved or refused, and 0 when
        // there was none.
        return 1;
    });
}

qint32 CardLibSimulator::ReqStop()
{
    calls.append({QStringLiteral("ReqStop"), {}, {}});
    return next(QStringLiteral("ReqStop")).result;
}

// STX, kind, POS number (3), counter (6), date, time, "S", card (39), months (2), amount (8), terminal ID of
// any length, then the mode's tail: 174 + L characters ending in CR ETX.
bool CardLibSimulator::decodeKisRequest(const QByteArray &request, Request &r)
{
    // 174 bytes are fixed and the terminal ID adds its own length, so 175 is a request with an ID
    // of one character.
    if (request.size() < 175 || request.at(0) != 2 || !request.endsWith("\r\x03")) return false;
    const QByteArray kind = request.mid(1, 2);
    if (kind != "D1" && kind != "D2") return false;
    if (!allDigits(request.mid(68, 8))) return false;
    // A request of 184 bytes has an ID of 10 characters. Everything behind the ID moves by this
    // length, so the approval number below begins at 76 + 10 + 2 = 88.
    const qsizetype idLength = request.size() - 174;
    r.cancel = kind == "D2";
    r.saysCancelledBefore = true;
    r.echo = QString::fromLatin1(request.mid(3, 9));
    r.card = QString::fromLatin1(request.mid(27, 39)).trimmed();
    r.months = QString::fromLatin1(request.mid(66, 2));
    r.amount = QString::number(request.mid(68, 8).toLongLong());
    r.terminalId = QString::fromLatin1(request.mid(76, idLength));
    if (r.cancel) {
        r.approvalNo = QString::fromLatin1(request.mid(76 + idLength + 2, 8)).trimmed();
        r.date = QString::fromLatin1(request.mid(76 + idLength + 10, 6)).trimmed();
    }
    return true;
}

// Code 27-30, acquirer 37-38, merchant 41-60, approval number 71-78, card name 99-118, message 119-158,
// date 164-171; 253 bytes.
QByteArray CardLibSimulator::kisReply(const Outcome &o) const
{
    if (o.kind == Answer::Blank) return QByteArray(253, ' ');
    QByteArray reply;
    // Written as two literals on purpose: in one, the hexadecimal escape would also swallow the D
    // and the 1 that follow it.
    put(reply, 1, 26, "\x02" "D1");
    if (o.kind == Answer::Short) return reply;
    const bool ok = o.approvedShape();
    put(reply, 27, 4, o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1());
    put(reply, 37, 2, ok ? QByteArray("26") : QByteArray());
    put(reply, 41, 20, ok ? kMerchantNo.toLatin1() : QByteArray());
    put(reply, 71, 8, o.approvalNo.toLatin1());
    put(reply, 99, 20, ok ? cp949(kCardName) : QByteArray());
    put(reply, 119, 40, cp949(o.text));
    put(reply, 164, 8, o.date.isEmpty() ? QByteArray() : ("20" + o.date.right(6)).toLatin1());
    put(reply, 172, 82, QByteArray());
    return reply;
}

qint16 CardLibSimulator::kisExchange(const QString &name, const QByteArray &request, QByteArray &reply)
{
    Request r;
    if (scripted(name) || !decodeKisRequest(request, r)) {
        const Scripted s = next(name);
        writeInto(reply, s.reply);
        return qint16(s.result);
    }
    const Outcome o = decide(r);
    // Failure and time-out give the same code for this library; reset() puts it at -1.
    if (o.noReply()) return o.noReplyCode(kisBrokenReturn, kisBrokenReturn);
    writeInto(reply, kisReply(o));
    return 0;
}

qint16 CardLibSimulator::VB_Nacf_approval(const QByteArray &request, qint32 requestLength, QByteArray &reply)
{
    calls.append({QStringLiteral("VB_Nacf_approval"), {request}, {requestLength, reply.size()}});
    return recorded(QStringLiteral("VB_Nacf_approval"), request, reply, [&]() -> qint16 {
        qint16 cash = 0;
        // Asked before kisExchange, because decodeKisRequest takes only D1 and D2: a cash receipt
        // or a cheque would end there as a request for a scripted answer.
        if (!scripted(QStringLiteral("VB_Nacf_approval")) && kisCashOrCheque(request, reply, &cash)) return cash;
        return kisExchange(QStringLiteral("VB_Nacf_approval"), request, reply);
    });
}

qint16 CardLibSimulator::VB_Nacf_Sign_Approval(const QByteArray &request, qint16 requestLength,
                                               const QByteArray &imageKind, const QByteArray &imagePath,
                                               qint16 imagePathLength, QByteArray &reply)
{
    // Whether the image was there when it was sent.
    const bool image = QFile::exists(QString::fromLocal8Bit(imagePath));
    calls.append({QStringLiteral("VB_Nacf_Sign_Approval"), {request, imageKind, imagePath},
                  {requestLength, imagePathLength, reply.size(), image ? 1 : 0}});
    return recorded(QStringLiteral("VB_Nacf_Sign_Approval"), request, reply, [&]() -> qint16 {
        return kisExchange(QStringLiteral("VB_Nacf_Sign_Approval"), request, reply);
    });
}

// The KIS terminal: it reads the card itself and answers into its result members.
QVariant CardLibSimulator::KisPosSim::property(int member)
{
    return members.value(member);
}

void CardLibSimulator::KisPosSim::setProperty(int member, const QVariant &value)
{
    sim.calls.append({QStringLiteral("KisPosOcx.%1=").arg(member), {value.toString().toLatin1()}, {}});
    members[member] = value;
}

QVariant CardLibSimulator::KisPosSim::call(int member, const QVariantList &args)
{
    Q_UNUSED(args);
    sim.calls.append({QStringLiteral("KisPosOcx.%1()").arg(member), {}, {}});
    // Member 3 is the one that runs a payment; any other is noted and returns what was scripted
    // for it.
    if (member != 3) return sim.next(QStringLiteral("KisPosOcx.%1").arg(member)).result;
    // Scripted: member 36 reads the scripted result, nothing else is answered.
    if (sim.scripted(QStringLiteral("KisPosOcx.3"))) {
        members[36] = sim.next(QStringLiteral("KisPosOcx.3")).result;
        return QVariant();
    }
    // The terminal's request is what its members were set to; its answer what they read after.
    const auto membersText = [this] {
        QList<QByteArray> set;
        for (auto it = members.cbegin(); it != members.cend(); ++it) set << QByteArray::number(it.key()) + '=' + cp949(it.value().toString());
        return set.join(' ');
    };
    QByteArray answer;
    // The request text is built before the body runs and the answer after exchange() has changed
    // the members. The other way round the record would show the results as if they had been sent.
    sim.recorded(QStringLiteral("KisPosOcx.3"), membersText(), answer, [&] {
        exchange();
        answer = membersText();
        return qint32(members.value(36).toInt());
    });
    return QVariant();
}

void CardLibSimulator::KisPosSim::exchange()
{
    Request r;
    // Any kind other than "D2" is taken for an approval. The request carries no terminal ID, so a
    // cancellation matches entries of any terminal by number, date and amount.
    r.cancel = members.value(5).toString() == QStringLiteral("D2");
    r.card = sim.terminalCard;
    r.amount = QString::number(members.value(11).toString().toLongLong());
    r.months = members.value(10).toString();
    r.date = members.value(14).toString().trimmed();
    r.approvalNo = members.value(15).toString().trimmed();
    const Outcome o = sim.decide(r);
    const bool ok = o.approvedShape();
    // 0 for an approval, the number of the code for a refusal, for instance 7001, and -1 for an
    // answer that is neither.
    members[36] = ok ? 0 : o.kind == Answer::Decline ? o.code.toInt() : -1;
    const QString none;
    // The results are written on a refusal as well, as empty texts. The members outlive the call,
    // and the card and amount of the payment before would otherwise still be read.
    members[45] = ok ? kAcquirerName : none;
    members[41] = ok ? kAcquirerCode : none;
    members[42] = ok ? kCardName : none;
    members[75] = ok ? maskCard(r.card) : none;
    members[72] = ok ? r.amount : none;
    members[71] = ok ? r.months : none;
    members[43] = o.approvalNo;
    members[38] = ok ? o.date + QTime::currentTime().toString(QStringLiteral("HHmm")) : none;
    members[46] = ok ? kMerchantNo : none;
}

// ---- end of NICE and KIS card exchanges ----
// ---- PIN pads, KOCES cash receipts, cheques of the other networks ----

qint32 CardLibSimulator::kftcPadNumber(QByteArray &replyArea)
{
    // One code for a pad that fails and one that does not answer; the area is left as it came.
    if (pad != Pad::Signs) return 7;
    writeInto(replyArea, cp949(padNumber));
    return 0;
}

qint32 CardLibSimulator::SMT_Keypad_Input(QByteArray &area, qint32 mode)
{
    calls.append({QStringLiteral("SMT_Keypad_Input"), {}, {area.size(), mode}});
    if (scripted(QStringLiteral("SMT_Keypad_Input"))) {
        const Scripted s = next(QStringLiteral("SMT_Keypad_Input"));
        writeInto(area, s.reply);
        return s.result;
    }
    if (pad != Pad::Signs) return 0;
    // The pad ends the number with its own control byte.
    const QByteArray keyed = cp949(padNumber) + char(3);
    writeInto(area, keyed);
    // The length includes the control byte at the end, so a number of 10 digits returns 11. 0
    // means nothing was keyed.
    return qint32(qMin(keyed.size(), area.size()));
}

qint32 CardLibSimulator::keypad_callA(qint32 portNo, qint32 speed, QByteArray &area)
{
    calls.append({QStringLiteral("keypad_callA"), {area}, {portNo, speed}});
    if (scripted(QStringLiteral("keypad_callA"))) {
        const Scripted s = next(QStringLiteral("keypad_callA"));
        writeInto(area, s.reply);
        return s.result;
    }
    // Its own code for no number keyed, where sign_callA has -4 for no signature.
    if (pad != Pad::Signs) return -5;
    writeInto(area, cp949(padNumber));
    return 0;
}

qint32 CardLibSimulator::CashBillRequestA(QByteArray &record, const CashBillArgs &a, qint32 last)
{
    calls.append({QStringLiteral("CashBillRequestA"),
                  {a.kind, a.terminalId, a.vendor, a.idNo, a.amount, a.zeros1, a.zeros2, a.saup, a.entry},
                  {record.size(), last}});
    return recorded(QStringLiteral("CashBillRequestA"), joinedArgs({a.kind, a.terminalId, a.vendor, a.idNo, a.amount, a.zeros1, a.zeros2, a.saup, a.entry}), record, [&]() -> qint32 {
        if (scripted(QStringLiteral("CashBillRequestA"))) {
            const Scripted s = next(QStringLiteral("CashBillRequestA"));
            writeInto(record, s.reply);
            return s.result;
        }
        // A kind other than issue or cancellation is turned away before the host sees it: no
        // script line is used up and requestsSeen does not rise.
        if (a.kind != "H1" && a.kind != "H2") return -1;
        Request r;
        r.cancel = a.kind == "H2";
        r.terminalId = QString::fromLatin1(a.terminalId);
        r.card = QString::fromLatin1(a.idNo);
        r.amount = QString::number(a.amount.toLongLong());
        // The consumer or business code goes into months, as in the other cash-receipt decoders.
        r.months = QString::fromLatin1(a.saup);
        const Outcome o = decideCash(r);
        if (o.noReply()) return o.noReplyCode(-1, -2);
        // Offsets 61 code, 65 yyyymmddhhmmss, 79 approval number, 91 the message; blank and short leave it zeroed.
        if (o.kind == Answer::Blank || o.kind == Answer::Short) return 0;
        const bool ok = o.approvedShape();
        putKoces(record, 61, 4, o.kind == Answer::Broken ? QByteArrayLiteral("AB12") : o.code.toLatin1());
        putKoces(record, 65, 14, ("20" + o.date + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1());
        // A refusal leaves the number field zeroed; its code is at offset 61 and again in front of
        // the message at 91.
        putKoces(record, 79, 12, ok ? o.approvalNo.toLatin1() : QByteArray());
        putKoces(record, 91, 80, cp949(o.code + u' ' + o.text));
        return 0;
    });
}

CardLibSimulator::ChequeAnswer CardLibSimulator::chequeAnswer(const QByteArray &chequeNo)
{
    ++requestsSeen;
    QString line;
    // A cheque inquiry is no part of a merchant run: it leaves a slot line waiting.
    const HostAnswer a = nextAnswer(Request(), &line, false);
    ChequeAnswer c;
    c.shape = a.kind;
    c.noReply.kind = a.kind;
    c.noReply.libraryCode = a.libraryCode;
    // Set when there is no reply at all. The noReply outcome is kept with it, so each caller can
    // ask it for the return code in its own library's numbers.
    c.failure = c.noReply.noReply();
    // A cheque has no approval number: a success code without one is as sound.
    c.ok = a.kind == Answer::Approve || a.kind == Answer::NoApprovalNo
        || (a.kind == Answer::Rule && !chequeNo.isEmpty() && (chequeNo.back() - '0') % 2 == 0);
    // Under the rule an even last digit is sound: 12345678 passes, 12345677 is reported with 074
    // unless the script names a code. An empty cheque number is not sound either.
    c.code = c.ok ? QByteArray() : a.kind == Answer::Broken ? QByteArray("A?") : a.code.isEmpty() ? QByteArray("074") : a.code.toLatin1();
    c.text = cp949(c.ok ? QStringLiteral("정상 수표") : a.text.isEmpty() ? QStringLiteral("미사고 신고수표") : a.text);
    if (!line.isEmpty()) {
        const QString answer = c.failure                  ? QStringLiteral("no reply")
                             : a.kind == Answer::Blank    ? QStringLiteral("blank reply")
                             : a.kind == Answer::Short    ? QStringLiteral("short reply")
                             : a.kind == Answer::Broken   ? QStringLiteral("broken reply")
                             : c.ok                       ? QStringLiteral("sound")
                                                          : QStringLiteral("reported %1 %2").arg(QString::fromLatin1(c.code), a.text);
        appendCardHostRecord(m_scriptRecord, line, QStringLiteral("cheque inquiry"), answer);
    }
    // The functions that build a reply return only bytes. A caller that gets a null array finds
    // here why, and has to look before the next inquiry replaces it.
    m_lastCheque = c;
    return c;
}

QByteArray CardLibSimulator::ChequeAnswer::shaped(const QByteArray &reply) const
{
    // Applied to the finished reply. A blank one keeps its length, so a test of the length alone
    // does not notice it; a short one keeps four bytes.
    if (shape == Answer::Blank) return QByteArray(reply.size(), ' ');
    if (shape == Answer::Short) return reply.left(4);
    return reply;
}

bool CardLibSimulator::isChequeRequest(qint32 van, const QByteArray &request)
{
    // The numbers 5 and 7 are those of the layouts in chequeReply. Layout 2 has no test here,
    // because KFTC_POS_TRANS knows a cheque by the code of the call.
    if (van == 5) return request.size() > 25 && request.mid(4, 7) == "POS0200" && request.mid(23, 2) == "30";
    if (van == 7) return request.startsWith("020015");
    return false;
}

QByteArray CardLibSimulator::chequeReply(qint32 van, const QByteArray &request)
{
    // Areas come filled up with zeros or blanks. They are cut so that the last field and the end
    // byte are really at the end.
    QByteArray body = request;
    while (body.endsWith('\0') || body.endsWith(' ')) body.chop(1);
    if (van == 2) {
        // amount, "4"/"5", the cheque data, ..., the counter ended by the byte 255.
        if (body.endsWith(char(0xFF))) body.chop(1);
        const QList<QByteArray> f = body.split(FS);
        const ChequeAnswer c = chequeAnswer(f.value(2).left(8));
        if (c.failure) return QByteArray();
        const QByteArray stamp = (QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1();
        // The code is cut to the width of the network: 074 fits the three characters here, and the
        // next layout sends its last two, 74.
        return c.shaped(QList<QByteArray>{stamp, c.ok ? QByteArray("000") : c.code.right(3), QByteArray(), QByteArray(),
                                          QByteArray(), c.text, f.value(f.size() - 1), QByteArray()}
                            .join(FS));
    }
    if (van == 5) {
        const QList<QByteArray> f = body.mid(4).split(FS);
        const ChequeAnswer c = chequeAnswer(f.value(4).left(8));
        if (c.failure) return QByteArray();
        return c.shaped(QList<QByteArray>{f.value(0), f.value(1), c.ok ? QByteArray("00") : c.code.right(2),
                                          QDate::currentDate().toString(QStringLiteral("yyMMdd")).toLatin1(),
                                          QTime::currentTime().toString(QStringLiteral("HHmmss")).toLatin1(), c.text, QByteArray("\r")}
                            .join(FS));
    }
    if (van == 7) {
        // "0200" "15", the terminal ID, "@", then the cheque number.
        const qsizetype at = body.indexOf('@', 6);
        // Without the "@" there is no telling where the ID ends, so the number stays empty, which
        // the rule reports as not sound.
        const ChequeAnswer c = chequeAnswer(at < 0 ? QByteArray() : body.mid(at + 1, 8));
        if (c.failure) return QByteArray();
        QByteArray reply;
        put(reply, 1, 4, "0210");
        // The code stands at the front of an 81-byte field, the rest of which is blank; the
        // message follows at byte 127.
        put(reply, 46, 81, c.ok ? QByteArray("0000") : c.code);
        put(reply, 127, 100, c.text);
        put(reply, 227, 798, QByteArray());
        return c.shaped(reply);
    }
    return QByteArray();
}

qint32 CardLibSimulator::BillRequestA(QByteArray &block, const BillArgs &a)
{
    calls.append({QStringLiteral("BillRequestA"),
                  {a.terminalId, a.vendor, a.type, a.chequeNo, a.bankBranch, a.kindCode, a.amount, a.issueDate, a.account},
                  {block.size()}});
    return recorded(QStringLiteral("BillRequestA"), joinedArgs({a.terminalId, a.vendor, a.type, a.chequeNo, a.bankBranch, a.kindCode, a.amount, a.issueDate, a.account}), block, [&]() -> qint32 {
        if (scripted(QStringLiteral("BillRequestA"))) {
            const Scripted s = next(QStringLiteral("BillRequestA"));
            writeInto(block, s.reply);
            return s.result;
        }
        const ChequeAnswer c = chequeAnswer(a.chequeNo);
        if (c.failure) return c.noReply.noReplyCode(-1, -2);
        // Blank and short answers leave the block zeroed. Offsets 110 the code, 114 the message.
        if (c.shape == Answer::Blank || c.shape == Answer::Short) return 0;
        // The field has four digits, so 074 becomes 0074.
        putKoces(block, 110, 4, c.ok ? QByteArrayLiteral("0000") : c.code.rightJustified(4, '0'));
        putKoces(block, 114, 40, c.text);
        return 0;
    });
}

// ---- end of PIN pads, KOCES cash receipts, cheques of the other networks ----

bool CardLibSimulator::niceCashOrCheque(const QByteArray &text, QByteArray &reply, qint32 *result)
{
    // False hands the request back to Pos_Send for the card layout, which has the same length.
    // True means it was dealt with, and result holds the return code, also when there was no
    // reply.
    if (text.size() != 279) return false;
    const QByteArray head = text.left(7), kind = text.mid(27, 4), service = text.mid(31, 2);
    if (head == "0256TAX" && kind == "0200" && service == "20") {
        const ChequeAnswer c = chequeAnswer(text.mid(60, 8));
        if (c.failure) {
            *result = c.noReply.noReplyCode(-1, -1);
            return true;
        }
        QByteArray out;
        put(out, 1, 4, "0210");
        put(out, 56, 4, c.ok ? QByteArray("0000") : c.code.rightJustified(4, '0'));
        put(out, 68, 40, c.text);
        put(out, 108, 300, QByteArray());
        writeInto(reply, c.shaped(out));
        *result = 0;
        return true;
    }
    if (head != "0257TAX" || (service != "21" && service != "25")) return false;
    Request r;
    // For service 21 the message type tells issue from cancellation. Service 25 is the network
    // cancellation and goes its own way below.
    r.cancel = kind == "0420";
    r.echo = QString::fromLatin1(text.mid(17, 10));
    r.serial = r.echo;
    r.terminalId = QString::fromLatin1(text.mid(7, 10)).trimmed();
    r.card = QString::fromLatin1(text.mid(58, 37)).trimmed();
    r.months = QString::fromLatin1(text.mid(95, 2));
    r.amount = QString::number(text.mid(115, 9).toLongLong());
    r.approvalNo = QString::fromLatin1(text.mid(124, 8)).trimmed();
    r.date = QString::fromLatin1(text.mid(132, 6)).trimmed();
    sawCard(r.card);
    Outcome o;
    if (service == "25") {
        // The network cancel names its issue by terminal, counter and amount.
        ++requestsSeen;
        // Refused until an entry matches. Receipts already cancelled are passed over, so a second
        // network cancellation gets 6666 here, where the card's gets 6003.
        o.kind = Answer::Decline;
        o.code = QStringLiteral("6666");
        for (LedgerEntry &e : ledger)
            if (!e.cancelled && e.serial == r.echo && e.terminalId == r.terminalId && e.amount == r.amount.toLongLong()) {
                o.code = QStringLiteral("0000");
                e.cancelled = true;
            }
    } else {
        const qsizetype before = ledger.size();
        // Looked up before the cancellation runs: once the receipt is wholly taken back it counts
        // as cancelled, and cashReceiptNamed would not find it any more. The index stays good, as
        // a cancellation decided by namedCashCancel adds no entry.
        const qsizetype named = r.cancel ? cashReceiptNamed(r) : -1;
        o = r.cancel ? namedCashCancel(r) : decideCash(r);
        // The counter goes to the entry just made, so a later network cancellation can name it.
        if (ledger.size() > before) ledger.last().serial = r.echo;
        if (r.cancel && (o.kind == Answer::Approve || o.kind == Answer::ReplyLost || o.kind == Answer::NoApprovalNo))
            niceCashCancels.append({r.terminalId, o.approvalNo, o.date, named >= 0 ? ledger[named].approvalNo : QString(), r.amount.toLongLong()});
        // A lost reply looks like a failure to the program, but the receipt is in the ledger by
        // now.
        if (o.noReply() || o.kind == Answer::ReplyLost) {
            *result = o.noReply() ? o.noReplyCode(brokenReturn, brokenReturn) : brokenReturn;
            return true;
        }
    }
    QByteArray out;
    if (o.kind == Answer::Blank) {
        out = QByteArray(501, ' ');
    } else {
        put(out, 1, 4, "0210");
        if (o.kind != Answer::Short) {
            const bool ok = o.approvedShape();
            put(out, 56, 4, o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1());
            put(out, 226, 12, (o.date + QTime::currentTime().toString(QStringLiteral("HHmmss"))).toLatin1());
            // Four blanks and the eight digits of the number fill the 12-byte field.
            put(out, 239, 12, ok ? QByteArray("    ") + o.approvalNo.toLatin1() : QByteArray());
            put(out, 264, 40, ok ? QByteArray() : cp949(o.code + u' ' + o.text));
            put(out, 304, 72, QByteArray());
        }
    }
    writeInto(reply, out);
    *result = 0;
    return true;
}

bool CardLibSimulator::kisCashOrCheque(const QByteArray &request, QByteArray &reply, qint16 *result)
{
    // STX in front and CR ETX at the end, as in the card layout. Whatever does not fit goes back
    // to the caller untouched.
    if (request.size() < 160 || request.at(0) != 2 || !request.endsWith("\r\x03")) return false;
    const QByteArray kind = request.mid(1, 2);
    if (kind == "C1") {
        const ChequeAnswer c = chequeAnswer(request.mid(27, 8));
        if (c.failure) {
            *result = qint16(c.noReply.noReplyCode(-1, -1));
            return true;
        }
        QByteArray out;
        put(out, 1, 3, "C11");
        put(out, 27, 4, c.ok ? QByteArray("0000") : c.code.rightJustified(4, '0'));
        put(out, 119, 40, c.text);
        put(out, 159, 95, QByteArray());
        writeInto(reply, c.shaped(out));
        *result = 0;
        return true;
    }
    if (kind != "H1" && kind != "H2") return false;
    Request r;
    r.cancel = kind == "H2";
    // The terminal id stands unfilled between the amount and the VAT: its length is what the text has over 174.
    r.terminalId = QString::fromLatin1(request.mid(76, request.size() - 174));
    r.card = QString::fromLatin1(request.mid(27, 39)).trimmed();
    r.months = QString::fromLatin1(request.mid(66, 2));
    r.amount = QString::number(request.mid(68, 8).toLongLong());
    if (r.cancel) {
        // The receipt taken back: its number and date at the head of the reference, before CR ETX.
        const QByteArray ref = request.mid(request.size() - 74, 15);
        r.approvalNo = QString::fromLatin1(ref.left(9)).trimmed();
        r.date = QString::fromLatin1(ref.mid(9, 6)).trimmed();
    }
    // A cancellation has to name a receipt that stands in the ledger; an issue is decided by the
    // script or the rule alone.
    const Outcome o = r.cancel ? namedCashCancel(r) : decideCash(r);
    if (o.noReply()) {
        *result = qint16(o.noReplyCode(-1, -1));
        return true;
    }
    QByteArray out;
    if (o.kind == Answer::Blank) {
        out = QByteArray(253, ' ');
    } else {
        put(out, 1, 3, kind + "1");
        if (o.kind != Answer::Short) {
            const bool ok = o.approvedShape();
            put(out, 27, 4, o.kind == Answer::Broken ? QByteArray("AB12") : o.code.toLatin1());
            put(out, 71, 8, ok ? o.approvalNo.toLatin1() : QByteArray());
            put(out, 99, 60, ok ? QByteArray() : cp949(o.code + u' ' + o.text));
            // The date and the hour, yymmddhh, fill the eight bytes.
            put(out, 164, 8, (o.date + QTime::currentTime().toString(QStringLiteral("HH"))).toLatin1());
            put(out, 172, 82, QByteArray());
        }
    }
    writeInto(reply, out);
    *result = 0;
    return true;
}

// ---- Cash receipts per merchant terminal ----

QList<CardLibSimulator::CashEntry> CardLibSimulator::standingCash() const
{
    // A receipt taken back by undoCash and its reversal are both marked undone and drop out
    // together. A cancellation booked by cashAccepted stays in the list with its negative amount,
    // so the amounts still add up to what stands.
    QList<CashEntry> out;
    for (const CashEntry &e : cashLedger)
        if (!e.undone) out << e;
    return out;
}

void CardLibSimulator::cashAccepted(const Request &r, const Outcome &o)
{
    // An issue without an approval number is kept nowhere, so it is not booked; a cancellation
    // without one was done. A lost reply counts, because the host did its part.
    const bool done = o.kind == Answer::Approve || o.kind == Answer::ReplyLost || (o.kind == Answer::NoApprovalNo && r.cancel);
    if (!done) return;
    const qint64 amount = r.amount.trimmed().toLongLong();
    cashLedger.append({r.terminalId, o.approvalNo, maskCard(r.card), r.cancel ? -amount : amount, false});
}

CardLibSimulator::Outcome CardLibSimulator::decideAsIssue(const Request &r, QString &line)
{
    // The script and the host's state decide it as they would an issue; the issue's approval is not kept.
    Request q = r;
    q.cancel = false;
    // Never in the ledger, not even while the answer is held: a receipt the host never issued.
    m_keepIssue = false;
    // With line passed, decide() does not write the record: whether the cancellation succeeds is
    // known only when the caller has looked for the receipt.
    Outcome o = decide(r, &q, &line);
    // Back on at once, or the next real issue would be left out of the ledger.
    m_keepIssue = true;
    return o;
}

CardLibSimulator::Outcome CardLibSimulator::undoCash(const Request &r)
{
    // Decided as an issue would be; accepted only when the terminal has that receipt standing.
    LedgerSaved saved{*this};
    QString line;
    Outcome o = decideAsIssue(r, line);
    const auto answered = [&] {
        recordAnswer(line, r, o);
        return o;
    };
    // The host refused or gave no usable answer, so no receipt is looked for and the outcome goes
    // out as it is.
    if (o.kind != Answer::Approve && o.kind != Answer::ReplyLost && o.kind != Answer::NoApprovalNo) return answered();
    const qint64 amount = r.amount.trimmed().toLongLong();
    // From the newest back: when one card had two receipts of the same amount, the later one is
    // taken back. The card is compared in its masked form, the only one the ledger has.
    for (qsizetype i = cashLedger.size() - 1; i >= 0; --i) {
        CashEntry &e = cashLedger[i];
        if (e.undone || e.terminalId != r.terminalId || e.amount != amount || e.maskedCard != maskCard(r.card)) continue;
        e.undone = true;
        // The issue's approval in the ledger is taken back with it, under the cancellation's own number.
        for (LedgerEntry &l : ledger)
            if (!l.cancelled && l.approvalNo == e.approvalNo && l.terminalId == e.terminalId && l.amount == amount) {
                l.cancelled = true;
                if (!o.approvalNo.isEmpty()) l.cancelNo = o.approvalNo;
            }
        // Booked as undone from the start, with the amount negative. Otherwise a later undo could
        // look at it as a receipt.
        cashLedger.append({r.terminalId, o.approvalNo, maskCard(r.card), -amount, true});
        o.code = QStringLiteral("0000");
        // What the host did is on disk before its answer is recorded.
        saveLedger();
        return answered();
    }
    o.kind = Answer::Decline;
    o.code = QStringLiteral("7003");
    o.text = QStringLiteral("원거래없음");
    return answered();
}

CardLibSimulator::Outcome CardLibSimulator::namedCashCancel(const Request &r)
{
    LedgerSaved saved{*this};
    QString line;
    Outcome o = decideAsIssue(r, line);
    if (o.kind == Answer::Approve || o.kind == Answer::ReplyLost || o.kind == Answer::NoApprovalNo) {
        // Looked for only after the host has agreed, so a scripted refusal wins over a missing
        // receipt and its script line is used up either way.
        const qsizetype named = cashReceiptNamed(r);
        if (named < 0) {
            o.kind = Answer::Decline;
            o.code = QStringLiteral("7003");
            o.text = QStringLiteral("원거래없음");
        } else {
            cashReceiptTakenBack(named, r.amount.toLongLong());
            // The entry is still at the same index, since taking back changes it in place and the
            // cancellation was decided without making one of its own.
            if (!o.approvalNo.isEmpty()) ledger[named].cancelNo = o.approvalNo;
        }
    }
    // What the host did is on disk before its answer is recorded.
    saveLedger();
    recordAnswer(line, r, o);
    // Books the negative amount when the cancellation went through; a refusal is passed over
    // there.
    cashAccepted(r, o);
    return o;
}

// ---- end of cash receipts per merchant terminal ----
// ---- NICE cash receipts per merchant terminal ----

qsizetype CardLibSimulator::cashReceiptNamed(const Request &r) const
{
    const qint64 amount = r.amount.toLongLong();
    for (qsizetype i = 0; i < ledger.size(); ++i) {
        const LedgerEntry &e = ledger[i];
        // Compared with what is left of the receipt: of 10000 with 3000 taken back, up to 7000 can
        // still be cancelled. An amount of 0 names nothing. The terminal has to be the same, even
        // when it is empty, and a date that is given has to match in full.
        if (!e.cancelled && e.terminalId == r.terminalId && e.approvalNo == r.approvalNo && amount > 0
            && amount <= e.amount - e.takenBack && (r.date.isEmpty() || e.date == r.date))
            return i;
    }
    return -1;
}

void CardLibSimulator::cashReceiptTakenBack(qsizetype named, qint64 amount)
{
    LedgerEntry &e = ledger[named];
    e.takenBack += amount;
    // 3000 and then 7000 of a receipt of 10000 reach its amount and cancel it. takenBack goes back
    // to 0 then, because the cancelled mark already says that all of it is gone; until then the
    // receipt stays open for the rest.
    if (e.takenBack >= e.amount) {
        e.cancelled = true;
        e.takenBack = 0;
    }
}

// ---- end of NICE cash receipts per merchant terminal ----

#pragma once
// The card networks' own libraries, one interface per library with its calls under the libraries' names.
// The libraries are not available on this platform: by default every call answers as a library that is not
// installed would (a failure code), and CardLibSimulator stands in for all of them in tests and trials.
// Texts go in and out as CP949 bytes. A modifiable text argument is a QByteArray& the call may rewrite.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

// kftcpos.dll
class KftcPosLib {
public:
    virtual ~KftcPosLib() = default;
    // code 240 base settings, 241 merchant download. replyArea is the library's reply area, already sized
    // (2048 bytes); it writes into it without clearing it first. 0 = success.
    virtual qint32 KFTC_POS_TRANS(qint32 code, const QByteArray &request, QByteArray &replyArea) = 0;
    // ---- Card exchanges: set up ahead of a sign-pad step; their results are not used ----
    virtual qint32 CallPosSetKey(qint32 enter, qint32 escape, qint32 backspace) = 0;
    virtual qint32 CallPosSetPath(const QByteArray &logFolder) = 0;
};

// SmartroSign.dll
class SmartroSignLib {
public:
    virtual ~SmartroSignLib() = default;
    // One exchange with the Smartro server. reply is the caller's buffer (1025 bytes).
    // Result: the number of reply bytes; below 1 = failure.
    virtual qint32 SMT_S_ConnSndRcv(const QByteArray &serverIp, quint16 port, const QByteArray &request,
                                    qint32 requestLength, QByteArray &reply) = 0;
    virtual qint32 SMT_Dongle_Initial(qint32 mode, QByteArray &buffer) = 0;
    // Opens the sign pad on a serial port number; negative = not opened.
    virtual qint32 SMT_Dongle_Start(qint32 portNo, qint32 speed) = 0;
    // The customer's signature: padText in and out (16 bytes), the pad code byte, the amount in won,
    // signData (1601 bytes), sign50 (51 bytes) and sign32 (33 bytes) written by the library, the image path.
    // Result: the number of signature bytes written into signData; below 1 = failure.
    virtual qint16 SMT_Get_Sign_Screen(QByteArray &padText, quint8 padCode, qint32 amount, QByteArray &signData,
                                       QByteArray &sign50, QByteArray &sign32, const QByteArray &imagePath) = 0;
    // ---- PIN-pad number entry ----
    // The number the customer keys on the pad into area (34 bytes); the count of bytes written, below 1 none.
    virtual qint32 SMT_Keypad_Input(QByteArray &area, qint32 mode)
    {
        Q_UNUSED(area);
        Q_UNUSED(mode);
        return -1;
    }
};

// kicc.DLL
// Main_Kicc's result when no answer came in time; any other result but 0 with the reply left untouched is the
// library's own failure.
inline constexpr qint32 kKiccLibTimeOut = -2;
class KiccLib {
public:
    virtual ~KiccLib() = default;
    // reply is the caller's 1042-byte buffer, overwritten with the reply. A reply written is read whatever the
    // result; the result tells only why none was.
    virtual qint32 Main_Kicc(const QByteArray &request, QByteArray &reply, const QByteArray &serverIp,
                             const QByteArray &serverPort, const QByteArray &option, const QByteArray &name) = 0;
    virtual qint32 Main_Confirm(const QByteArray &name) = 0;
};

// The KICC sign-pad control KiccDSC.KiccDSCX, driven by member number: properties are read and written,
// methods called. Event 14 (two texts) reports the pad's state; the window listening sets onEvent14.
class KiccDscxControl {
public:
    virtual ~KiccDscxControl() = default;
    virtual QVariant property(int member) = 0;
    virtual void setProperty(int member, const QVariant &value) = 0;
    virtual QVariant call(int member, const QVariantList &args = {}) = 0;
    std::function<void(const QString &, const QString &)> onEvent14;
    // Event 15: the pad's status text.
    std::function<void(const QString &)> onEvent15;
};

// The KIS pad control KISVANMS3Lib.KisvanMS3: method 9 (three texts); event 9 pad error, event 14 signed.
// The card exchange also calls 4 (the pad's port), 5 (57600) and 6 (the pad card text and the 46-character
// deal text: ask the customer to sign); the pad answers later by event 14 or 9, or not at all.
class KisvanMs3Control {
public:
    virtual ~KisvanMs3Control() = default;
    virtual QVariant call(int member, const QVariantList &args = {}) = 0;
    std::function<void()> onEvent9;
    std::function<void()> onEvent14;
    // Event 10: the customer has keyed a number on the pad (member 1 holds it); asked by members 4, 5 and 11.
    std::function<void()> onEvent10;
};

// The NICE sign-pad control SIGNPOSLib.SignPos, driven by DISPID.
class SignPosControl {
public:
    virtual ~SignPosControl() = default;
    virtual QVariant call(int dispId, const QVariantList &args = {}) = 0;
};

// KocesSignPad.dll
class KocesSignPadLib {
public:
    virtual ~KocesSignPadLib() = default;
    // Registers the pad model; 0 = registered.
    virtual qint32 set_signpadA(const QByteArray &model) = 0;
    // ---- KOCES card exchanges ----
    // The customer's signature: the pad's port, speed, the amount text, the screen's 16-byte pad buffer
    // (kept as the library leaves it), 0, 0 and the image file. -1 to -6 = failures, anything else done.
    virtual qint32 sign_callA(qint32 portNo, qint32 speed, const QByteArray &amount, QByteArray &padBuffer,
                              qint32 zero1, qint32 zero2, const QByteArray &imageFile) = 0;
    // ---- end of KOCES card exchanges ----
    // The number the customer keys on the pad: the pad's port, speed and the 40-byte area (spaces in, the number
    // out). -1 to -6 = failures, anything else done.
    virtual qint32 keypad_callA(qint32 portNo, qint32 speed, QByteArray &area)
    {
        Q_UNUSED(portNo);
        Q_UNUSED(speed);
        Q_UNUSED(area);
        return -1;
    }
};

// KocesAuthComm.dll
class KocesAuthCommLib {
public:
    virtual ~KocesAuthCommLib() = default;
    virtual qint32 SetServerA(QByteArray &serverIp, qint32 port) = 0;
    virtual qint32 SetCompCodeA(const QByteArray &code) = 0;
    // -1 request error, -2 time-out, anything else done. reply is the caller's reply record.
    virtual qint32 DownLoadRequestA(QByteArray &reply, const QByteArray &kind, QByteArray &terminalId,
                                    const QByteArray &programName, const QByteArray &programCode,
                                    const QByteArray &registrationNo, QByteArray &businessNo) = 0;
    // ---- KOCES card exchanges ----
    // The common request arguments 2 to 12 ("D1" approval, "D2" cancellation); the terminal ID is writable.
    struct AuthArgs {
        QByteArray kind, terminalId, vendor, card, s, months, amount, zeros1, zeros2, approvalNo, approvalDate;
    };
    // One authorisation; reply is the caller's 367-byte record, all zero. -1 request error, -2 time-out,
    // -4 download needed, -5 terminal ID mismatch, anything else: the record is read.
    virtual qint32 AuthRequestA(QByteArray &reply, AuthArgs &args, qint32 last) = 0;
    // The same with the signature: signature wanted "1"/"0", the screen's 16-byte pad buffer (writable),
    // the pad's last result as text, then 0 and 0.
    virtual qint32 AuthDescRequestA(QByteArray &reply, AuthArgs &args, const QByteArray &signWanted,
                                    QByteArray &padBuffer, const QByteArray &padResult, qint32 zero1, qint32 zero2) = 0;
    // ---- end of KOCES card exchanges ----
    // ---- KOCES cash receipts and cheques ----
    struct CashBillArgs {
        QByteArray kind, terminalId, vendor, idNo, amount, zeros1, zeros2, saup, entry;
    };
    // One cash receipt ("H1" issue, "H2" cancellation); record is the caller's 192-byte record, all zero.
    // -1 request error, -2 time-out, -4 download needed, -5 terminal ID mismatch, anything else: the record is read.
    virtual qint32 CashBillRequestA(QByteArray &record, const CashBillArgs &args, qint32 last)
    {
        Q_UNUSED(record);
        Q_UNUSED(args);
        Q_UNUSED(last);
        return -1;
    }
    struct BillArgs {
        QByteArray terminalId, vendor, type, chequeNo, bankBranch, kindCode, amount, issueDate, account;
    };
    // One cheque inquiry; block is the caller's 172-byte block, all zero. Results as CashBillRequestA.
    virtual qint32 BillRequestA(QByteArray &block, const BillArgs &args)
    {
        Q_UNUSED(block);
        Q_UNUSED(args);
        return -1;
    }
    // ---- end of KOCES cash receipts and cheques ----
};

// StarPos.dll
class StarPosLib {
public:
    virtual ~StarPosLib() = default;
    // One Star VAN transaction: the 1024-byte request, the caller's 1024-byte reply buffer, then 0, "NO" padded
    // to 4 and "REAL" padded to 5. Negative = failure.
    virtual qint16 StarTran(const QByteArray &request, QByteArray &reply, qint32 flag, const QByteArray &sign,
                            const QByteArray &mode) = 0;
};

// ---- Card exchanges of the other networks ----

// SmartroVAN.Dll: the Smartro server driven step by step.
class SmartroVanLib {
public:
    virtual ~SmartroVanLib() = default;
    // Below 1 = failure: -1 socket error, -2 SSL error.
    virtual qint32 ServerConnect(const QByteArray &serverIp, quint16 port) = 0;
    // Below 1 = failure: 0 connection closed, negative an error.
    virtual qint32 ServerSendData(const QByteArray &request, quint16 length) = 0;
    // reply is the caller's buffer (1025 bytes). The number of reply bytes; 0 closed, negative an error.
    virtual qint32 ServerReceiveData(QByteArray &reply, qint32 wait) = 0;
    virtual qint32 ServerClose() = 0;
};
SmartroVanLib &smartroVanLib();
void setSmartroVanLib(SmartroVanLib *lib);

// ---- end of the other networks ----

// ---- NICE and KIS card exchanges ----

// NicePosV205.dll
class NicePosLib {
public:
    virtual ~NicePosLib() = default;
    // One exchange with the NICE server. The library itself would find the ends of its texts by their
    // terminators; here every text goes with its length. reply is the caller's 501-byte reply area, written
    // into without being cleared. 0 or more = done; -1, -6, -7 = failed; any other negative = broken exchange.
    virtual qint32 Pos_Send(const QByteArray &serverIp, qint32 port, const QByteArray &request, qint32 requestLength,
                            const QByteArray &sign, qint32 signLength, QByteArray &reply) = 0;
};
NicePosLib &nicePosLib();
void setNicePosLib(NicePosLib *lib);

// PosToCatReq.dll: the stand-alone card terminal on a serial port (NICE).
class PosToCatLib {
public:
    virtual ~PosToCatLib() = default;
    // reply is the caller's buffer, written into up to its size. 1 = done; 0 = no response; -1 port open
    // error; -2 port already open; -3 terminal not reachable; -4 LRC failure or cancelled on the terminal.
    virtual qint32 ReqToCat(qint32 portNo, qint32 speed, const QByteArray &request, QByteArray &reply) = 0;
    virtual qint32 ReqStop() = 0;
};
PosToCatLib &posToCatLib();
void setPosToCatLib(PosToCatLib *lib);

// Kisvan32.dll
class Kisvan32Lib {
public:
    virtual ~Kisvan32Lib() = default;
    // reply is the caller's 253-byte buffer. 0 = done; 98 = the network cancellation failed; else failure.
    virtual qint16 VB_Nacf_approval(const QByteArray &request, qint32 requestLength, QByteArray &reply) = 0;
    // The same with a signature image: image kind "B", the image's full path and its length in bytes.
    virtual qint16 VB_Nacf_Sign_Approval(const QByteArray &request, qint16 requestLength, const QByteArray &imageKind,
                                         const QByteArray &imagePath, qint16 imagePathLength, QByteArray &reply) = 0;
};
Kisvan32Lib &kisvan32Lib();
void setKisvan32Lib(Kisvan32Lib *lib);

// The KIS card-terminal control KisPosOcxLib.KisPosOcx, driven by member number. Methods: 2 open, 3 run the
// whole terminal exchange (returns when the terminal has finished). Properties set: 4 "CATUPLOAD", 68 port,
// 69 speed, 5 "D1"/"D2", 11 amount (8), 10 months (2), 14 approval date, 15 approval number, 67/86/89 "N",
// 24 "Y", 22 "NC", 16 0. Read after 3: 36 result (0 approved), 45 issuer, 41 acquirer code, 42 card name,
// 75 card number, 72 amount, 71 months, 43 approval number, 38 approval date, 46 merchant number.
class KisPosOcxControl {
public:
    virtual ~KisPosOcxControl() = default;
    virtual QVariant property(int member) = 0;
    virtual void setProperty(int member, const QVariant &value) = 0;
    virtual QVariant call(int member, const QVariantList &args = {}) = 0;
};
KisPosOcxControl &kisPosOcx();
void setKisPosOcx(KisPosOcxControl *control);

// ---- end of NICE and KIS card exchanges ----

// Which implementation the program talks to. Null restores the not-installed default.
// The caller keeps an installed object alive while it is installed.
KftcPosLib &kftcPosLib();
SmartroSignLib &smartroSignLib();
KocesSignPadLib &kocesSignPadLib();
KocesAuthCommLib &kocesAuthCommLib();
StarPosLib &starPosLib();
void setKftcPosLib(KftcPosLib *lib);
void setSmartroSignLib(SmartroSignLib *lib);
void setKocesSignPadLib(KocesSignPadLib *lib);
void setKocesAuthCommLib(KocesAuthCommLib *lib);
void setStarPosLib(StarPosLib *lib);
KiccLib &kiccLib();
KiccDscxControl &kiccDscx();
KisvanMs3Control &kisvanMs3();
SignPosControl &signPos();
void setKiccLib(KiccLib *lib);
void setKiccDscx(KiccDscxControl *control);
void setKisvanMs3(KisvanMs3Control *control);
void setSignPos(SignPosControl *control);

// Whether a library stands behind one of the interfaces above; false while the not-installed default
// answers for it.
enum class CardLibName { Kicc, KiccDscx, Kftc, SmartroSign, SmartroVan, Star, KocesAuth, NicePos, PosToCat, Kisvan32, KisPosOcx };
bool cardLibInstalled(CardLibName lib);

// A simulated card host behind every library and control: it decodes each card request, answers from a script
// with replies laid out as the networks lay them out, and keeps a ledger of approvals and cancellations.
// The other calls answer from a plain script and are recorded. Unscripted calls succeed with an empty reply;
// unscripted card requests get the host's rule: a card number ending in an even digit is approved, one ending
// in an odd digit declined. Install it with install(), remove it with uninstall().
class CardLibSimulator : public KftcPosLib,
                         public SmartroSignLib,
                         public KocesSignPadLib,
                         public KocesAuthCommLib,
                         public KiccLib,
                         public KiccDscxControl,
                         public StarPosLib,
                         public NicePosLib,
                         public PosToCatLib,
                         public Kisvan32Lib {
public:
    struct Call {
        QString name;
        QList<QByteArray> texts; // byte arguments, in order
        QList<qint64> numbers;   // number arguments, in order
    };
    struct Scripted {
        qint32 result = 0;
        QByteArray reply; // written at the start of the caller's reply buffer
    };

    // The next answers of a call, taken in order; the last one repeats.
    void script(const QString &callName, qint32 result, const QByteArray &reply = QByteArray());
    // A rewrite of a modifiable text (SetServerA address, DownLoadRequestA terminal ID / business number).
    QMap<QString, QByteArray> rewrites;
    QList<Call> calls;
    QStringList callNames() const;
    void reset();

    // ---- The host ----
    enum class Answer {
        Rule,           // even last digit approves, odd declines
        Approve,
        Decline,        // with code and text
        LibraryFailure, // the library fails and leaves the reply buffer untouched
        Blank,          // a reply of spaces
        Short,          // a reply that stops before the reply code
        Broken,         // a reply whose code is not a number
        ReplyLost,      // NICE: approved and kept by the host, but the exchange breaks before the reply
        TimeOut,        // no answer: the library gives up with its time-out code, the reply buffer untouched
        NoApprovalNo,   // the success code with the approval number left out: an approval is not kept,
                        // a cancellation is done
    };
    struct HostAnswer {
        Answer kind = Answer::Rule;
        QString code;   // decline code (default "7001")
        QString text;   // decline text
        std::optional<qint32> libraryCode{}; // LibraryFailure: what the library returns instead of its usual failure
        int lateMs = 0; // the request reaches the host this late; the host holds nothing of it until then
        int holdMs = 0; // the host does its part at once and its answer reaches the counter this late
        QString approvalNo{}; // an approval given under this number rather than the host's next
    };
    // The next answers of the host, in order; the last one repeats. Empty: the script file, then the rule.
    void scriptHost(const HostAnswer &answer) { m_host.append(answer); }
    // The answers scripted and not given yet are forgotten (the one left repeating too).
    void unscriptHost() { m_host.clear(); }
    // The host's answers read from a script file a person writes (card_host_script.h): each line used is taken
    // out of the file and appended, with the request and what the host answered, to the record file. Without
    // the file, or once it holds no more lines, the rule answers. Empty paths: no script.
    void readScriptFrom(const QString &script, const QString &record);

    // The sign pads: what the customer does when a signature is asked.
    enum class Pad { Signs, Fails, NeverAnswers, AwaitsForever };
    Pad pad = Pad::Signs;
    // One signature as the customer gives it: what the customer does, after how long.
    struct PadTurn {
        Pad mode = Pad::Signs;
        int delayMs = 0;
    };
    bool padPortOpens = true;

    struct LedgerEntry {
        QString approvalNo;
        QString date;        // yymmdd of the approval
        qint64 amount = 0;   // won
        QString maskedCard;  // first 6, last 4
        QString terminalId;
        qint16 months = 0;
        bool cancelled = false;
        QString serial; // NICE: the counter the approval went with, named again by a network cancellation
        qint64 takenBack = 0; // a cash receipt: won taken back by cancellations in part; cancelled once all is back
        QString cancelNo;     // a cash receipt: the number the host gave its last cancellation, never given again
    };
    QList<LedgerEntry> ledger;
    // Approvals not cancelled.
    QList<LedgerEntry> openApprovals() const;
    // The ledger kept in a file too (one line per entry, card numbers masked): read now, written after every
    // exchange that changes it, so a sale approved before the program was restarted can still be cancelled.
    // An empty path keeps it in memory only.
    void keepLedgerIn(const QString &path);
    // The counter whose terminal this host serves (0: none said). A network numbers each terminal's approvals
    // apart: each counter has a run of numbers of its own, so two counters of one shop never give the same
    // number.
    void numberApprovalsOfCounter(qint16 counter) { m_counter = counter; }
    qint32 requestsSeen = 0; // card requests that reached the host
    // Every request the libraries hand to the host (card, cash receipt, cheque, start-up, download), scripted
    // or not, appended with the host's answer to this file (owner-only), one line each: the time, the call, the
    // request's bytes, the result and the reply's bytes. Bytes outside printable ASCII are written as \xNN (a
    // backslash as \\); card numbers keep their first 6 and last 4 digits, track data and the KFTC library's
    // user ID and passwords are starred. An empty path records nothing.
    void keepRequestsIn(const QString &path) { m_requestFile = path; }

    void install();
    static void uninstall();

    qint32 KFTC_POS_TRANS(qint32 code, const QByteArray &request, QByteArray &replyArea) override;
    qint32 SMT_S_ConnSndRcv(const QByteArray &serverIp, quint16 port, const QByteArray &request, qint32 requestLength,
                            QByteArray &reply) override;
    qint32 SMT_Dongle_Initial(qint32 mode, QByteArray &buffer) override;
    qint32 SMT_Dongle_Start(qint32 portNo, qint32 speed) override;
    qint16 SMT_Get_Sign_Screen(QByteArray &padText, quint8 padCode, qint32 amount, QByteArray &signData,
                               QByteArray &sign50, QByteArray &sign32, const QByteArray &imagePath) override;
    qint32 set_signpadA(const QByteArray &model) override;
    // ---- KOCES card exchanges ----
    qint32 sign_callA(qint32 portNo, qint32 speed, const QByteArray &amount, QByteArray &padBuffer, qint32 zero1,
                      qint32 zero2, const QByteArray &imageFile) override;
    qint32 AuthRequestA(QByteArray &reply, AuthArgs &args, qint32 last) override;
    qint32 AuthDescRequestA(QByteArray &reply, AuthArgs &args, const QByteArray &signWanted, QByteArray &padBuffer,
                            const QByteArray &padResult, qint32 zero1, qint32 zero2) override;
    // ---- end of KOCES card exchanges ----
    qint32 SetServerA(QByteArray &serverIp, qint32 port) override;
    qint32 SetCompCodeA(const QByteArray &code) override;
    qint32 DownLoadRequestA(QByteArray &reply, const QByteArray &kind, QByteArray &terminalId,
                            const QByteArray &programName, const QByteArray &programCode,
                            const QByteArray &registrationNo, QByteArray &businessNo) override;
    qint16 StarTran(const QByteArray &request, QByteArray &reply, qint32 flag, const QByteArray &sign,
                    const QByteArray &mode) override;
    qint32 Main_Kicc(const QByteArray &request, QByteArray &reply, const QByteArray &serverIp,
                     const QByteArray &serverPort, const QByteArray &option, const QByteArray &name) override;
    qint32 Main_Confirm(const QByteArray &name) override;
    // KiccDSCX
    QVariant property(int member) override;
    void setProperty(int member, const QVariant &value) override;
    QVariant call(int member, const QVariantList &args = {}) override;
    // The KIS pad and the NICE pad, each its own object (their members share numbers with the KICC pad's).
    KisvanMs3Control &kis() { return m_kis; }
    SignPosControl &nicePad() { return m_signPos; }

    // A card request as the host read it.
    struct Request {
        bool cancel = false;
        QString terminalId, card, months, amount, approvalNo, date, echo;
        QString serial; // NICE: the counter an approval goes with, kept with it in the ledger
        // KICC and KIS card requests: a cancellation of an approval the host holds cancelled is answered "6003".
        bool saysCancelledBefore = false;
    };
    static bool decodeKiccLibRequest(const QByteArray &request, Request &r);
    static bool decodeKiccPadRequest(const QByteArray &request, Request &r);
    static QString maskCard(const QString &card);

    // ---- Cash receipts ----
    // A KICC cash-receipt request ("B1=" library text, "B1"/"B2" pad text) as the host reads it.
    static bool decodeKiccCashLibRequest(const QByteArray &request, Request &r);
    static bool decodeKiccCashPadRequest(const QByteArray &request, Request &r);
    // Cheque inquiries ("C1"): a cheque number ending in an even digit is sound, an odd one reported stolen,
    // unless the host is scripted (Decline gives its code and text).
    QByteArray kiccChequeReply(const QByteArray &request, bool pad);

private:
    struct Outcome {
        Answer kind = Answer::Approve;
        QString code, text, approvalNo, date;
        std::optional<qint32> libraryCode;
        // Laid out as an approval (the number may be missing).
        bool approvedShape() const { return kind == Answer::Approve || kind == Answer::NoApprovalNo; }
        bool noReply() const { return kind == Answer::LibraryFailure || kind == Answer::TimeOut; }
        // What the library returns without a reply: the code the script named, else the network's own.
        qint32 noReplyCode(qint32 failure, qint32 timeOut) const
        {
            return kind == Answer::TimeOut ? timeOut : libraryCode.value_or(failure);
        }
    };
    // A cash request is decided as an issue (`decidedAs`) but answered and recorded as it was asked. With
    // `lineUsed` the caller records the answer once it has settled it.
    Outcome decide(const Request &r, const Request *decidedAs = nullptr, QString *lineUsed = nullptr);
    // The answer for a request: the test's, else the script file's, else the rule. `line` gets the script
    // line that answered, empty when none did. `inRun` false: a request outside any multi-merchant run.
    HostAnswer nextAnswer(const Request &r, QString *line, bool inRun = true);
    Outcome decideNow(const Request &r, const HostAnswer &a);
    // A request as the record names it: its kind, terminal and amount.
    static QString requestNamed(const Request &r);
    // The request and what the host answered, appended to the script's record when a line answered it.
    void recordAnswer(const QString &line, const Request &r, const Outcome &o) const;
    // The script file's next line for a request outside the card runs (a network's start-up or merchant
    // download, a network cancellation): its answer, or none when no line waits; `line` gets the line.
    // The test's own answers (scriptHost) are not taken: they belong to the card requests.
    std::optional<HostAnswer> scriptedRequest(QString *line);
    // What the host did with such a request, in the record beside the script.
    void recordRequestAnswer(const QString &line, const QString &request, const HostAnswer &a, const QString &done) const;
    bool scriptWaiting() const;
    QString m_scriptFile, m_scriptRecord;
    // A script line that refuses one slot of a multi-merchant run: the approvals before it are given, the
    // refused one declined, then the program's cancellations of the given ones answered from the ledger.
    struct SlotRun {
        QString line;
        HostAnswer refusal;
        bool cancels = false; // a card cancellation's run: its cancellations counted, its re-approvals answered
        qint32 refuseAt = 0, done = 0;
        qint32 toUndo = -1; // after the refusal: roll-back requests still to come
    };
    std::optional<SlotRun> m_slotRun;
    QString m_ledgerFile;
    void saveLedger() const;
    // ---- The request record ----
    QString m_requestFile;
    QStringList m_cardsSeen; // card texts of the request being answered, masked in its record line
    void sawCard(const QString &card);
    template <typename Body>
    auto recorded(const QString &call, const QByteArray &request, const QByteArray &reply, Body &&body);
    void recordRequest(const QString &call, QByteArray request, qint64 result, QByteArray reply);
    // ---- The pads ----
    // The customer's turn for a signature asked now: the script's next pad line, else the pad setting.
    PadTurn padTurn() { return scriptedPadTurn().value_or(PadTurn{pad, 0}); }
    std::optional<PadTurn> scriptedPadTurn();
    // A pad answer due later belongs to the signature asked then: a newer ask, or the simulator's end,
    // drops it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    qint64 m_padAsk = 0;
    void padLater(int delayMs, std::function<void()> answer);
    // A blocking pad library that keeps the customer's time: the program's windows go on painting.
    static void waitForCustomer(int delayMs);

    // An answer the host holds back (a `hold` line): the exchange returns this much later.
    int m_holdMs = 0;
    // Writes the ledger when the exchange that made it leaves its last change behind.
    struct LedgerSaved {
        const CardLibSimulator &sim;
        ~LedgerSaved() { sim.saveLedger(); }
    };
    QByteArray kiccLibReply(const Request &r, const Outcome &o) const;
    QByteArray kiccPadReply(const Request &r, const Outcome &o) const;
    QByteArray kiccCashLibReply(const Request &r, const Outcome &o) const;
    QByteArray kiccCashPadReply(const Request &r, const Outcome &o) const;
    qint32 kiccPadExchange(const QByteArray &request);
    static QByteArray kftcDownloadReply(const QByteArray &request);
    // KFTC function 240 (base settings) or 241 (merchant download) answered by the host.
    qint32 kftcSetupExchange(qint32 code, const QByteArray &request, QByteArray &replyArea);
    Scripted next(const QString &name);
    static void writeInto(QByteArray &buffer, const QByteArray &reply);
    QMap<QString, QList<Scripted>> m_script;
    QList<HostAnswer> m_host;
    QMap<int, QVariant> m_dscx;
    int m_signCount = 0; // signatures taken on the KICC pad
    class KisSim : public KisvanMs3Control {
    public:
        explicit KisSim(CardLibSimulator &s) : sim(s) {}
        QVariant call(int member, const QVariantList &args = {}) override;
        CardLibSimulator &sim;
        std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // pad answers pending after the end are dropped
    } m_kis{*this};
    class SignPosSim : public SignPosControl {
    public:
        explicit SignPosSim(CardLibSimulator &s) : sim(s) {}
        QVariant call(int dispId, const QVariantList &args = {}) override;
        CardLibSimulator &sim;
        // The signature asked last: the script's turn (else the pad setting answers), and when it was asked.
        std::optional<PadTurn> m_turn;
        qint64 m_askedMs = 0;
    } m_signPos{*this};
    qint64 m_nextNo = 0;
    qint16 m_counter = 0;
    // False while a cash receipt's cancellation is decided as an issue: the number is given, no issue is kept.
    bool m_keepIssue = true;
    // The highest number given; kept in the ledger file on a line of its own ("given") while no entry carries it
    // (a cancellation that names no receipt of the ledger), so a host started again never gives it twice.
    qint64 m_highestGiven = 0;
    QString nextApprovalNo();

    // ---- The other networks ----
public:
    SmartroVanLib &smartroVan() { return m_smartroVan; }
    static bool decodeSmartroRequest(const QByteArray &request, Request &r);
    static bool decodeStarRequest(const QByteArray &request, Request &r);
    static bool decodeKftcRequest(const QByteArray &request, Request &r);
    qint32 CallPosSetKey(qint32 enter, qint32 escape, qint32 backspace) override;
    qint32 CallPosSetPath(const QByteArray &logFolder) override;

private:
    bool scripted(const QString &name) const { return m_script.contains(name) && !m_script.value(name).isEmpty(); }
    QByteArray smartroReply(const Request &r, const Outcome &o) const;
    static QByteArray smartroStartReply(const QByteArray &request);
    QByteArray starReply(const Request &r, const Outcome &o) const;
    // The Star opening transaction ("020090" with the terminal ID and business number) answered by the host.
    qint16 starOpening(QByteArray &reply);
    QByteArray kftcReply(const Request &r, const Outcome &o) const;
    qint32 kftcSignPad(QByteArray &signBuffer);
    // ---- KOCES card exchanges ----
public:
    static bool decodeKocesRequest(const AuthArgs &args, Request &r);
    // The pad's answer to sign_callA when not scripted (Pad::Signs: 0).
private:
    qint32 kocesAuth(const QString &name, QByteArray &reply, AuthArgs &args);
    QByteArray kocesReply(const Outcome &o) const;
    // ---- end of KOCES card exchanges ----
    class SmartroVanSim : public SmartroVanLib {
    public:
        explicit SmartroVanSim(CardLibSimulator &s) : sim(s) {}
        qint32 ServerConnect(const QByteArray &serverIp, quint16 port) override;
        qint32 ServerSendData(const QByteArray &request, quint16 length) override;
        qint32 ServerReceiveData(QByteArray &reply, qint32 wait) override;
        qint32 ServerClose() override;
        CardLibSimulator &sim;
        QByteArray pending; // the reply to the request sent
    } m_smartroVan{*this};
    // ---- end of the other networks ----

    // ---- Cash receipts of KFTC, Smartro and Star ----
public:
    // The host answers approvals and cancellations alike: these cancellations name no approval.
    static bool decodeKftcCashRequest(const QByteArray &request, Request &r);
    static bool decodeSmartroCashRequest(const QByteArray &request, Request &r);
    static bool decodeStarCashRequest(const QByteArray &request, Request &r);

private:
    Outcome decideCash(const Request &r);
    QByteArray kftcCashReply(const Outcome &o) const;
    QByteArray smartroCashReply(const Request &r, const Outcome &o) const;
    QByteArray starCashReply(const Request &r, const Outcome &o) const;
    // ---- end of cash receipts of KFTC, Smartro and Star ----

    // ---- NICE and KIS card exchanges ----
public:
    // What Pos_Send returns when the exchange breaks: before the host saw the request (Answer::LibraryFailure)
    // or after it approved and kept the approval (Answer::ReplyLost).
    qint32 brokenReturn = -3;
    // What the KIS library returns when its exchange breaks before the host saw the request (98: its own
    // network cancellation failed as well).
    qint16 kisBrokenReturn = -1;
    // The card a stand-alone terminal reads (the card box only holds zeros on that path).
    QString terminalCard = QStringLiteral("9410123456789012");
    // A KIS pad that is asked to sign: Pad::Signs raises event 14, Pad::Fails event 9, the others nothing.
    KisPosOcxControl &kisPos() { return m_kisPos; }
    static bool decodeNiceRequest(const QByteArray &request, Request &r);
    static bool decodeNiceCatRequest(const QByteArray &request, Request &r);
    static bool decodeKisRequest(const QByteArray &request, Request &r);
    qint32 Pos_Send(const QByteArray &serverIp, qint32 port, const QByteArray &request, qint32 requestLength,
                    const QByteArray &sign, qint32 signLength, QByteArray &reply) override;
    qint32 ReqToCat(qint32 portNo, qint32 speed, const QByteArray &request, QByteArray &reply) override;
    qint32 ReqStop() override;
    qint16 VB_Nacf_approval(const QByteArray &request, qint32 requestLength, QByteArray &reply) override;
    qint16 VB_Nacf_Sign_Approval(const QByteArray &request, qint16 requestLength, const QByteArray &imageKind,
                                 const QByteArray &imagePath, qint16 imagePathLength, QByteArray &reply) override;

private:
    QByteArray niceReply(const Outcome &o) const;
    QByteArray niceCatReply(const Request &r, const Outcome &o) const;
    QByteArray kisReply(const Outcome &o) const;
    qint16 kisExchange(const QString &name, const QByteArray &request, QByteArray &reply);
    class KisPosSim : public KisPosOcxControl {
    public:
        explicit KisPosSim(CardLibSimulator &s) : sim(s) {}
        QVariant property(int member) override;
        void setProperty(int member, const QVariant &value) override;
        QVariant call(int member, const QVariantList &args = {}) override;
        void exchange();
        CardLibSimulator &sim;
        QMap<int, QVariant> members;
    } m_kisPos{*this};
    // ---- end of NICE and KIS card exchanges ----
    // ---- PIN pads, KOCES cash receipts, cheques of the other networks ----
public:
    // What the customer keys on a PIN pad (Pad::Fails: the customer cancels).
    QString padNumber = QStringLiteral("01012345678");
    qint32 SMT_Keypad_Input(QByteArray &area, qint32 mode) override;
    qint32 keypad_callA(qint32 portNo, qint32 speed, QByteArray &area) override;
    qint32 CashBillRequestA(QByteArray &record, const CashBillArgs &args, qint32 last) override;
    qint32 BillRequestA(QByteArray &block, const BillArgs &args) override;
    // A cheque number ending in an even digit is sound, an odd one reported stolen, unless scripted.
    struct ChequeAnswer {
        bool ok = true, failure = false;
        QByteArray code, text;
        Outcome noReply; // a failure: the library's code
        Answer shape = Answer::Approve; // Blank and Short spoil the reply's layout
        QByteArray shaped(const QByteArray &reply) const;
    };
    ChequeAnswer chequeAnswer(const QByteArray &chequeNo);
    static bool isChequeRequest(qint32 van, const QByteArray &request);
    // Null when the library gets no reply (its code is then in the last cheque answer).
    QByteArray chequeReply(qint32 van, const QByteArray &request);

private:
    ChequeAnswer m_lastCheque;
    qint32 kftcPadNumber(QByteArray &replyArea);
    // NICE and KIS cash receipts and cheques; false when the request is none of them.
    bool niceCashOrCheque(const QByteArray &text, QByteArray &reply, qint32 *result);
    bool kisCashOrCheque(const QByteArray &request, QByteArray &reply, qint16 *result);
    // ---- end of PIN pads, KOCES cash receipts, cheques of the other networks ----
    // ---- Cash receipts per merchant terminal ----
public:
    // Every cash receipt the host accepted, in order, under the terminal id it came with: an issue with its
    // amount, a cancellation with the amount negated. A KICC pad cancellation that names no approval takes back
    // the terminal's standing issue of that number and amount; both are then marked undone.
    struct CashEntry {
        QString terminalId, approvalNo, maskedCard;
        qint64 amount = 0;
        bool undone = false;
    };
    QList<CashEntry> cashLedger;
    QList<CashEntry> standingCash() const;

private:
    void cashAccepted(const Request &r, const Outcome &o);
    // A cash receipt's cancellation decided as an issue would be, its approval not kept; `line` the script line.
    Outcome decideAsIssue(const Request &r, QString &line);
    Outcome undoCash(const Request &r);
    // A KIS or NICE cancellation: decided as an issue, refused ("원거래없음") unless it names a standing receipt
    // of its terminal with its amount still left.
    Outcome namedCashCancel(const Request &r);
    // ---- end of cash receipts per merchant terminal ----
    // ---- NICE cash receipts per merchant terminal ----
public:
    // The NICE cash-receipt cancellations the host accepted, in order, each with its own approval number and the
    // standing receipt of its terminal (approval number, date) it took back, named in cancels; one that names no
    // such receipt with its amount still left is refused as no such receipt.
    struct CashCancel {
        QString terminalId, approvalNo, date, cancels;
        qint64 amount = 0;
    };
    QList<CashCancel> niceCashCancels;

private:
    // The standing cash receipt a cancellation names (terminal, approval number, date when given) with at least
    // its amount left to take back, or -1.
    qsizetype cashReceiptNamed(const Request &r) const;
    // A cancellation that names one takes its amount back; the receipt is cancelled once nothing is left.
    void cashReceiptTakenBack(qsizetype named, qint64 amount);
    // ---- end of NICE cash receipts per merchant terminal ----
};

#include "records/sale_writer.h"
#include "records/rows/books_door.h"
#include "records/rows/sale_rows.h"
#include "records/rows/sale_statements.h"
#include "records/store_transaction.h"

#include <algorithm>
#include <utility>
#include <optional>
#include <vector>

#include "foundation/database.h"
#include "foundation/failure_notice.h"
#include "foundation/message_box.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/kv_settings.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/chit_numbering.h"
#include "records/goods_customer_records.h"
#include "records/rows/customer_rows.h"
#include "records/held_chits.h"
#include "records/row_image.h"
#include "records/sale_header.h"
#include "records/sale_identity.h"
#include "records/sale_lines.h"
#include "records/sale_payments.h"

namespace {

// A failed step of a writer. The statement goes to the text log only; message is a box of the writer's own
// for the cashier (the held and delivery deletions), empty for none.
struct StepFailure {
    StepFailure(QString step, int number, QString description, QString statement = {}, QString message = {})
        : step(std::move(step)), number(number), description(std::move(description)), statement(std::move(statement)),
          message(std::move(message))
    {
    }
    QString step;
    int number = 0;
    QString description;
    QString statement;
    QString message;
};

constexpr int kBandFullNumber = 0;
// Attempts at storing the header when other terminals keep taking the number first.
constexpr int kHeaderAttempts = 100;

QString errorText(const QString &step, int number, const QString &description)
{
    return QStringLiteral("[%1:%2:%3]").arg(step).arg(number).arg(description);
}

// Runs one step's statement; a refusal becomes the step's failure, the statement kept for the log.
void runStep(DbConnection &db, const SqlStatement &st, const QString &step)
{
    if (!db.execute(st)) throw StepFailure{step, db.lastErrorNumber(), db.lastErrorText(), st.render()};
}

// Steps whose statements wait to travel with the writer's next one (DbConnection::executeLater). A failure the
// connection traces back to one of them is reported as that step's own, as if it had run alone.
class LaterSteps {
public:
    LaterSteps(DbConnection &db, const QString &writer) : m_db(db), m_writer(writer) {}

    void run(const SqlStatement &st, const QString &step)
    {
        m_steps.push_back(Step{st, step});
        if (!m_db.executeLater(st, int(m_steps.size()))) throw failureOf(int(m_steps.size()));
    }
    // Sends what is still held, so that every step's outcome is known.
    void settle()
    {
        if (!m_db.sendLater()) throw traced(StepFailure{m_writer, m_db.lastErrorNumber(), m_db.lastErrorText(), QString()});
    }
    // The held step that made the connection's last failure, in place of f. Steps still held when something
    // else failed are sent first: one by one they would have run before it.
    StepFailure traced(const StepFailure &f) { return failureBehind().value_or(f); }

private:
    std::optional<StepFailure> failureBehind()
    {
        if (const int tag = m_db.takeLaterFailure()) return failureOf(tag);
        if (m_db.holdsLater() && !m_db.sendLater()) {
            if (const int tag = m_db.takeLaterFailure()) return failureOf(tag);
        }
        return std::nullopt;
    }
    struct Step {
        SqlStatement statement;
        QString name;
    };
    StepFailure failureOf(int tag) const
    {
        const Step &s = m_steps[std::size_t(tag - 1)];
        return StepFailure{s.name, m_db.lastErrorNumber(), m_db.lastErrorText(), s.statement.render()};
    }
    DbConnection &m_db;
    QString m_writer;
    std::vector<Step> m_steps;
};

// Stores the goods lines in use as multi-row INSERTs. A refused line fails as its own step, as it would one
// by one: the lines after it keep their chit number as it was and are not stored.
void storeLines(DbConnection &db, PanGodsRows &rows, SqlStatement (*insertSql)(qint32), const QString &step)
{
    QList<SqlStatement> statements;
    QList<int> lineNos;
    QList<qint32> before;
    const auto flush = [&] {
        qsizetype failed = 0;
        if (db.executeRows(statements, &failed)) return;
        // failed -1: a step held before the lines failed in their round trip; none of them ran.
        for (qsizetype k = std::max<qsizetype>(failed + 1, 0); k < lineNos.size(); ++k) rows[lineNos[k]].PcgChtNo = before[k];
        if (failed < 0) throw StepFailure{step.arg(lineNos.value(0)), db.lastErrorNumber(), db.lastErrorText(), QString()};
        throw StepFailure{step.arg(lineNos[failed]), db.lastErrorNumber(), db.lastErrorText(), statements[failed].render()};
    };
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        if (!rows[i].inUse()) continue;
        before << rows[i].PcgChtNo;
        rows[i].PcgChtNo = glPanChtNo;
        try {
            statements << insertSql(i);
        } catch (...) {
            // The lines before it go in first, as they would have one by one.
            try {
                flush();
            } catch (...) {
                rows[i].PcgChtNo = before.back();
                throw;
            }
            throw;
        }
        lineNos << i;
    }
    flush();
}

// Runs a copy step for the central database; it shows no message.
void runCopyStep(const std::function<void()> &hook, const QString &step)
{
    if (!hook) return;
    try {
        hook();
    } catch (const DbError &e) {
        throw StepFailure{step, e.number, e.text, QString()};
    } catch (const std::exception &e) {
        throw StepFailure{step, 0, QString::fromUtf8(e.what()), QString()};
    }
}

QString bandFullText(bool credit)
{
    return credit ? QStringLiteral("오늘 외상 전표번호(%1~%2)를 모두 사용하여 저장할 수 없습니다.").arg(kChtNoCreditLow).arg(kChtNoCreditHigh)
                  : QStringLiteral("오늘 전표번호(%1~%2)를 모두 사용하여 저장할 수 없습니다.").arg(kChtNoBandLow).arg(kChtNoBandHigh);
}

void checkBand(qint32 no, bool credit)
{
    if (!gbChtNoInBand(no, credit)) {
        const QString text = bandFullText(credit);
        throw StepFailure{QStringLiteral("gsPanChitInsert"), kBandFullNumber, text, QString(), text};
    }
}

qint16 workYymm() { return qint16((giWorkYear % 100) * 100 + giWorkMon); }

// A sale from the screens is sent to the shop later when it is stored offline, whatever the mode was when
// its settlement opened; the marks of a collected credit chit stay.
void markTransfer()
{
    const qint16 flag = giOnLine == 1 ? 1 : 0;
    if (gtPanChit.PctJunsong == 0 || gtPanChit.PctJunsong == 1) gtPanChit.PctJunsong = flag;
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i) {
        PanGodsLine &g = gtPanGods[i];
        if (g.inUse() && (g.PcgJunsong == 0 || g.PcgJunsong == 1)) g.PcgJunsong = flag;
    }
}

// Where the shop writer's number comes from; a number refused as taken is looked for again the same way.
enum class NumberSource { Kept, Running, Clock };

// The sale's number in the shop's table is its terminal copy's too, so receipt, terminal and shop name it alike:
// a number is taken only when no chit of the work date holds it on either side. no is free on one side already
// (freeInShop: in PanChit on gAdoMain, else among the copies in PanChitT on gAdoPos).
qint32 freeOnBothSides(qint32 no, bool freeInShop)
{
    for (int attempt = 0; attempt < kHeaderAttempts; ++attempt) {
        const qint32 other = glWrapChtNo(freeInShop ? glFreeChtNoT(no) : glFreeChtNo(no));
        if (other == no) return no;
        no = other;
        freeInShop = !freeInShop;
    }
    // The header's insert refuses a number still taken and says so.
    return no;
}

// The number the last shop writer took among those the terminal's copies leave free (0: none): the terminal
// writer that follows it keeps that number without looking again.
qint32 g_copyNoFree = 0;

// Offline, the sale whose store lost its answer keeps the number the shop may hold it under, when the terminal
// leaves it free: it is then one sale under one number wherever it is found, and the next online login finds
// it under that number in the shop. 0 when there is none to keep.
qint32 failedStoreNoAgain()
{
    if (giOnLine == 1 || glFailedStoreChitNo == 0 || !gtFailedStoreSale || !gtFailedStoreSale->isCurrentSale()) return 0;
    const qint32 no = glFailedStoreChitNo;
    if (glFreeChtNoT(no) != no || glFreeChtNo(no) != no) return 0;
    return no;
}

bool chitStored(const QString &table, const PanChitRow &h)
{
    RsPtr rs;
    const qint32 rows = glOpenRs(gAdoMain, rs,
                                 SqlStatement(QStringLiteral("Select PctChtNo From %1 Where PctDate=? And PctChtNo=?").arg(table),
                                              {h.PctDate, int(h.PctChtNo)}));
    CloseRs(rs);
    return rows > 0;
}

// Runs the header INSERT. When another terminal stored the same number since it was chosen, the header
// takes the next free number and tries again, inside a savepoint so the transaction stays usable.
void storeHeader(DbConnection &db, NumberSource source, bool credit)
{
    const QString table = QStringLiteral("PanChit") + gsWorkMonSuffix();
    const bool guarded = db.inTransaction() && source != NumberSource::Kept;
    const QString sp = QStringLiteral("vk_chit_header");
    for (int attempt = 1;; ++attempt) {
        const SqlStatement st = gsPanChitInsSql();
        if (!guarded) {
            runStep(db, st, QStringLiteral("gsPanChitInsSql"));
            return;
        }
        if (!db.savepoint(sp)) throw StepFailure{QStringLiteral("gsPanChitInsert"), db.lastErrorNumber(), db.lastErrorText(), QString()};
        if (db.execute(st)) {
            db.releaseSavepointLater(sp);
            return;
        }
        const StepFailure failure{QStringLiteral("gsPanChitInsSql"), db.lastErrorNumber(), db.lastErrorText(), st.render()};
        if (!db.rollbackToSavepoint(sp) || !db.releaseSavepoint(sp)) throw failure;
        if (attempt >= kHeaderAttempts || !chitStored(table, gtPanChit)) throw failure;
        const qint32 taken = gtPanChit.PctChtNo;
        qint32 no;
        if (source == NumberSource::Running) {
            no = freeOnBothSides(std::max(glPanChtNoNext(gtPanChit.PctDate, 0, workYymm()), taken + 1), true);
            checkBand(no, credit);
        } else {
            no = freeOnBothSides(glWrapChtNo(glFreeChtNo(glWrapChtNo(taken + 1))), true);
        }
        gtPanChit.PctChtNo = no;
        glPanChtNo = no;
    }
}

// Looks up a held or delivery chit by a statement that may fail without harm: the look-up runs under a
// savepoint so a failure leaves the transaction usable. Returns the found chit's date and number.
bool lookUpChit(DbConnection &db, const SqlStatement &st, const char *dateCol, const char *noCol, QString &date, Currency &no)
{
    const bool guarded = db.inTransaction();
    const QString sp = QStringLiteral("vk_chit_lookup");
    if (guarded && !db.savepoint(sp)) return false;
    bool found = false;
    RsPtr rs;
    try {
        if (glOpenRs(gAdoPos, rs, st) > 0) {
            date = gsVal(rs->field(QString::fromLatin1(dateCol)));
            no = gcVal(rs->field(QString::fromLatin1(noCol)));
            found = true;
        }
        CloseRs(rs);
        if (guarded) db.releaseSavepointLater(sp);
    } catch (const DbError &) {
        CloseRs(rs);
        if (guarded) {
            db.rollbackToSavepoint(sp);
            db.releaseSavepoint(sp);
        }
        return false;
    }
    return found;
}

// Runs the three deletes of a held or delivery chit and tests them together after the third.
void deleteChitRows(DbConnection &db, const QList<SqlStatement> &deletes, const QString &step, const QString &message)
{
    bool ok = true;
    int number = 0;
    QString description;
    for (const SqlStatement &st : deletes) {
        if (!db.execute(st) && ok) {
            ok = false;
            number = db.lastErrorNumber();
            description = db.lastErrorText();
        }
    }
    if (!ok) throw StepFailure{step, number, description, QString(), message};
}

const QString kHeldDeleteMessage = QStringLiteral("전표기록시 대기삭제중 오류");
const QString kDeliveryDeleteMessage = QStringLiteral("전표기록시 배달삭제중 오류");

QString failWriter(const StepFailure &f)
{
    // The statement and the driver's words are for the log; the caller tells the cashier what is kept.
    LogFailure(QStringLiteral("판매 기록 실패"), DbFailure{f.step, f.number, f.description, f.statement});
    if (!f.message.isEmpty()) MsgBox(f.message, vbOKOnly, gsCurrentWindowTitle(QStringLiteral("저장오류")));
    return errorText(f.step, f.number, f.description);
}

// body(later) runs the writer's steps; what it leaves held is sent before the transaction ends.
template <class Body>
QString runWriter(const QString &name, DbConnection &db, qint16 callerHoldsTrans, Body body, const std::function<void()> &onFailure)
{
    gsPanChtErr.clear();
    bool own = false;
    LaterSteps later(db, name);
    std::optional<BooksDoor> door;
    try {
        if (!callerHoldsTrans) {
            if (!db.beginTrans()) throw StepFailure{name, db.lastErrorNumber(), db.lastErrorText(), QString()};
            own = true;
            // Written on its own: the copy of a sale the shop took through the door, saved once more.
            door.emplace(db, BooksCopyKind::Money);
        }
        body(later);
        later.settle();
        if (own) {
            own = false;
            if (!db.commitTrans()) throw StepFailure{name, db.lastErrorNumber(), db.lastErrorText(), QString()};
        }
        return QString();
    } catch (const StepFailure &f) {
        gsPanChtErr = failWriter(later.traced(f));
    } catch (const DbError &e) {
        gsPanChtErr = failWriter(later.traced(StepFailure{name, e.number, e.text, QString()}));
    } catch (const RowImageError &e) {
        gsPanChtErr = failWriter(later.traced(StepFailure{name, e.number, e.text, QString()}));
    } catch (const std::exception &e) {
        gsPanChtErr = failWriter(later.traced(StepFailure{name, 0, QString::fromUtf8(e.what()), QString()}));
    }
    glPanChtNo = 0;
    door.reset();
    if (own) db.rollbackTrans();
    onFailure();
    return gsPanChtErr;
}

// What the shop writer read of the running chit number setting, for the terminal writer of the same store.
struct ChitNoSeqRead {
    qint32 value = 0;
    SqlStatement statement;  // the settings statement the read left behind
};

QString shopInsert(qint16 callerHoldsTrans, qint16 kind, std::optional<ChitNoSeqRead> *seqRead);
QString terminalInsert(qint16 callerHoldsTrans, const std::optional<ChitNoSeqRead> &seqRead);

} // namespace

QString gsPanChitInsert(qint16 callerHoldsTrans, qint16 kind) { return shopInsert(callerHoldsTrans, kind, nullptr); }

QString gsPanChitTInsert(qint16 callerHoldsTrans) { return terminalInsert(callerHoldsTrans, std::nullopt); }

namespace {

QString shopInsert(qint16 callerHoldsTrans, qint16 kind, std::optional<ChitNoSeqRead> *seqRead)
{
    const QString name = QStringLiteral("gsPanChitInsert");
    if (!gAdoMain) return gsPanChtErr = errorText(name, 0, QStringLiteral("no connection"));
    DbConnection &db = *gAdoMain;
    const PanChitRow savedChit = gtPanChit;
    const PanGodsRows savedGods = gtPanGods;

    g_copyNoFree = 0;
    return runWriter(name, db, callerHoldsTrans, [&](LaterSteps &later) {
        const qint32 seq = glRegInt(QStringLiteral("PosChitNoSeq"));
        if (seqRead) *seqRead = ChitNoSeqRead{seq, gsSqlStmt};
        const bool online = giOnLine == 1;
        const bool credit = gbCreditChit(gtPanChit);

        NumberSource source;
        qint32 no;
        if (online && giReuseChtNo != 0 && glReuseChtNo != 0) {
            source = NumberSource::Kept;
            no = glReuseChtNo;
        } else if (seq != 0) {
            source = NumberSource::Running;
            no = failedStoreNoAgain();
            if (no == 0) {
                no = freeOnBothSides(glWrapChtNo(glPanChtNoNext(gtPanChit.PctDate, online ? 0 : 1, workYymm())), online);
                checkBand(no, credit);
            }
        } else {
            source = NumberSource::Clock;
            no = failedStoreNoAgain();
            if (no == 0) no = freeOnBothSides(glWrapChtNo(glNewChtNo(online ? 1 : 2)), online);
        }
        no = glWrapChtNo(no);
        if (const auto hook = gfAfterChitNumbered) hook(no);
        gtPanChit.PctChtNo = no;
        glPanChtNo = no;

        if (kind == 0) {
            gtPanChit.PctMoney += gtPanList.PclJaSangPum + gtPanList.PclTaSangPum;
            markTransfer();
        }

        storeHeader(db, source, credit);
        if (source != NumberSource::Kept) g_copyNoFree = glPanChtNo;
        runCopyStep(gfMovePanChitTs, QStringLiteral("gtMovePanChitTs"));

        // The list, cards and customer go with the lines, in their round trip.
        gtPanList.PclChtNo = glPanChtNo;
        later.run(gsPanListInsSql(), QStringLiteral("gsPanListInsSql"));
        runCopyStep(gfMovePanListTs, QStringLiteral("gtMovePanListTs"));

        for (int k = 0; k <= PanCardRows::LastDataSlot; ++k) {
            if (!gtPanCard[k].hasAmount()) continue;
            gtPanCard[k].PcdChtNo = glPanChtNo;
            later.run(gsPanCardInsSql(k), QStringLiteral("gsPanCardInsSql(%1)").arg(k));
        }

        if (!gtCstCode.CcdKey.isZero()) {
            gtCstCode.CcdLpdate = gfPosClock().date().toString(QStringLiteral("yyyyMMdd"));
            const SqlStatement upd = gsCstCodeUptSql();
            if (giTsState == 0) later.run(upd, QStringLiteral("gsCstCodeUptSql"));
            runCopyStep(gfMoveCstCodeTs, QStringLiteral("gtMoveCstCodeTs"));
        }

        storeLines(db, gtPanGods, gsPanGodsInsSql, QStringLiteral("gsPanGodsInsSql(%1)"));
        // Nothing held goes past the lines (a sale without lines sends it here).
        later.settle();

        if (kind == 0 && gtWatChitT.WctChtNo != 0) {
            const QVariantList key{gtWatChitT.WctDate, int(gtWatChitT.WctChtNo)};
            deleteChitRows(db,
                           {SqlStatement(QStringLiteral("Delete From WatChit Where WctDate=? And WctChtNo=?"), key),
                            SqlStatement(QStringLiteral("Delete From WatGods Where WcgDate=? And WcgChtNo=?"), key),
                            SqlStatement(QStringLiteral("Delete From WatGodsSpeed Where WcgSDate=? And WcgSChtNo=?"), key)},
                           QStringLiteral("gsWatChitDelSql"), kHeldDeleteMessage);
        }
    }, [&] {
        g_copyNoFree = 0;
        gtPanChit = savedChit;
        gtPanGods = savedGods;
    });
}

// seqRead: the shop writer's read of the same store, taken instead of reading the setting again.
QString terminalInsert(qint16 callerHoldsTrans, const std::optional<ChitNoSeqRead> &seqRead)
{
    const QString name = QStringLiteral("gsPanChitTInsert");
    if (!gAdoPos) return gsPanChtErr = errorText(name, 0, QStringLiteral("no connection"));
    DbConnection &db = *gAdoPos;

    return runWriter(name, db, callerHoldsTrans, [&](LaterSteps &later) {
        qint32 seq;
        if (seqRead) {
            seq = seqRead->value;
            gsSqlStmt = seqRead->statement;
        } else {
            seq = glRegInt(QStringLiteral("PosChitNoSeq"));
        }
        gtPanChitT = gtPanChit;
        gtPanGodsT = gtPanGods;
        gtPanListT = gtPanList;
        gtPanCardT = gtPanCard;

        const bool credit = gbCreditChit(gtPanChit);
        qint32 no = gtPanChitT.PctChtNo;
        const qint32 checkedNo = std::exchange(g_copyNoFree, 0);
        const bool freeAmongCopies = no != 0 && checkedNo == no;
        if (giOnLine == 1 && giReuseChtNo != 0 && glReuseChtNo != 0) {
            // The kept number wins over whatever the terminal table would give.
            no = glReuseChtNo;
        } else if (!credit && !freeAmongCopies && glFreeChtNoT(no) != no) {
            // The copy keeps the sale's number (the shop writer took one the copies leave free); only a copy
            // written apart from its sale, once another took that number, is numbered on its own.
            if (seq != 0) {
                no = glPanChtNoNext(gtPanChitT.PctDate, 1, workYymm());
                checkBand(no, credit);
            } else {
                no = glFreeChtNoT(gtPanChit.PctChtNo);
            }
        }
        no = glWrapChtNo(no);
        gtPanChitT.PctChtNo = no;
        glPanChtNo = no;

        // The header, list and cards go with the lines, in their round trip.
        later.run(gsPanChitTInsSql(), QStringLiteral("gsPanChitTInsSql"));

        gtPanListT.PclChtNo = glPanChtNo;
        later.run(gsPanListTInsSql(), QStringLiteral("gsPanListTInsSql"));

        for (int k = 0; k <= PanCardRows::LastDataSlot; ++k) {
            if (!gtPanCardT[k].hasAmount()) continue;
            gtPanCardT[k].PcdChtNo = glPanChtNo;
            later.run(gsPanCardTInsSql(k), QStringLiteral("gsPanCardTInsSql(%1)").arg(k));
        }

        storeLines(db, gtPanGodsT, gsPanGodsTInsSql, QStringLiteral("gsPanGodsTInsSql(%1)"));
        later.settle();

        QString date;
        Currency found;
        if (gtWatChitT.WctChtNo != 0
            && lookUpChit(db,
                          SqlStatement(QStringLiteral("Select * From WatChitT Where WctWrtDate=? And WctWrtTime=? And WctHab=?"),
                                       {gtWatChitT.WctWrtdate, gtWatChitT.WctWrttime, QVariant::fromValue(gtWatChitT.WctHab)}),
                          "WctDate", "WctChtNo", date, found)) {
            const QVariantList key{date, QVariant::fromValue(found)};
            deleteChitRows(db,
                           {SqlStatement(QStringLiteral("Delete From WatChitT Where WctDate=? And WctChtNo=?"), key),
                            SqlStatement(QStringLiteral("Delete From WatGodsT Where WcgDate=? And WcgChtNo=?"), key),
                            SqlStatement(QStringLiteral("Delete From WatGodsTSpeed Where WcgSDate=? And WcgSChtNo=?"), key)},
                           QStringLiteral("gsWatChitTDelSql"), kHeldDeleteMessage);
        }
        if (gtBdlChit.BctChtNo != 0
            && lookUpChit(db,
                          SqlStatement(QStringLiteral("Select * From BdlChit Where BctWrtDate=? And BctChtno=? And BctWrtTime=? And BctHab=?"),
                                       {gtBdlChit.BctWrtdate, int(gtBdlChit.BctChtNo), gtBdlChit.BctWrttime,
                                        QVariant::fromValue(gtBdlChit.BctHab)}),
                          "BctDate", "BctChtNo", date, found)) {
            const QVariantList key{date, QVariant::fromValue(found)};
            deleteChitRows(db,
                           {SqlStatement(QStringLiteral("Delete From BdlChit Where BctDate=? And BctChtNo=?"), key),
                            SqlStatement(QStringLiteral("Delete From BdlGods Where BcgDate=? And BcgChtNo=?"), key),
                            SqlStatement(QStringLiteral("Delete From BdlGodsSpeed Where BcgSDate=? And BcgSChtNo=?"), key)},
                           QStringLiteral("gsBdlChitDelSql"), kDeliveryDeleteMessage);
        }
    }, [] {});
}

} // namespace

void HoldShopStoredSale(bool terminalStored)
{
    gtShopStoredSale = ShopStoredSale{SaleSnapshot::take(), terminalStored};
}

bool gbShopStoredSaleAgain()
{
    return gtShopStoredSale && gtShopStoredSale->isCurrentSale();
}

namespace {

// The failed store's sale found stored under number no in the month tables + sfx of conn: the images take the
// rows held there (the header with its number and cash part, the list with its points, the cards) and it is held
// as shop-stored, no longer a failed store.
void holdFoundSale(const DbConn &conn, const QString &sfx, qint32 no, bool terminalStored)
{
    const QVariantList key{gtPanChit.PctDate, no};
    RsPtr rs;
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From PanChit%1 Where PctDate=? And PctChtNo=?").arg(sfx), key)) > 0)
        gtPanChit.fromRow(*rs);
    if (glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From PanList%1 Where PclDate=? And PclChtNo=?").arg(sfx), key)) > 0)
        gtPanList.fromRow(*rs);
    glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select * From PanCard%1 Where PcdDate=? And PcdChtNo=?").arg(sfx), key));
    for (; !rs->eof(); rs->moveNext()) {
        PanCardSlot slot;
        slot.fromRow(*rs);
        if (slot.PcdSeqNo >= 0 && slot.PcdSeqNo <= PanCardRows::LastDataSlot) gtPanCard[slot.PcdSeqNo] = slot;
    }
    CloseRs(rs);
    for (int i = 1; i <= PanGodsRows::MaxLine; ++i)
        if (gtPanGods[i].inUse()) gtPanGods[i].PcgChtNo = no;
    glPanChtNo = no;
    HoldShopStoredSale(terminalStored);
    gtFailedStoreSale.reset();
    gbFailedStoreUnknown = false;
}

} // namespace

bool gbFailedStoreInShop()
{
    if (!gtFailedStoreSale) return false;
    const SaleSnapshot failed = *gtFailedStoreSale;
    if (!failed.isCurrentSale()) {
        gtFailedStoreSale.reset();
        gbFailedStoreUnknown = false;
        return false;
    }
    gtPanChit.PctWrtdate = failed.chit.PctWrtdate;
    gtPanChit.PctWrttime = failed.chit.PctWrttime;
    if (giOnLine != 1 || !gAdoMain || !gAdoPos || gAdoMain.get() == gAdoPos.get()) return false;
    const QString sfx = gsWorkMonSuffix();
    const qint32 no = glStoredChitNo(gAdoMain, sfx, gtPanChit, gtPanGods, glFailedStoreChitNo);
    if (no == 0) return false;
    holdFoundSale(gAdoMain, sfx, no, false);
    return true;
}

FailedStoreOutcome geFailedStoreOutcome()
{
    if (!gtFailedStoreSale) {
        gbFailedStoreUnknown = false;
        return FailedStoreOutcome::NotStored;
    }
    // The failed store's sale in the images, its time of writing as that store wrote it.
    gtFailedStoreSale->restore();
    const QString sfx = gsWorkMonSuffix();
    // Online, the shop through the program's own connection, opened anew when its link was lost. Offline the
    // counter works on the terminal until the next login: a sale found in the shop could not be finished here.
    const DbConn shop = gAdoMain;
    if (giOnLine == 1 && shop && shop != gAdoPos && shop->answersAgain()) {
        try {
            if (const qint32 no = glStoredChitNo(shop, sfx, gtPanChit, gtPanGods, glFailedStoreChitNo); no != 0)
                {
                holdFoundSale(shop, sfx, no, false);
                return FailedStoreOutcome::Stored;
            }
            // Still kept: the next store of the sale looks once more, should the lost session's commit land late.
            gbFailedStoreUnknown = false;
            return FailedStoreOutcome::NotStored;
        } catch (const DbError &) {
            // It stopped answering again: the terminal is asked.
            gtFailedStoreSale->restore();
        }
    }
    // The terminal's copy is written only after the shop took the sale.
    if (gAdoPos) {
        try {
            const QString tsfx = QStringLiteral("T") + sfx;
            if (const qint32 no = glStoredChitNo(gAdoPos, tsfx, gtPanChit, gtPanGods, glFailedStoreChitNo); no != 0) {
                holdFoundSale(gAdoPos, tsfx, no, true);
                return FailedStoreOutcome::Stored;
            }
        } catch (const DbError &) {
            gtFailedStoreSale->restore();
        }
    }
    return FailedStoreOutcome::Unknown;
}

QString gsShopStoredSaleTInsert()
{
    if (!gtShopStoredSale) return QString();
    ShopStoredSale &s = *gtShopStoredSale;
    s.restore();
    if (s.terminalStored) return QString();
    const QString err = gsPanChitTInsert(0);
    if (err.isEmpty()) s.terminalStored = true;
    return err;
}

QString gsPanChitStore(qint16 kind)
{
    const QString name = QStringLiteral("gsPanChitStore");
    if (!gAdoMain || !gAdoPos) return errorText(name, 0, QStringLiteral("no connection"));
    if (gbShopStoredSaleAgain()) {
        const QString err = gsShopStoredSaleTInsert();
        if (err.isEmpty()) gtShopStoredSale.reset();
        return err;
    }
    gtShopStoredSale.reset();

    QString err;
    try {
        // Out of scope before the shop commit: both rolled back and the images put back.
        StoreTransaction trans(BooksCopyKind::Money, gAdoMain, gAdoPos);
        // Both writers number the sale by one read of the setting.
        std::optional<ChitNoSeqRead> seqRead;
        err = shopInsert(1, kind, &seqRead);
        if (err.isEmpty()) err = terminalInsert(1, seqRead);
        if (err.isEmpty()) {
            try {
                trans.commit();
                return QString();
            } catch (const TerminalCommitFailed &e) {
                // The shop has the sale; only the terminal copy is missing. It is written once more on its own;
                // failing that the images keep the stored sale, held so that saving it again writes only that copy.
                err = errorText(QStringLiteral("CommitTrans"), e.number, e.text);
                HoldShopStoredSale(false);
                if (gsShopStoredSaleTInsert().isEmpty()) {
                    gtShopStoredSale.reset();
                    return QString();
                }
                return gsPanChtErr = err;
            } catch (const DbError &e) {
                err = errorText(QStringLiteral("CommitTrans"), e.number, e.text);
            }
        }
    } catch (const DbError &e) {
        err = errorText(name, e.number, e.text);
    }
    gsPanChtErr = err;
    return err;
}

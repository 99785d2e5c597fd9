/*
 * Finds goods rows by one of several codes and leaves the outcome in shared globals: gtGdsCode,
 * gcBssNo, gcCmsNo and gcTrsDanga. A look-up clears the three side results, runs a query that
 * joins goods to sets and bundles, and copies the first row; apart from the hot-key number look-up
 * it then goes on to the set step and the partner price step. gcTrsNo and gcTrsKey must therefore
 * be set before the call. A living GoodsReadAhead registers itself in g_readAhead and can stand in
 * for the barcode query.
 */
#include "sales/goods_lookup.h"

#include <QSet>
#include <optional>

#include "foundation/not_available.h"

#include "foundation/database.h"
#include "foundation/pos_settings.h"
#include "foundation/recordset.h"
#include "foundation/session.h"
#include "foundation/values.h"
#include "records/goods_customer_records.h"
#include "records/sale_reader.h"

namespace {

// Goods with their set (outer) and bundle (outer); the highest bundle number first, goods without one last.
const QString kGoodsJoin = QStringLiteral(
    " From GdsCode A"
    " Left Join CmsCode B On A.GcdKey = B.CmsNo2"
    " Left Join BssCode C On A.GcdKey = C.BssNo2 ");
const QString kGoodsCols = QStringLiteral(" Select A.*, B.CmsNo, C.BssNo ");
// The Case puts rows without a bundle last whatever place the database gives Null in a descending
// sort; the first row thus carries the highest bundle number, which readFirst takes.
const QString kBundleOrder = QStringLiteral(" Order By (Case When C.BssNo Is Null Then 1 Else 0 End), C.BssNo Desc ");

QString workDateText() { return gsDateText(giWorkYear, giWorkMon, giWorkDay, 0, 0); }

// Without this, a set, bundle or partner price found for the previous goods would still stand when
// the next goods have none.
void resetResults()
{
    gcBssNo = Currency();
    gcCmsNo = Currency();
    gcTrsDanga = Currency();
}

// Key page of the keyboard type, with the shift state where the keyboard has one.
void appendKeyPage(SqlStatement &st, qint16 shift)
{
    // Each condition with a question mark adds its value in the same step, so text and values stay
    // paired. Callers must have bound the key number or key value already and add the Order By
    // afterwards. A keyboard type outside 0 to 4 adds no condition, so the key pages are not told
    // apart.
    switch (giSetKey) {
    case 0: st.sql += QStringLiteral(" And D.KeySel=3 "); break;
    case 1: st.sql += QStringLiteral(" And D.KeySel=1 And D.GcdSss1=? "); st << int(shift); break;
    case 2: st.sql += QStringLiteral(" And D.KeySel=0 "); break;
    case 3: st.sql += QStringLiteral(" And D.KeySel=2 And D.GcdSss1=? "); st << int(shift); break;
    case 4: st.sql += QStringLiteral(" And D.KeySel=4 And D.GcdSss1=? "); st << int(shift); break;
    default: break;
    }
}

Currency fieldVal(const Recordset &rs, const char *name) { return gcVal(rs.field(QLatin1String(name))); }

// The set step: one row takes its set key as it is; with several rows the first set key that names a set
// goods valid on the work date. Rows without a set name nothing and are passed over.
void setStep(Recordset &rs, qint32 rows)
{
    // Note that with one row the set is taken without the date check, while with several rows each
    // set key is checked against GdsCode. With set keys 0, 70 and 80, where 70 has expired and 80
    // is valid, gcCmsNo becomes 80; if none is valid it stays 0. The loop moves the cursor, so
    // callers must reposition before reading rs again.
    rs.moveFirst();
    if (rows == 1) {
        gcCmsNo = fieldVal(rs, "CmsNo");
        return;
    }
    const QString today = workDateText();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const Currency cms = fieldVal(rs, "CmsNo");
        if (cms.isZero()) continue;
        RsPtr t;
        const qint32 n = glOpenRs(gAdoMain, t,
                                  SqlStatement(QStringLiteral(" Select GcdKey From GdsCode"
                                                              " Where GcdKey=? And GcdSel1=9 And GcdStDate<=? And GcdEdDate>=? "),
                                               {QVariant::fromValue(cms), today, today}));
        if (n > 0) {
            gcCmsNo = gcVal(t->field(0));
            CloseRs(t);
            return;
        }
        CloseRs(t);
    }
}

// The read-ahead glReadGdsBarcode answers from, while one lives.
const GoodsReadAhead *g_readAhead = nullptr;

// Drops trailing blanks so that a padded stored barcode and a typed one give the same hash key;
// leading blanks are kept.
QString barcodeKey(const QString &code)
{
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == u' ') --n;
    return code.left(n);
}

// price: the partner's price read ahead with the goods row (Null: none stored), when it was.
void partnerPriceStep(const std::optional<QVariant> &price = std::nullopt)
{
    // Without a trade partner, or with partner number 88000, gcTrsDanga keeps the 0 from
    // resetResults. The GoodsReadAhead constructor tests the same condition, and the two must stay
    // alike.
    if (gcTrsNo.isZero() || gcTrsKey.isZero() || gcTrsNo == Currency(88000)) return;
    if (price) {
        // A Null price leaves gcTrsDanga at 0, the same outcome as a query that finds no row.
        if (!price->isNull()) gcTrsDanga = gcVal(*price);
        return;
    }
    RsPtr t;
    // Uses the key in gtGdsCode, so MoveGdsCode must have run for the goods being looked up.
    if (glOpenRs(gAdoMain, t,
                 SqlStatement(QStringLiteral(" Select TpsMech1 From TrsPris Where TpsTrsKey=? And TpsGdsKey=? "),
                              {QVariant::fromValue(gcTrsKey), QVariant::fromValue(gtGdsCode.GcdKey)}))
        > 0)
        gcTrsDanga = gcVal(t->field(0));
    CloseRs(t);
}

// Goods record and bundle number from the first row, then the set and partner steps.
qint32 readFirst(RsPtr &rs, qint32 rows, bool readAhead = false)
{
    rs->moveFirst();
    MoveGdsCode(*rs);
    gcBssNo = fieldVal(*rs, "BssNo");
    setStep(*rs, rows);
    // setStep may have run to the end of the rows, and the price below belongs to the first one.
    rs->moveFirst();
    // The prices read ahead hold for one partner. If gcTrsKey has changed since, the price is
    // queried afresh although the goods rows still come from the read-ahead.
    const bool priced = readAhead && g_readAhead->partnerKey() == gcTrsKey;
    partnerPriceStep(priced ? std::optional<QVariant>(rs->field(QStringLiteral("RdaTrsDanga"))) : std::nullopt);
    return rows;
}

SqlStatement byGoodsNo(Currency no)
{
    return SqlStatement(kGoodsCols + kGoodsJoin + QStringLiteral(" Where A.GcdNo=? ") + kBundleOrder, {QVariant::fromValue(no)});
}

} // namespace

qint32 glReadGdsNo(Currency gdsNo)
{
    if (gdsNo.isZero()) return 0;
    resetResults();
    RsPtr rs;
    const qint32 rows = glOpenRs(gAdoMain, rs, byGoodsNo(gdsNo));
    if (rows == 0) return 0;
    return readFirst(rs, rows);
}

// Tries the read-ahead first, then the barcode query, then the goods number. The check for several
// goods comes before resetResults, so that early return leaves the globals of the previous look-up
// untouched.
qint32 glReadGdsBarcode(const QString &code, qint16 countOnly, qint32 *goods)
{
    if (goods) *goods = 0;
    if (code.isEmpty()) return 0;
    RsPtr rs = g_readAhead ? g_readAhead->rowsOfBarcode(code) : nullptr;
    const bool readAhead = rs != nullptr;
    qint32 rows = readAhead ? rs->rowCount()
                            : glOpenRs(gAdoMain, rs,
                                       SqlStatement(kGoodsCols + kGoodsJoin + QStringLiteral(" Where A.GcdBarcode=? ") + kBundleOrder, {code}));
    if (goods) {
        // Counts distinct goods keys, not rows: one item in two sets and three bundles gives six
        // rows but one key.
        QSet<qint64> keys;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) keys.insert(fieldVal(*rs, "GcdKey").raw());
        *goods = qint32(keys.size());
        if (*goods > 1) return rows;
    }
    resetResults();
    // This fallback runs after the count, so goods stays 0 for an item found by its number.
    if (rows == 0 && code.size() >= 8 && code.size() <= 10) {
        Currency no;
        try {
            // Digits too large for Currency leave no at zero, which skips the goods number query.
            no = gcVal(code);
        } catch (const CurrencyOverflow &) {
        }
        // m_barcodeRows holds just barcodes with at least one row, so a read-ahead answer does not
        // get here and readAhead still describes where rs came from.
        if (!no.isZero()) rows = glOpenRs(gAdoMain, rs, byGoodsNo(no));
    }
    // With countOnly the side results have been cleared by now, but gtGdsCode is left alone.
    if (countOnly != 0 || rows == 0) return rows;
    return readFirst(rs, rows, readAhead);
}

// Loads two kinds of rows with one statement: kind 0 is each requested goods item itself, kind 1
// is each row found through that item's barcode, including other goods that carry it. The loop
// then indexes row positions, so the later look-ups move within m_rs instead of querying.
GoodsReadAhead::GoodsReadAhead(const QList<Currency> &keys)
{
    QStringList marks;
    QVariantList keyValues;
    for (const Currency &k : keys) {
        marks << QStringLiteral("?");
        keyValues << QVariant::fromValue(k);
    }
    // With no keys the object never registers, so barcodes go to the database; moveGoods returns
    // false before it would touch the null m_rs.
    if (marks.isEmpty()) return;
    // The partner's price of each goods item, as the look-up's partner step reads it.
    const bool partner = !(gcTrsNo.isZero() || gcTrsKey.isZero() || gcTrsNo == Currency(88000));
    // The -1 marks that no partner prices were read, and RdaTrsDanga is then Null in the rows.
    m_trsKey = partner ? gcTrsKey : Currency(-1);
    const QString in = marks.join(u',');
    SqlStatement st(QStringLiteral("Select 0 As RdaKind, A.GcdKey As RdaKey, 0 As RdaLast, A.*, Null As CmsNo, Null As BssNo, Null As RdaTrsDanga"
                                   " From GdsCode A Where A.GcdKey In (%1)"
                                   " Union All"
                                   " Select 1, K.GcdKey, (Case When C.BssNo Is Null Then 1 Else 0 End), A.*, B.CmsNo, C.BssNo, %2"
                                   " From GdsCode K Join GdsCode A On A.GcdBarcode = K.GcdBarcode"
                                   " Left Join CmsCode B On A.GcdKey = B.CmsNo2"
                                   " Left Join BssCode C On A.GcdKey = C.BssNo2"
                                   " Where K.GcdKey In (%1) And K.GcdBarcode <> ''"
                                   // The look-up's order within each barcode: the highest bundle number first, none last.
                                   " Order By RdaKind, RdaKey, RdaLast, BssNo Desc")
                        .arg(in, partner ? QStringLiteral("(Select TpsMech1 From TrsPris Where TpsTrsKey=? And TpsGdsKey=A.GcdKey)")
                                         : QStringLiteral("Null")));
    // Values must follow the question marks in text order: the first In list, the partner in the
    // second Select's column list, then the second In list. Keys 11 and 12 with partner 7 bind as
    // 11, 12, 7, 11, 12.
    st.values << keyValues;
    if (partner) st.values << QVariant::fromValue(gcTrsKey);
    st.values << keyValues;
    glOpenRs(gAdoMain, m_rs, st);
    // Each barcode's rows from the first of its recalled goods (two recalled goods of one barcode read it alike).
    QHash<qint64, QString> barcodeOf;
    QHash<QString, qint64> readFor;
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext()) {
        const qint64 key = gcVal(m_rs->field(QStringLiteral("RdaKey"))).raw();
        // The sort on RdaKind brings these rows first, so barcodeOf is complete before the first
        // barcode row asks for it.
        if (gcVal(m_rs->field(QStringLiteral("RdaKind"))).isZero()) {
            m_goodsRow.insert(key, m_rs->position());
            barcodeOf.insert(key, barcodeKey(gsVal(m_rs->field(QStringLiteral("GcdBarcode")))));
            continue;
        }
        const QString barcode = barcodeOf.value(key);
        if (barcode.isEmpty()) continue;
        // The first goods key to reach a barcode claims it. If goods 5 and 9 share one, the query
        // returns the same rows under both keys; those under 5 are kept and those under 9 skipped,
        // or each row would be listed twice.
        if (readFor.value(barcode, key) != key) continue;
        readFor.insert(barcode, key);
        m_barcodeRows[barcode] << m_rs->position();
    }
    // Registered last, so a query that throws never leaves g_readAhead pointing at a half-built
    // object.
    g_readAhead = this;
}

GoodsReadAhead::~GoodsReadAhead()
{
    // A read-ahead built later may have taken the pointer over; it must stay registered when this
    // one goes.
    if (g_readAhead == this) g_readAhead = nullptr;
}

bool GoodsReadAhead::moveGoods(Currency key) const
{
    const auto at = m_goodsRow.constFind(key.raw());
    if (at == m_goodsRow.cend()) return false;
    m_rs->setPosition(*at);
    MoveGdsCode(*m_rs);
    return true;
}

std::unique_ptr<Recordset> GoodsReadAhead::rowsOfBarcode(const QString &code) const
{
    const auto at = m_barcodeRows.constFind(barcodeKey(code));
    // Null sends the caller to the database; that includes an empty code and one that begins with
    // a blank.
    if (at == m_barcodeRows.cend() || code.isEmpty() || code.front() == u' ') return nullptr;
    return m_rs->subset(*at);
}

qint32 glReadGdsKeyNo(Currency keyNumber, qint16 shift)
{
    if (keyNumber.isZero()) return 0;
    resetResults();
    // Keeps the last three digits: 1012 gives "012", which is key 12.
    const Currency keyNo = gcVal(keyNumber.toString().right(3));
    SqlStatement st(kGoodsCols + QStringLiteral(" From KeyCode D Join GdsCode A On A.GcdKey = D.KeyGcdKey"
                                                " Left Join CmsCode B On A.GcdKey = B.CmsNo2"
                                                " Left Join BssCode C On A.GcdKey = C.BssNo2 "
                                                " Where D.KeyNo=? "),
                    {QVariant::fromValue(keyNo)});
    appendKeyPage(st, shift);
    st.sql += kBundleOrder;
    RsPtr rs;
    const qint32 rows = glOpenRs(gAdoMain, rs, st);
    // The set key is taken as it stands and no partner price is read here, so gcTrsDanga stays 0.
    if (rows == 1) {
        rs->moveFirst();
        MoveGdsCode(*rs);
        gcBssNo = fieldVal(*rs, "BssNo");
        gcCmsNo = fieldVal(*rs, "CmsNo");
        return rows;
    }
    if (rows > 1) {
        if (gfnShowKeylist) gfnShowKeylist();
        else ShowNotAvailable(QStringLiteral("단축키 상품목록"));
        return 0;
    }
    return 0;
}

qint32 glReadGdsKeyValue(qint32 keyValue, qint16 shift)
{
    if (keyValue == 0) return 0;
    resetResults();
    SqlStatement st(QStringLiteral(" Select A.*, B.CmsNo, C.BssNo, D.KeySel, D.KeyNo, D.KeyGcdKey, D.GcdSss2 As KeyPack "
                                   " From KeyCode D Join GdsCode A On A.GcdKey = D.KeyGcdKey"
                                   " Left Join CmsCode B On A.GcdKey = B.CmsNo2"
                                   " Left Join BssCode C On A.GcdKey = C.BssNo2 "
                                   " Where D.KeyValue=? "),
                    {keyValue});
    appendKeyPage(st, shift);
    st.sql += kBundleOrder;
    RsPtr rs;
    qint32 rows = glOpenRs(gAdoMain, rs, st);
    if (rows == 0) return 0;
    rs->moveFirst();
    MoveGdsCode(*rs);
    gcBssNo = fieldVal(*rs, "BssNo");
    const Currency key = fieldVal(*rs, "KeyGcdKey");
    // KeyPack 1 marks a key with pack variants. The pack choice gives 0 to keep the goods already
    // read, a negative value to stop, or the key of the goods to read instead.
    if (!key.isZero() && fieldVal(*rs, "KeyPack") == Currency(1)) {
        const Currency chosen = gcChooseKey2Pack(key, qint16(fieldVal(*rs, "KeySel").wholeTrunc()),
                                                 qint16(fieldVal(*rs, "KeyNo").wholeTrunc()));
        if (chosen < Currency()) return 0;
        if (chosen > Currency()) {
            // Both rs and rows are replaced, so the set step below works on the chosen goods
            // rather than on those of the key.
            rows = glOpenRs(gAdoMain, rs,
                            SqlStatement(kGoodsCols + kGoodsJoin + QStringLiteral(" Where A.GcdKey=? ") + kBundleOrder,
                                         {QVariant::fromValue(chosen)}));
            if (rows == 0) return 0;
            rs->moveFirst();
            MoveGdsCode(*rs);
            gcBssNo = fieldVal(*rs, "BssNo");
        }
    }
    setStep(*rs, rows);
    partnerPriceStep();
    return rows;
}

Currency gcChooseKey2Pack(Currency gdsKey, qint16 key2Sel, qint16 key2No)
{
    const SqlStatement st(
        QStringLiteral(" Select 0 As Key2Pack, A.GcdKey, A.GcdNo, A.GcdBarcode, A.GcdName, A.GcdKyg, A.GcdBoxSu, A.GcdMech, A.GcdMech2 "
                       " From GdsCode A Where A.GcdKey=? "
                       " Union All "
                       " Select B.Key2Pack, A.GcdKey, A.GcdNo, A.GcdBarcode, A.GcdName, A.GcdKyg, A.GcdBoxSu, A.GcdMech, A.GcdMech2 "
                       " From KeyCode2 B Left Join GdsCode A On B.Key2GcdKey = A.GcdKey "
                       " Where B.Key2Sel=? And B.Key2No=? "
                       " Order By Key2Pack "),
        {QVariant::fromValue(gdsKey), int(key2Sel), int(key2No)});
    RsPtr rs;
    // Run for its row count alone. The key's own goods are one row of the Union, so fewer than two
    // rows means there is no variant to offer; otherwise the same statement goes to the pack
    // window.
    const qint32 rows = glOpenRs(gAdoMain, rs, st);
    CloseRs(rs);
    if (rows < 2) return Currency();
    gsGdsSelSql = st;
    // Cleared before the window opens, so a key left from an earlier choice cannot pass for a new
    // one; still zero afterwards, it is returned as -1.
    gcGdsSelKey = Currency();
    if (gfnShowGdsSelect) gfnShowGdsSelect();
    else ShowNotAvailable(QStringLiteral("포장단위 선택"));
    return gcGdsSelKey.isZero() ? Currency(-1) : gcGdsSelKey;
}

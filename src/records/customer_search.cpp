/*
 * Turns what is typed into a customer box into a rule with its text, and that rule into a bound
 * SELECT on the customer table. gtCstSerchOf reads the prefixes, gsCstSerchStatement writes the
 * Where for the rule, and gsCstGroupStatement does the same for a name group. gsCstTable and
 * gCstConn have to be asked with the same state, since table name and connection belong together.
 * The text of gsCstOrderBy goes after either statement; no query is run here.
 */
#include "records/customer_search.h"

#include <QStringList>

#include "foundation/sql_dialect.h"
#include "foundation/values.h"

namespace {

const QString kColumns = QStringLiteral(
    " Select CcdNo, CcdBarcode, CcdName, CcdEMail, CcdTel, CcdHP, CcdJuso, CcdKey, CcdSss1, CcdSss5 From %1 ");

// Takes one bound value per call. The escape character named here is the one gsLikeLiteral puts
// in, so the two must change together.
QString like(DbBackend b, const QString &expr) { return SqlDialect::likeCaseless(b, expr) + QStringLiteral(" ESCAPE '\\'"); }

// Stored dashes are dropped for the comparison: 010-1234-5678 is compared as 01012345678, so
// digits typed without dashes find it.
QString noDash(const QString &col) { return QStringLiteral("replace(%1,'-','')").arg(col); }
QString noBlank(const QString &col) { return QStringLiteral("replace(%1,' ','')").arg(col); }

// A null state counts as normal, like 0. The text starts with And, so the Or conditions before it
// need their parentheses.
const QString kNormal = QStringLiteral(" And (CcdSss5 Is Null Or CcdSss5=0) ");

} // namespace

QString gsLikeLiteral(const QString &text)
{
    QString t = text;
    // The backslash goes first, or the ones added for % and _ would be doubled themselves: 5%_a
    // becomes 5\%\_a.
    t.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return t;
}

// The last prefix matched sets the rule: "/+010" first gives Any with "+010", then Phone with
// "010". NumberOrPhoneEnd does not come from typed text here.
CstSerch gtCstSerchOf(const QString &typed)
{
    CstSerch s;
    QString t = typed.trimmed();
    if (t.isEmpty()) return s;
    s.rule = CstSerchRule::Number;
    const struct { QChar prefix; CstSerchRule rule; } prefixes[] = {
        {u'/', CstSerchRule::Any}, {u'+', CstSerchRule::Phone}, {u'-', CstSerchRule::PhoneEnd}};
    for (const auto &p : prefixes) {
        if (!t.startsWith(p.prefix)) continue;
        t = t.mid(1).trimmed();
        // A fresh value and not s, whose rule an earlier prefix may have set already: "/+" has to
        // end as None.
        if (t.isEmpty()) return CstSerch();
        s.rule = p.rule;
    }
    s.text = t;
    return s;
}

QString gsCstTable(qint16 tsState) { return tsState == 1 ? QStringLiteral("CstCodeTs") : QStringLiteral("CstCode"); }

DbConn gCstConn(qint16 tsState)
{
    if (tsState == 1) return gAdoPos;
    if (tsState == 2) return gAdoTs;
    return gAdoMain;
}

SqlStatement gsCstSerchStatement(DbBackend b, const QString &table, const CstSerch &s)
{
    SqlStatement st(kColumns.arg(table));
    const QString &t = s.text;
    const qint32 number = glTextToLng(t);
    const QString contains = u'%' + gsLikeLiteral(t) + u'%';
    switch (s.rule) {
    // Still a valid statement, but one without rows; with no Where at all it would list every
    // customer.
    case CstSerchRule::None: st.sql += QStringLiteral(" Where 1=0 "); break;
    case CstSerchRule::Number:
        // A card read or typed into the box is the customer's barcode, which no customer number can match.
        st.sql += QStringLiteral(" Where (CcdNo=? Or CcdBarcode=?) ");
        st << number << t;
        break;
    case CstSerchRule::Any:
        st.sql += QStringLiteral(" Where (") + like(b, QStringLiteral("CcdBarcode")) + QStringLiteral(" Or CcdNo=? Or ")
            + like(b, noDash(QStringLiteral("CcdTel"))) + QStringLiteral(" Or ") + like(b, noDash(QStringLiteral("CcdHp")))
            + QStringLiteral(" Or ") + like(b, noBlank(QStringLiteral("CcdName"))) + QStringLiteral(" Or ")
            + like(b, noBlank(QStringLiteral("CcdEMail"))) + QStringLiteral(") ");
        // The values follow the question marks from left to right, so the number stands second,
        // between barcode and telephone.
        st << contains << number << contains << contains << contains << contains;
        break;
    case CstSerchRule::Phone:
        st.sql += QStringLiteral(" Where (CcdNo=? Or ") + like(b, noDash(QStringLiteral("CcdTel"))) + QStringLiteral(" Or ")
            + like(b, noDash(QStringLiteral("CcdHp"))) + QStringLiteral(") ") + kNormal;
        st << number << contains << contains;
        break;
    case CstSerchRule::PhoneEnd: {
        const QString ending = u'%' + gsLikeLiteral(t);
        st.sql += QStringLiteral(" Where (") + like(b, noDash(QStringLiteral("CcdTel"))) + QStringLiteral(" Or ")
            + like(b, noDash(QStringLiteral("CcdHp"))) + QStringLiteral(") ") + kNormal;
        st << ending << ending;
        break;
    }
    case CstSerchRule::NumberOrPhoneEnd: {
        const QString ending = u'%' + gsLikeLiteral(t);
        st.sql += QStringLiteral(" Where (CcdNo=? Or ") + like(b, noDash(QStringLiteral("CcdTel"))) + QStringLiteral(" Or ")
            + like(b, noDash(QStringLiteral("CcdHp"))) + QStringLiteral(") ");
        st << number << ending << ending;
        break;
    }
    }
    return st;
}

SqlStatement gsCstGroupStatement(DbBackend b, const QString &table, int group)
{
    SqlStatement st(kColumns.arg(table));
    // Each group runs from its first syllable up to the next group's, in syllable order on both backends.
    static const char *firsts[15] = {"가", "나", "다", "라", "마", "바", "사", "아", "자", "차", "카", "타", "파", "하", "힣"};
    const QString name = SqlDialect::codePointOrder(b, QStringLiteral("CcdName"));
    // Group 3 runs from firsts[2] up to but not including firsts[3], so a name falls into only one
    // of these groups. Group 0 enters no branch and keeps the statement without a Where.
    if (group >= 1 && group <= 13) {
        st.sql += QStringLiteral(" Where %1 >= ? And %1 < ? ").arg(name);
        st << QString::fromUtf8(firsts[group - 1]) << QString::fromUtf8(firsts[group]);
    } else if (group == 14) {
        st.sql += QStringLiteral(" Where %1 >= ? And %1 <= ? ").arg(name);
        st << QString::fromUtf8(firsts[13]) << QString::fromUtf8(firsts[14]);
    } else if (group == 15) {
        // Latin names without regard to letter case, as the shop's collation compared them.
        st.sql += QStringLiteral(" Where %1 >= 'A' And %1 <= 'Z' ").arg(SqlDialect::codePointOrder(b, QStringLiteral("upper(CcdName)")));
    } else if (group == 16) {
        st.sql += QStringLiteral(" Where %1 <= ? ").arg(name);
        st << QStringLiteral("가");
    }
    return st;
}

QString gsCstOrderBy(DbBackend b, int option)
{
    switch (option) {
    case 1: return QStringLiteral(" Order by CcdBarcode ");
    case 2: return QStringLiteral(" Order by ") + SqlDialect::nameOrder(b, QStringLiteral("CcdName")) + u' ';
    case 4: return QStringLiteral(" Order by CcdHp ");
    case 5: return QStringLiteral(" Order by CcdNo ");
    // Option 3 and every value not listed sort by telephone.
    default: return QStringLiteral(" Order by CcdTel ");
    }
}

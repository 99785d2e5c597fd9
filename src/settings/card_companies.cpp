/*
 * Holds the company codes and names of several card networks as literal lists and writes one of
 * them to the ExtCode table. gtCardCompanies picks the list by network number, and an empty result
 * is the shared sign for a network without one. For a rebuild, glCardBaseKey turns the time into a
 * starting key, glFreeCardKey moves it on past keys already taken, and MakeCardCompanies swaps the
 * kind-401 rows inside one transaction. The order of the entries matters, because keys are handed
 * out along it.
 */
#include "settings/card_companies.h"

#include "foundation/failure_notice.h"
#include "foundation/recordset.h"

namespace {

using L = QList<CardCompany>;
CardCompany c(qint32 code, const char *name) { return CardCompany{code, QString::fromUtf8(name)}; }

L kicc()
{
    return {c(6, "하나카드"), c(7, "신한카드"), c(8, "외환카드"), c(16, "국민카드"), c(18, "농협카드"), c(26, "비씨카드"),
            c(27, "현대카드"), c(28, "JCB"), c(29, "엘지카드"), c(31, "삼성카드"), c(47, "롯데카드"), c(48, "해외DIN"),
            c(49, "해외MST"), c(50, "해외VISA")};
}

// Several codes share a name here, such as 122, 124 and 283 for 우리은행, so only the code tells
// entries apart.
L kftc()
{
    return {c(100, "비씨카드사"), c(103, "기업은행"), c(106, "국민은행"), c(111, "농협중앙회"), c(121, "조흥은행"),
            c(122, "우리은행"), c(123, "제일은행"), c(124, "우리은행"), c(125, "하나은행"), c(131, "대구은행"),
            c(132, "부산은행"), c(133, "하나은행"), c(136, "한미은행"), c(139, "경남은행"), c(204, "국민은행"),
            c(207, "수협중앙회"), c(216, "농협중앙회"), c(227, "한미은행"), c(281, "하나은행"), c(283, "우리은행"),
            c(305, "외환은행"), c(326, "신한카드"), c(329, "국민은행"), c(334, "광주은행"), c(335, "제주은행"),
            c(337, "전북은행"), c(338, "조흥은행"), c(400, "삼성카드"), c(500, "LG카드"), c(600, "JCB카드"),
            c(700, "현대카드"), c(800, "롯데카드"), c(900, "VISA카드"), c(1000, "MASTER카드"), c(1100, "현대카드"),
            c(1200, "SK카드"), c(1300, "롯데카드"), c(1400, "오일뱅크(보너스)"), c(1500, "오일벵크(자사)"),
            c(1600, "롯데백화점"), c(1700, "현대백화점"), c(2300, "월드패스카드"), c(2626, "산한은행(관광카드)"),
            c(3200, "에쓰오일(보너스)"), c(4100, "한국통신프리텔"), c(5001, "더블적립카드"), c(5002, "신보람카드"),
            c(5100, "SK(캐쉬백)"), c(8900, "LG카드(보너스)"), c(9999, "기타")};
}

// Both spellings keep the same codes in the same order, so the flag changes names but neither keys
// nor the number of rows. For code 300 it gives a different name altogether, LG카드사 or 신한카드, not
// just another ending.
L smartro(bool older)
{
    return {c(170, older ? "국민카드사" : "국민카드"), c(171, "농협"), c(172, "한미은행"), c(173, "수협"), c(175, "우리카드"),
            c(176, "씨티은행"), c(177, "신세계한미"), c(200, "해외카드"), c(203, "해외카드(LG)"),
            c(300, older ? "LG카드사" : "신한카드"), c(400, older ? "BC카드사" : "비씨카드"),
            c(505, older ? "외환카드사" : "외환카드"), c(506, "광주은행"), c(507, "제주은행"), c(508, "전북은행"),
            c(511, "조흥은행"), c(514, "신한은행"), c(516, "주택은행"), c(521, "하나은행"), c(522, "산은캐피탈"),
            c(1000, older ? "JCB카드사" : "JCB카드"), c(1100, "롯데아멕스카드"), c(1200, older ? "현대카드사" : "현대카드"),
            c(1300, older ? "삼성카드사" : "삼성카드"), c(1400, "롯데카드"), c(7300, "LG My Point"), c(7301, "LG정유"),
            c(7302, "LG 보너스클럽"), c(7400, "OK CashBag"), c(7500, "드림라이프카드"), c(8002, "뱅크타운(수표조회)"),
            c(8003, "금융결재원(직불)"), c(9100, "SECUTEC"), c(9200, "KT"), c(9300, "INTERBANK"), c(9400, "KTF")};
}

// Codes 6, 13, 20, 21, 22 and 27 have a dash for a name and are still written as rows; they keep
// the codes running from 1 to 30 without a gap.
L ksnet()
{
    return {c(1, "비씨카드"), c(2, "국민카드"), c(3, "외환카드"), c(4, "삼성카드"), c(5, "엘지카드"), c(6, "-"),
            c(7, "JCB카드"), c(8, "다이너스카드"), c(9, "아맥스카드"), c(10, "신한카드"), c(11, "한미카드"),
            c(12, "수협카드"), c(13, "-"), c(14, "평화카드"), c(15, "축협카드"), c(16, "제주카드"), c(17, "광주카드"),
            c(18, "전북카드"), c(19, "조흥카드"), c(20, "-"), c(21, "-"), c(22, "-"), c(23, "주택카드"), c(24, "하나카드"),
            c(25, "해외카드"), c(26, "시티카드"), c(27, "-"), c(28, "신보람카드"), c(29, "SK-OKCashBag"), c(30, "SK리더스")};
}

L star()
{
    return {c(1, "비씨카드"), c(2, "국민카드"), c(3, "삼성카드"), c(4, "엘지카드"), c(5, "외환카드"), c(6, "신한카드"),
            c(7, "롯데카드"), c(8, "현대카드"), c(9, "우리은행"), c(10, "_"), c(11, "씨티은행"), c(12, "조흥은행"),
            c(13, "전북은행"), c(14, "광주은행"), c(15, "제주은행"), c(16, "농협"), c(17, "수협"), c(18, "인천정유"),
            c(19, "농협상품권"), c(20, "KT월드패스카드")};
}

// The entries are not sorted by code: 2231 follows 9001, for example. Since keys follow the list's
// order, sorting it would pair codes and keys differently at the next rebuild.
L koces()
{
    return {c(1101, "국민카드"), c(1102, "현대카드"), c(1103, "롯데카드"), c(1104, "삼성카드"), c(1105, "외환카드"),
            c(1106, "비씨카드"), c(1107, "엘지카드"), c(1108, "JCB카드"), c(1109, "데이콤 (해외카드)"), c(1110, "KT카드"),
            c(1111, "KTF카드"), c(1112, "엔젤플러스"), c(1180, "해외 VISA"), c(1181, "해외 MASTER"), c(1182, "해외 JCB"),
            c(1185, "해외 아멕스"), c(1186, "롯데해외"), c(2201, "한국은행"), c(2202, "산업은행"), c(2203, "기업은행"),
            c(2204, "국민은행"), c(2205, "외환은행"), c(2206, "주택은행"), c(2207, "수협"), c(2208, "수출입은행"),
            c(2211, "농협"), c(2220, "한빛은행"), c(2221, "조흥은행"), c(2223, "제일은행"), c(2224, "우리은행"),
            c(2225, "서울은행"), c(2226, "신한은행"), c(2227, "한미은행"), c(4417, "거산포인트"), c(4418, "광주상설할인"),
            c(4419, "엔씨오일"), c(4450, "KTFM"), c(4451, "LGTM"), c(5501, "티지코프"), c(5502, "캐쉬스피드"),
            c(5503, "터전아이티"), c(5504, "KCIT"), c(5505, "캐쉬플러스"), c(6602, "KCASH"), c(6603, "몬덱스상품권"),
            c(7777, "해외카드"), c(9001, "LG텔레콤"), c(2231, "대구은행"), c(2232, "부산은행"), c(2234, "광주은행"),
            c(2235, "제주은행"), c(2237, "전북은행"), c(2239, "경남은행"), c(2251, "외국은행"), c(2253, "씨티은행"),
            c(2254, "홍콩샹하이은행"), c(2271, "우체국"), c(2281, "하나은행"), c(2283, "우리카드"), c(3301, "KS -NET"),
            c(3302, "신세계"), c(3304, "금융결제원"), c(3305, "롯데백화점카드"), c(3370, "KEBT"), c(4401, "OK 캐쉬백"),
            c(4402, "MyLGPoint"), c(4403, "보람적립"), c(4404, "Point4U"), c(4405, "네카드"), c(4406, "지오비"),
            c(4407, "엔터빌"), c(4408, "쌩큐플러스"), c(4409, "다줌랜드"), c(4410, "솔루션포유"), c(4411, "보너스클럽"),
            c(4412, "마이빅"), c(4413, "오일펙스"), c(4414, "월드포인트"), c(4415, "파주농산물센타"), c(4416, "코엑스"),
            c(5506, "뱅크25"), c(5507, "하다DPS"), c(5508, "명성유니크"), c(5509, "DMS글로벌"), c(5511, "에이스"),
            c(5512, "보나뱅크"), c(5513, "선진CNI"), c(5514, "비전플러스"), c(5515, "레이너파트너스"), c(6601, "몬덱스"),
            c(9002, "국세청 (현금영수증)"), c(9003, "이신한"), c(9610, "BC 탑포인트")};
}

L nice()
{
    return {c(1, "비씨카드"), c(2, "국민카드"), c(3, "외환카드"), c(5, "신한카드"), c(6, "삼성카드"), c(7, "LG카드"),
            c(8, "현대카드"), c(11, "축협카드"), c(12, "한미카드"), c(13, "수협카드"), c(15, "우리카드"), c(16, "시티카드"),
            c(21, "제주비자"), c(22, "광주비자"), c(23, "전북카드"), c(29, "하나카드"), c(31, "해외(JCB)"),
            c(32, "해외(다이너스)"), c(33, "해외(AMX)"), c(34, "해외(J비자)"), c(35, "해외(마스터)"), c(38, "롯데비자"),
            c(39, "신세계(한미)")};
}

L kis()
{
    return {c(1, "비씨카드"), c(2, "국민카드"), c(3, "외환카드"), c(4, "삼성카드"), c(5, "신한카드"),
            c(8, "해외카드(비자,마스터)"), c(9, "현대카드"), c(10, "롯데카드"), c(12, "농협카드"), c(13, "수협카드"),
            c(14, "씨티카드(한미)"), c(15, "하나SK카드"), c(17, "광주카드"), c(22, "전북카드"), c(23, "제주카드"),
            c(24, "씨티카드(신세계한미)"), c(28, "해외카드(JCB)"), c(31, "씨티카드")};
}

} // namespace

QList<CardCompany> gtCardCompanies(qint16 van, bool olderNames)
{
    switch (van) {
    case 1: return kicc();
    case 2: return kftc();
    case 5: return smartro(olderNames);
    case 6: return ksnet();
    case 7: return star();
    case 8: return koces();
    case 9: return nice();
    case 10: return kis();
    default: return {};
    }
}

// Asks with the default names, which is enough because the spelling does not decide whether a list
// is empty.
bool gbHasCardCompanies(qint16 van) { return !gtCardCompanies(van).isEmpty(); }

// 14:07 on 5 March 2024 gives 2403051407, which is above the signed 32-bit limit of 2147483647, so
// keys must stay qint64. Seconds are dropped: two calls within the same minute give the same base.
qint64 glCardBaseKey(const QDateTime &now) { return now.toString(QStringLiteral("yyMMddHHmm")).toLongLong(); }

// Tries base, base + 1 and so on with one query each until a key has no row. Kind-401 rows count
// as taken too: if the 14 Kicc rows hold 2403051407 to 2403051420 and nothing holds the next key,
// a second rebuild in that minute starts at 2403051421.
qint64 glFreeCardKey(const DbConn &conn, qint64 base)
{
    qint64 key = base;
    for (;;) {
        RsPtr rs;
        int rows = 0;
        try {
            rows = glOpenRs(conn, rs, SqlStatement(QStringLiteral("Select EcdKey From ExtCode Where EcdKey=?"), {key}));
        } catch (const DbError &) {
            CloseRs(rs);
            return -1;
        }
        CloseRs(rs);
        if (rows == 0) return key;
        ++key;
    }
}

bool MakeCardCompanies(const DbConn &conn, qint16 van, qint64 baseKey, const QDateTime &now, bool olderNames,
                       DbFailure *error)
{
    const QList<CardCompany> list = gtCardCompanies(van, olderNames);
    // Left before the transaction begins, so the rows of an earlier network stay and *error is not
    // touched.
    if (list.isEmpty()) return true;
    bool began = false;
    // Shared failure exit. It records the connection's error before rolling back, so the rollback
    // cannot get between the failure and its report, and it rolls back only if beginTrans
    // succeeded.
    auto failed = [&] {
        if (error) *error = DbFailure::fromConnection(*conn, QStringLiteral("MakeCardCompanies"));
        if (began) conn->rollbackTrans();
        return false;
    };
    if (!(began = conn->beginTrans())) return failed();
    // The condition names no network, so the rows go whichever network's list they came from.
    if (!conn->execute(SqlStatement(QStringLiteral("Delete From ExtCode Where EcdIO=401")))) return failed();
    const QString date = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HHmmss"));
    qint64 key = baseKey;
    for (const CardCompany &cc : list) {
        // key++ runs once per entry, so with a base of 100 the third entry gets key 102. The rows
        // of one rebuild all carry the same date and time, taken from now.
        const SqlStatement st(QStringLiteral("Insert Into ExtCode(EcdKey, EcdIO, EcdNo, EcdName, EcdJata, EcdWrtdate, EcdWrtTime) "
                                             "Values(?, 401, ?, ?, 0, ?, ?)"),
                              {key++, cc.code, cc.name, date, time});
        if (!conn->execute(st)) return failed();
    }
    // From here failed() only reports; it calls no rollback after a commit that did not succeed.
    began = false;
    if (!conn->commitTrans()) return failed();
    return true;
}

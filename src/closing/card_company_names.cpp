/*
 * Turns a card network's company code into a name, and names the code of the BC group on each
 * network. fsCardComName chooses the table by network number: 0 and 2 are answered by CardNameRtn,
 * 1, 5, 7 and 9 by the tables here, and other numbers get an empty name. gsBcCardCode is a switch
 * of its own, so it and the tables have to be kept in step by hand.
 */
#include "closing/card_company_names.h"

#include "settlement/card_company_codes.h"


namespace {

struct CodeName {
    const char *code;
    const char *name;
};

// Codes have a meaning only together with their network: 0016 is 국민카드 here, 농협 in kVan7 and 시티카드
// in kVan9. An entry cannot be moved or shared between tables by its code alone.
const CodeName kVan1[] = {
    {"0007", "신한카드"},
    {"0008", "외환카드"},
    {"0016", "국민카드"},
    {"0026", "비씨카드"},
    {"0027", "현대카드"},
    {"0028", "JCB"},
    {"0029", "엘지카드"},
    {"0031", "삼성카드"},
    {"0047", "롯데카드"},
    {"0048", "해외DIN"},
    {"0049", "해외MST"},
    {"0050", "해외VISA"},
};

const CodeName kVan5[] = {
    {"0170", "국민카드사"},
    {"0171", "농협"},
    {"0172", "한미은행"},
    {"0173", "수협"},
    {"0175", "우리카드"},
    {"0176", "씨티은행"},
    {"0177", "신세계한미"},
    {"0200", "해외카드"},
    {"0203", "해외카드(LG)"},
    {"0300", "LG카드사"},
    {"0400", "BC카드사"},
    {"0505", "외환카드사"},
    {"0506", "광주은행"},
    {"0507", "제주은행"},
    {"0508", "전북은행"},
    {"0511", "조흥은행"},
    {"0514", "신한은행"},
    {"0516", "주택은행"},
    {"0521", "하나은행"},
    {"0522", "산은캐피탈"},
    {"1000", "JCB카드사"},
    {"1100", "롯데아멕스카드"},
    {"1200", "현대카드사"},
    {"1300", "삼성카드사"},
    {"1400", "롯데카드"},
    {"7300", "LG My Point"},
    {"7301", "LG정유"},
    {"7302", "LG 보너스클럽"},
    {"7400", "OK CashBag"},
    {"7500", "드림라이프카드"},
    {"8002", "뱅크타운(수표조회)"},
    {"8003", "금융결재원(직불)"},
    {"9100", "SECUTEC"},
    {"9200", "KT"},
    {"9300", "INTERBANK"},
    {"9400", "KTF"},
};

const CodeName kVan7[] = {
    {"0001", "비씨"},
    {"0002", "국민"},
    {"0003", "삼성"},
    {"0004", "엘지"},
    {"0005", "외환"},
    {"0006", "신한"},
    {"0007", "롯데"},
    {"0008", "현대"},
    {"0009", "우리"},
    {"0011", "씨티"},
    {"0012", "조흥"},
    {"0013", "전북"},
    {"0014", "광주"},
    {"0015", "제주"},
    {"0016", "농협"},
    {"0017", "수협"},
    {"0018", "인천정유"},
    {"0019", "농협상품권"},
    {"0020", "KT월드패스"},
};

// The numbers have gaps, such as 0004 and 0009; a code in a gap gets the empty name.
const CodeName kVan9[] = {
    {"0001", "비씨카드"},
    {"0002", "국민카드"},
    {"0003", "외환카드"},
    {"0005", "신한카드"},
    {"0006", "삼성카드"},
    {"0007", "LG카드"},
    {"0008", "DIN카드"},
    {"0011", "축협카드"},
    {"0012", "한미카드"},
    {"0013", "수협카드"},
    {"0015", "우리카드"},
    {"0016", "시티카드"},
    {"0021", "제주비자"},
    {"0022", "광주비자"},
    {"0023", "전북카드"},
    {"0029", "하나카드"},
    {"0031", "해외(JCB)"},
    {"0032", "해외(다이너스)"},
    {"0033", "해외(AMX)"},
    {"0034", "해외(J비자)"},
    {"0035", "해외(마스터)"},
    {"0038", "롯데비자"},
    {"0039", "신세계(한미)"},
};

// The array's size is deduced, so rows can be added to a table without a count to maintain. The
// search runs from the top and the first equal code wins.
template <size_t N>
QString find(const CodeName (&table)[N], const QString &code)
{
    for (const CodeName &e : table)
        if (code == QLatin1String(e.code)) return QString::fromUtf8(e.name);
    return QString();
}

} // namespace

QString fsCardComName(const QString &code, qint16 van)
{
    switch (van) {
    // The slip's and the closing's names of these two networks are one table.
    case 0:
    case 2: return CardNameRtn(van, code);
    case 1: return find(kVan1, code);
    case 5: return find(kVan5, code);
    case 7: return find(kVan7, code);
    case 9: return find(kVan9, code);
    default: return QString();
    }
}

// Each value has to be the BC row of that network's table: 0026 in kVan1, 0400 in kVan5, 0001 in
// kVan7 and kVan9. Network 10 has a code here although fsCardComName has no names for it.
QString gsBcCardCode(qint16 van)
{
    switch (van) {
    case 1: return QStringLiteral("0026");
    case 5: return QStringLiteral("0400");
    case 7:
    case 9:
    case 10: return QStringLiteral("0001");
    // Networks 0 and 2 also end here, so the result is never empty.
    default: return QStringLiteral("0100");
    }
}

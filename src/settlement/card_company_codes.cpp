// Card-company help lists and name tables of the card networks (data only).
#include "settlement/card_company_codes.h"

#include <QStringList>

namespace {

// One network's help text, kept as display lines. gsCardCompHelp only joins them, so the uneven
// blanks and the differing separators (=, - or spaces) reach the cashier exactly as written here.
struct HelpList {
    // The search key. Each network has a single entry; with two, gsCardCompHelp would use the
    // first and ignore the second.
    qint16 van;
    // Whether the text also ends with CR LF after its last line. It is false for networks 2 and 5
    // and true for the other entries.
    bool breakAfterLast;
    // The strings carry no line ending of their own, because the join supplies it. A break typed
    // into one of them would show as an extra line.
    QStringList lines;
};

// To give another network a help list, add an entry here; gsCardCompHelp finds it without further
// change. Names for its codes are a separate matter, handled in CardNameRtn.
const QList<HelpList> &helpLists()
{
    // Built once, at the first call, and kept until the program ends. That is why a reference to
    // it can be returned and walked without copying the lists.
    static const QList<HelpList> lists = {
        {1, true, {
            QStringLiteral("0006=하나카드    ,    0007=신한카드"),
            QStringLiteral("0008=외환카드    ,    0016=국민카드"),
            QStringLiteral("0026=비씨카드    ,    0018=농협카드    ,    "),
            QStringLiteral("0027=현대카드    ,    0028=JCB"),
            QStringLiteral("0029=엘지카드    ,    0031=삼성카드"),
            QStringLiteral("0047=롯데카드    ,    0048=해외DIN"),
            QStringLiteral("0049=해외MST    ,    0050=해외VISA"),
        }},
        {2, false, {
            QStringLiteral("0100=비씨카드사   ,    0103=기업은행"),
            QStringLiteral("0106=국민은행    ,    0111=농협중앙회"),
            QStringLiteral("0121=조흥은행    ,    0122=우리은행"),
            QStringLiteral("0123=제일은행    ,    0124=우리은행"),
            QStringLiteral("0125=하나은행    ,    0131=대구은행"),
            QStringLiteral("0132=부산은행    ,    0133=하나은행"),
            QStringLiteral("0136=한미은행    ,    0139=경남은행"),
            QStringLiteral("0204=국민은행    ,    0207=수협중앙회"),
            QStringLiteral("0216=농협중앙회  ,    0227=한미은행"),
            QStringLiteral("0281=하나은행    ,    0283=우리은행"),
            QStringLiteral("0305=외환은행    ,    0326=신한카드"),
            QStringLiteral("0329=국민은행    ,    0334=광주은행"),
            QStringLiteral("0335=제주은행    ,    0337=전북은행"),
            QStringLiteral("0338=조흥은행    ,    0400=삼성카드"),
            QStringLiteral("0500=LG카드      ,    0600=JCB카드"),
            QStringLiteral("0700=현대카드  ,    0800=롯데카드"),
            QStringLiteral("0900=VISA카드  ,    1000=MASTER카드"),
            QStringLiteral("1100=현대카드  ,    1200=SK카드"),
            QStringLiteral("1300=롯데카드  ,    1400=오일뱅크(보너스)"),
            QStringLiteral("1500=오일벵크(자사)    ,    1600=롯데백화점"),
            QStringLiteral("1700=현대백화점  ,    2300=월드패스카드"),
            QStringLiteral("2626=산한은행(관광카드), 3200=에쓰오일(보너스)"),
            QStringLiteral("4100=한국통신프리텔, 5001=더블적립카드"),
            QStringLiteral("5002=신보람카드  , 5100=SK(캐쉬백)"),
            QStringLiteral("8900=LG카드(보너스)  , 9999=기타"),
        }},
        {5, false, {
            QStringLiteral("0170-국민카드사  , 0171-농협"),
            QStringLiteral("0172-한미은행  , 0173-수협"),
            QStringLiteral("0175-우리카드  , 0176-시티은행"),
            QStringLiteral("0177-신세계한미  , 0200-해외카드"),
            QStringLiteral("0203-해외카드(LG)  , 0300-LG카드사"),
            QStringLiteral("0400-BC카드사  , 0505-외환카드사"),
            QStringLiteral("0506-광주은행  , 0507-제주은행"),
            QStringLiteral("0508-전북은행  , 0511-조흥은행"),
            QStringLiteral("0514-신한카드  , 0516-주택은행"),
            QStringLiteral("0521-하나은행  , 0522-산은캐피탈"),
            QStringLiteral("1000-JCB카드사  , 1100-롯데아멕스카드"),
            QStringLiteral("1200-현대카드사  , 1300-삼성카드사"),
            QStringLiteral("1400-롯데카드  , 7300-LG My Point"),
            QStringLiteral("7301-LG정유  , 7302-LG보너스클럽"),
            QStringLiteral("7400-OK CashBag  , 7500-드림라이프카드"),
            QStringLiteral("8002-뱅크타운(수표)  , 8003-금융결재원(직불)"),
            QStringLiteral("9100-Secutec  , 9200-KT"),
            QStringLiteral("9300-INTERBANK  , 9400-KTF"),
        }},
        {7, true, {
            QStringLiteral("0001-비씨카드 ,  0002-국민카드"),
            QStringLiteral("0003-삼성카드 , 0004-엘지카드"),
            QStringLiteral("0005-외환카드 , 0006-신한카드"),
            QStringLiteral("0007-롯데카드 , 0008-현대카드"),
            QStringLiteral("0009-우리카드 , 0010-        "),
            QStringLiteral("0011-씨티카드 , 0012-조흥카드"),
            QStringLiteral("0013-전북카드 , 0014-광주카드"),
            QStringLiteral("0015-제주카드 , 0016-농협카드"),
            QStringLiteral("0017-수협카드 , 0018-인천정유"),
            QStringLiteral("0019-농협상품권 , 0020-KT월드패스"),
        }},
        {8, true, {
            QStringLiteral("1101    국민카드    2231    대구은행"),
            QStringLiteral("1102    현대카드    2232    부산은행"),
            QStringLiteral("1103    롯데카드    2234    광주은행"),
            QStringLiteral("1104    삼성카드    2235    제주은행"),
            QStringLiteral("1105    외환카드    2237    전북은행"),
            QStringLiteral("1106    비씨카드    2239    경남은행"),
            QStringLiteral("1107    엘지카드    2251    외국은행"),
            QStringLiteral("1108    JCB카드 2253    씨티은행"),
            QStringLiteral("1109    데이콤(해외카드)    2254    홍콩샹하이은행"),
            QStringLiteral("1110    KT카드  2271    우체국"),
            QStringLiteral("1111    KTF카드 2281    하나은행"),
            QStringLiteral("1112    엔젤플러스  2283    우리카드"),
            QStringLiteral("1180    해외 VISA   3301    KS-NET"),
            QStringLiteral("1181    해외 MASTER 3302    신세계"),
            QStringLiteral("1182    해외 JCB    3304    금융결제원"),
            QStringLiteral("1185    해외 아멕스 3305    롯데백화점카드"),
            QStringLiteral("1186    롯데해외    3370    KEBT"),
            QStringLiteral("2201    한국은행    4401    OK 캐쉬백"),
            QStringLiteral("2202    산업은행    4402    MyLGPoint"),
            QStringLiteral("2203    기업은행    4403    보람적립"),
            QStringLiteral("2204    국민은행    4404    Point4U"),
            QStringLiteral("2205    외환은행    4405    네카드"),
            QStringLiteral("2206    주택은행    4406    지오비"),
            QStringLiteral("2207    수협    4407    엔터빌"),
            QStringLiteral("2208    수출입은행  4408    쌩큐플러스"),
            QStringLiteral("2211    농협    4409    다줌랜드"),
            QStringLiteral("2220    한빛은행    4410    솔루션포유"),
            QStringLiteral("2221    조흥은행    4411    보너스클럽"),
            QStringLiteral("2223    제일은행    4412    마이빅"),
            QStringLiteral("2224    우리은행    4413    오일펙스"),
            QStringLiteral("2225    서울은행    4414    월드포인트"),
            QStringLiteral("2226    신한은행    4415    파주농산물센타"),
            QStringLiteral("2227    한미은행    4416    코엑스"),
            QStringLiteral("4417    거산포인트  5506    뱅크25"),
            QStringLiteral("4418    광주상설할인    5507    하다DPS"),
            QStringLiteral("4419    엔씨오일    5508    명성유니크"),
            QStringLiteral("4450    KTFM    5509    DMS글로벌"),
            QStringLiteral("4451    LGTM    5511    에이스"),
            QStringLiteral("5501    티지코프    5512    보나뱅크"),
            QStringLiteral("5502    캐쉬스피드  5513    선진CNI"),
            QStringLiteral("5503    터전아이티  5514    비전플러스"),
            QStringLiteral("5504    KCIT    5515    레이너파트너스"),
            QStringLiteral("5505    캐쉬플러스  6601    몬덱스"),
            QStringLiteral("6602    KCASH   9002    국세청(현금영수증)"),
            QStringLiteral("6603    몬덱스상품권    9003    이신한"),
            QStringLiteral("7777    해외카드    9610    BC 탑포인트"),
            QStringLiteral("9001        LG텔레콤"),
        }},
        {9, true, {
            QStringLiteral("0001    비씨카드       0002    국민카드"),
            QStringLiteral("0003    외환카드     0005    신한카드"),
            QStringLiteral("0006    삼성카드     0007    LG카드"),
            QStringLiteral("0008    현대카드      0011    축협카드"),
            QStringLiteral("0012    한미카드     0013    수협카드"),
            QStringLiteral("0015    우리카드     0016    시티카드"),
            QStringLiteral("0021    제주비자     0022    광주비자"),
            QStringLiteral("0023    전북카드     0029    하나카드"),
            QStringLiteral("0031    해외(JCB)    0032    해외(다이너스)"),
            QStringLiteral("0033    해외(AMX)    0034    해외(J비자)"),
            QStringLiteral("0035    해외(마스터) 0038    롯데비자"),
            QStringLiteral("0039    신세계(한미)"),
        }},
        {10, true, {
            QStringLiteral("0001    비씨카드       0002    국민카드"),
            QStringLiteral("0003    외환카드     0004    삼성카드"),
            QStringLiteral("0005    신한카드     0008    해외카드(비자,마스터)"),
            QStringLiteral("0009    현대카드     0010    롯데카드"),
            QStringLiteral("0012    농협카드     0013    수협카드"),
            QStringLiteral("0014    씨티카드(한미)     0015    하나SK카드"),
            QStringLiteral("0017    광주카드     0022    전북카드"),
            QStringLiteral("0023    제주카드     0024    씨티카드(신세계한미)"),
            QStringLiteral("0028    해외카드(JCB)     0031    씨티카드"),
        }},
    };
    return lists;
}

// A row of the name tables. It holds bare pointers to literals, so the tables need no construction
// at run time; CardNameRtn turns the text into QString as UTF-8, and the Korean names depend on
// the literals being in that encoding.
struct CodeName {
    // Text, not a number: the leading zero belongs to the code, so "100" does not match "0100".
    const char *code;
    const char *name;
};

// Names for network 0, which has a name table but no entry in helpLists. The codes are unique, so
// the order of the rows does not affect the result.
const CodeName nameTable0[] = {
    {"0100", "비씨"},
    {"0200", "국민"},
    {"0201", "농협"},
    {"0202", "수협"},
    {"0203", "한미"},
    {"0205", "우리"},
    {"0206", "시티"},
    {"0300", "외환"},
    {"0301", "제주"},
    {"0302", "광주"},
    {"0303", "전북"},
    {"0304", "조흥"},
    {"0309", "주택"},
    {"0310", "하나"},
    {"0400", "삼성"},
    {"0500", "엘지"},
    {"0700", "JCB"},
    {"0800", "현대"},
    {"0900", "롯데아멕스"},
    {"1000", "해외VISA"},
    {"1100", "해외MASTER"},
    {"1200", "롯데백화점"},
    {"1400", "KT월드패스"},
    {"1500", "신한"},
    {"3000", "리더스"},
    {"3002", "캐쉬백"},
};

// Names for network 2. Nothing ties this table to that network's help list: a code added to one
// must be added to the other as well if the cashier is to see it and a name is to be found for it.
// Names may repeat under different codes, as 0122 and 0124 do, but a code appears once.
const CodeName nameTable2[] = {
    {"0100", "비씨카드"},
    {"0103", "기업은행"},
    {"0106", "주택은행"},
    {"0111", "농협중앙회"},
    {"0121", "조흥은행"},
    {"0122", "한빛은행"},
    {"0123", "제일은행"},
    {"0124", "한빛은행"},
    {"0125", "서울은행"},
    {"0131", "대구은행"},
    {"0132", "부산은행"},
    {"0133", "하나은행"},
    {"0136", "한미은행"},
    {"0139", "경남은행"},
    {"0204", "국민카드"},
    {"0207", "수협중앙회"},
    {"0216", "축협중앙회"},
    {"0227", "한미은행"},
    {"0281", "하나은행"},
    {"0283", "평화은행"},
    {"0305", "외환은행"},
    {"0326", "신한카드"},
    {"0329", "주택은행"},
    {"0334", "광주은행"},
    {"0335", "제주은행"},
    {"0337", "전북은행"},
    {"0338", "강원은행"},
    {"0400", "삼성카드"},
    {"0500", "LG카드"},
    {"0600", "JCB카드"},
    {"0700", "현대카드"},
    {"0800", "동양카드"},
    {"0900", "VISA카드"},
    {"1000", "MASTER카드"},
    {"1100", "현대카드"},
    {"1200", "SK카드"},
    {"1300", "롯데카드"},
    {"1400", "현대오일뱅크"},
    {"1500", "인천정유"},
    {"1600", "롯데백화점"},
    {"1700", "현대백화점"},
    {"5001", "클럽퍼펙트"},
    {"5002", "신보람카드"},
    {"9999", "기타"},
};

} // namespace

// Looks the network up and builds a new string at each call; the stored lines stay unchanged.
QString gsCardCompHelp(qint16 van)
{
    for (const HelpList &h : helpLists()) {
        if (h.van != van) continue;
        // The join puts breaks only between lines. Network 1 has 7 lines, so it gets 6 breaks here
        // and a seventh from breakAfterLast; network 2 has 25 lines and stays at 24.
        QString text = h.lines.join(QStringLiteral("\r\n"));
        if (h.breakAfterLast) text += QStringLiteral("\r\n");
        return text;
    }
    // Reached when no entry carries the number, for example 0 or 3.
    return QString();
}

// The network picks the table first, because the same code can carry a different name in each:
// "0100" gives 비씨 for network 0 and 비씨카드 for network 2.
QString CardNameRtn(qint16 van, const QString &code)
{
    // Takes the table as a reference to an array, so the loop knows its length; the two tables
    // differ in size (26 and 44 rows). Passed as a plain pointer, the length would be lost and the
    // loop would not compile.
    auto find = [&code](const auto &table) {
        // A plain scan from the top that stops at the first equal code. The typed code is not
        // trimmed or padded, so "0100" followed by a blank finds nothing.
        for (const CodeName &e : table)
            if (code == QString::fromUtf8(e.code)) return QString::fromUtf8(e.name);
        // The code is not in this table, as with "0104" for network 2. The caller gets an empty
        // string and no other sign of it.
        return QString();
    };
    // A further name table needs its own line here; an array alone is not picked up.
    if (van == 0) return find(nameTable0);
    if (van == 2) return find(nameTable2);
    // Networks 1, 5, 7, 8, 9 and 10 end here whatever the code: they have a help list but no name
    // table.
    return QString();
}

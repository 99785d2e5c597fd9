/*
 * Builds the help for keys and number codes as one string: a fixed list of lines, one of which
 * carries the scale prefixes given by the caller. The wording is plain text, so a key or code
 * whose action changes in the dispatcher needs its line changed here too.
 */
#include "sales/sale_help_text.h"

#include <QStringList>

namespace {
// "@@ @@ @@ @@ @@ @@": the text fills the twelve places from the right, blanks on the left.
QString prefixGroups(const QString &text)
{
    // With 2829 the result is eight blanks and then 2829; a longer setting loses its leading
    // characters, as only the last twelve are kept.
    const QString t = text.right(12).rightJustified(12, u' ');
    QStringList groups;
    // The padding guarantees six full pairs, so mid() never comes up short.
    for (int i = 0; i < 12; i += 2) groups << t.mid(i, 2);
    return groups.join(u' ');
}
} // namespace

QString gsSaleHelpText(const QString &julBarcode)
{
    // Built on each call because one line depends on julBarcode. The question marks are escaped so
    // that two of them before a minus sign are not read as a trigraph.
    const QStringList lines = {
        QStringLiteral("[ 단축 번호 설명서 ]"),
        QStringLiteral("F1  -->상품 조회창 호출"),
        QStringLiteral("F2  -->고객 조회/해제"),
        QStringLiteral("F3  -->거래처 조회창 호출 (2800)"),
        QStringLiteral("F4  -->배달전표 출력창 호출"),
        QStringLiteral("F5  -->상품정보 조회창 호출"),
        QStringLiteral("    -->영수증 고객점수 추가"),
        QStringLiteral("F6  -->상품단가 입력란 이동"),
        QStringLiteral("F7  -->단품 할인율 적용"),
        QStringLiteral("F8 -> 돈통열기, F9 -> 현삭제, F10 -> 위삭제"),
        QStringLiteral("F11 -->신용취소 입력창 호출 (6000)"),
        QStringLiteral("F12 -->반품"),
        QStringLiteral("0\?\?\?-->동전계수기 동전 꺼내기"),
        QStringLiteral("1\?\?\?-->단축키번호로 상품 호출"),
        QStringLiteral("2700-->고객 조회창 호출"),
        QStringLiteral("2701-->화면 출력"),
        QStringLiteral("2702-->배달전표 출력"),
        QStringLiteral("2800-->거래처 조회창 호출"),
        QStringLiteral("2900-->상품가격 조회창 호출"),
        QStringLiteral("3000-->외상 조회창 호출"),
        QStringLiteral("4000-->중간 입금창 호출"),
        QStringLiteral("4444-->배달전표 호출/저장 (화면)"),
        QStringLiteral("5000-->외매회수 입력창 호출"),
        QStringLiteral("6000-->신용취소 입력창 호출"),
        QStringLiteral("7000-->직전 영수증 출력 (실행중)"),
        QStringLiteral("7777-->현금 영수증 발행"),
        QStringLiteral("8000-->카드승인/취소 로그조회"),
        QStringLiteral("8888-->전표번호로 전표조회 (식별번호14자리가능)"),
        QStringLiteral("    -->일자6-전표번호, (식별번호13자리는화면출력전표)"),
        QStringLiteral("PgUp-->영수증 재발행 (속도용)"),
        QStringLiteral("PgDn-->대기 호출/저장"),
        QStringLiteral("Ins -->핸드스캐너입력창"),
        QStringLiteral("Del -->전표조회 후 수정재기록,반품"),
        QStringLiteral("Home-->전체할인 해제"),
        QStringLiteral("End -->전체할인 (저울,점수제외,묶음 품목제외)"),
        QStringLiteral("       할인율 해제 [1%] 또는 Home 키"),
        QStringLiteral("구분-->T:면세,M:묶음,X:제외,B:점수,%:점수,O:OneMoa"),
        QStringLiteral("(영업마감)F1-->고객 점수 변경"),
        QStringLiteral("[ 전자저울식별번호: ") + prefixGroups(julBarcode) + QStringLiteral(" ]"),
        QStringLiteral("바코드>바코드12자리― (자동완성)"),
        QStringLiteral("저울-->식별2자리―번호"),
        QStringLiteral("저울-->식별2자리―번호―금액"),
    };
    // join() writes CR LF only between lines, so the last line gets its own here.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

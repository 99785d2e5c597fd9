#pragma once
// Program-wide state of the sales screen that the settlement screens and the other screens share with it.
#include <QString>
#include <array>
#include <functional>

#include "foundation/currency.h"
#include "devices/display_mirror.h"  // giCoinOn, gcDispHabGum, gcDispRGum, gcDispReGum, giDispNewSale
#include "devices/frm_err_disp.h"    // gsErrDispMsg, gsErrDispData
#include "settlement/payment_handoff.h"  // giPanEditMode, gcPointOutGum, gcPointGdsJumsu

// 0 until the sales window's first activation (the login sets it to 0 before showing the window).
inline qint16 giMainActOnce = 0;
inline qint32 glGaSel = 0;  // price level, 0 none .. 7 partner's price
inline qint32 glHalSel = 1; // discount mode: 1 on (bundle promotions apply)
inline Currency gcSuSum;
inline qint16 giPrintOn = 1;
inline qint16 giWorkDateChk = 0;
inline qint16 giChitReplay = 0;
// A line's quantity, unit price and amount before a change, reported by the next line-change log row.
inline Currency gcOldSu;
inline Currency gcOldDanga;
inline Currency gcOldGum;
inline QString gsPosLogText;
// Code and name of each settled line, for the loyalty-service upload (also spelled gsOneMoaGdsCode, gsOneMoaGdsName).
inline std::array<QString, 151> gsPanGdsCode;
inline std::array<QString, 151> gsPanGdsName;
// The last scanned code of exactly 14 characters (a receipt's identification number).
inline QString gsChitIdText;

// Windows of other screens that the sales screen opens modally; unset they show nothing.
inline std::function<void()> gfnShowErrDisp;
inline std::function<void(const QString &barcode)> gfnShowGdsNew;
// The day's card approval log (command code 8000); the sale grid is disabled while it is open.
inline std::function<void()> gfnShowCardLog;
// The central link's work the sales screen starts: the purge of old data at its first activation, the
// master-data copy of the "CC" button (after the cashier's yes) and the re-send of its "데이타재전송" button
// (which asks the second password itself).
inline std::function<void()> gfnDeleteOldData;
inline std::function<void()> gfnCodeCopy;
inline std::function<void()> gfnDataRebuild;
// The goods picker of F1 (leaves its hand-backs in goods/goods_state.h) and the price check of code 2900.
inline std::function<void()> gfnShowGdsHelp;
inline std::function<void()> gfnShowGdsCode;
// A scanned or typed code that no goods item carries (shown while the new-goods window is not installed).
inline const QString kNotFoundMsg = QStringLiteral("* 등록되지 않은 상품입니다 *");
// A code read into a sale whose 150 rows all hold goods.
inline const QString kSaleFullMsg = QStringLiteral("* 판매 150줄이 다 찼습니다 *\n먼저 결제하세요");
// What a code matched more than once: the pop-up reads "* " kind " 중복 [" count "]건 *".
inline const QString kGoodsBarcodeKind = QStringLiteral("상품바코드");
inline const QString kScaleBarcodeKind = QStringLiteral("저울바코드");
inline const QString kCustomerBarcodeKind = QStringLiteral("고객바코드");

// Parking and recalling a sale (PgDn, code 4444), and the inquiry windows the sales screen opens.
class HeldSaleScreen;
inline std::function<void(HeldSaleScreen &)> gfnSaveWatChit;
inline std::function<void(HeldSaleScreen &)> gfnSaveBdlChit;
inline std::function<void()> gfnShowPanSerch;
inline std::function<void()> gfnShowSpeedPrint;
inline std::function<void()> gfnShowHabGum;
inline std::function<void()> gfnPrintScreenGds;
// The blank delivery slip of code 2702 for the customer chosen on the screen, dated with the work date (yyyymmdd).
inline std::function<void(const QString &date)> gfnPrintBlankBadal;
inline std::function<void()> gfnShowBaDalPrint;
// The partner picker (F1 in the partner box, F3, codes 2800 and 5000): the request in the look-up values,
// the sale's price level (glDangaSel, here glGaSel) changed in place; a choice leaves giFormOk 1 and gcHelpNo.
inline std::function<void(qint32 &level)> gfnShowTrsPicker;
// The credit status of the day (code 3000): a pick sets giReuseChtNo, glReuseChtNo, gcOisangTrsNo and the
// sale records gtPanChit/gtPanGods.
inline std::function<void()> gfnShowOisang;
// The receivable collection window of the partner in gcTrsKey (code 5000).
inline std::function<void()> gfnShowOiReturn;
// The month ledger of the partner linked to the chosen customer ("원장보기" in the receivable frame).
inline std::function<void()> gfnShowTrsIODay;

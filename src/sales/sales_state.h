#pragma once
// Program-wide state of the sales screen that the settlement screens and the other screens share with it.
#include <QString>
#include <array>
#include <functional>

#include "foundation/currency.h"
#include "devices/frm_err_disp.h"    // gsErrDispMsg, gsErrDispData
#include "settlement/payment_handoff.h"  // giPanEditMode, gcPointOutGum, gcPointGdsJumsu

// 0 until the sales window's first activation (the login sets it to 0 before showing the window).
inline qint16 giMainActOnce = 0;
inline qint32 glGaSel = 0;  // price level, 0 none .. 7 partner's price
inline qint32 glHalSel = 1; // discount mode: 1 on (bundle promotions apply)
inline Currency gcSuSum;
inline qint16 giPrintOn = 1;
inline qint16 giCoinOn = 0;
inline qint16 giWorkDateChk = 0;
inline qint16 giChitReplay = 0;
// A line's quantity, unit price and amount before a change, reported by the next line-change log row.
inline Currency gcOldSu;
inline Currency gcOldDanga;
inline Currency gcOldGum;
inline QString gsPosLogText;
// Read by the second-monitor customer display at every tick.
inline Currency gcDispHabGum;
inline Currency gcDispRGum;
inline Currency gcDispCashGum;
inline qint16 giDispNewSale = 0;
// Code and name of each settled line, for the loyalty-service upload.
inline std::array<QString, 151> gsPanGdsCode;
inline std::array<QString, 151> gsPanGdsName;

// Windows of other screens that the sales screen opens modally; unset they show nothing.
inline std::function<void()> gfnShowErrDisp;
inline std::function<void(const QString &barcode)> gfnShowGdsNew;
// The goods picker of F1 (leaves its hand-backs in goods/goods_state.h) and the price check of code 2900.
inline std::function<void()> gfnShowGdsHelp;
inline std::function<void()> gfnShowGdsCode;
// A scanned or typed code that no goods item carries (shown while the new-goods window is not installed).
inline const QString kNotFoundMsg = QStringLiteral("* 등록되지 않은 상품입니다 *");

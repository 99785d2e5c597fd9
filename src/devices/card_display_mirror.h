#pragma once
// What the card screens show on the second-monitor customer display: one mirror per screen, switched on
// while that screen is loaded and the display is a monitor (type 5), and the please-sign prompt.
// The display polls these; the card screens write them.
#include <QString>

#include "foundation/currency.h"

struct CardDispMirror {
    QString txtiCard;  // masked: the display never gets track text
    QString txtiHalbu;
    Currency txtiGum;
    QString txtiNo, lblCardName, txtiDate, lblGabu, lblMsg2, lblBalCode, lblBalName, lblMeipCode, lblMeipName, lblGaM,
        lblResult;
    void clear() { *this = CardDispMirror(); }
};

inline CardDispMirror gtDispCardChk;
inline qint16 giDispCardChkOn = 0;
inline CardDispMirror gtDispDisCard;
inline qint16 giDispDisCardOn = 0;
// 0 none, 1 please sign, 2 signature step over. (Elsewhere spelt giDispSignPlease.)
inline qint16 giDispSign = 0;

#pragma once
// The day-closing windows the sales screen opens: the closing screen from its "영업마감" button and the
// mid-day deposit window from the number code 4000.
#include <functional>

class QWidget;

inline std::function<void(QWidget *parent)> gfnShowTerminate;
inline std::function<void(QWidget *parent)> gfnShowMidInput;

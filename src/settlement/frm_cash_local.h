#pragma once
// The cash settlement window's shared colours (layout, keys and card dispatch).

namespace {

constexpr const char *kMarked = "background-color: rgb(255,224,192);";
constexpr const char *kUnmarked = "background-color: rgb(128,255,255);";
// The record and cancel buttons show which of them has the focus. The style sheet draws them whole, border
// included: a button whose colour alone it sets is painted by the platform style, which keeps a picture of
// it in Qt's pixmap cache under a key made anew at every paint, so every sale left pictures behind.
#define VK_CASH_BUTTON(colour) \
    "QPushButton { background-color: " colour "; border: 2px outset " colour "; padding: 4px; }" \
    "QPushButton:pressed { border-style: inset; }"
constexpr const char *kButtonFocused = VK_CASH_BUTTON("rgb(222,201,221)");
constexpr const char *kButtonIdle = VK_CASH_BUTTON("rgb(224,224,224)");
#undef VK_CASH_BUTTON

} // namespace

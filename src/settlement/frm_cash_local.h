#pragma once
// The cash settlement window's shared colours (layout, keys and card dispatch).

namespace {

constexpr const char *kMarked = "background-color: rgb(255,224,192);";
constexpr const char *kUnmarked = "background-color: rgb(128,255,255);";
// The record and cancel buttons show which of them has the focus.
constexpr const char *kButtonFocused = "background-color: rgb(222,201,221);";
constexpr const char *kButtonIdle = "background-color: rgb(224,224,224);";

} // namespace

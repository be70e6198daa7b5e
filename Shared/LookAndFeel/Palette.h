#pragma once

// The product's colours as plain ARGB words, so that tools without the looks (the picture
// generator) draw with exactly the colours the looks use.

#include <cstdint>

namespace brevina::palette
{
constexpr uint32_t foreground = 0xffe6e6e6;
constexpr uint32_t menuSeparator = 0xff0a0a0a;
constexpr uint32_t menuBackground = 0xff1a1a1a;
constexpr uint32_t menuHighlight = 0xff4d4741;
constexpr uint32_t menuSelected = 0xff464646;
constexpr uint32_t comboBoxBackground = 0xff2d2a26;
constexpr uint32_t modGroupGlobal = 0xff21bd65;
constexpr uint32_t modGroupEnv = 0xffe03a1b;
constexpr uint32_t modGroupLfo = 0xff317fe5;
constexpr uint32_t modGroupCv = 0xfff7cf31;
constexpr uint32_t keyHighlight = 0xfff1d154;
constexpr uint32_t settingSelected = 0xff4c4c4c;
constexpr uint32_t baseFont = 0xffd9d8d6;
constexpr uint32_t darkFont = 0xff4d4741;
constexpr uint32_t inactiveFont = 0xff999999;
constexpr uint32_t notification = 0xffe03a1b;
constexpr uint32_t count = 0xfff5f5f5;
} // namespace brevina::palette

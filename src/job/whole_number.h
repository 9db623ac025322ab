#pragma once
// A whole 32-bit number read from text as Delphi's StrToIntDef reads one: leading spaces, one
// sign, then decimal digits, or hexadecimal digits after "$" or "0x" (either letter case).
// Decimal must fit the signed range; hexadecimal may use all 32 bits, as in $FFFFFFFF (-1). Anything else
// (an empty text, trailing blanks, any other character, an overflow) does not convert; each
// caller decides what a refusal means.
#include <cstdint>
#include <optional>
#include <string>

std::optional<std::int32_t> ReadWholeNumber(const std::string& text);

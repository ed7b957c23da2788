// What the number edit accepts as text, and how a value meets its range.
// Values in, values out: no windows here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The whole numbers a number edit allows, from the caller's double bounds.
struct IntRange {
    int minimum;
    int maximum;
};

// Digits a typed number may have: nine keep every value inside an int.
constexpr std::size_t kMaxNumberDigits = 9;

// The range the doubles describe, bounds rounded inwards; reversed bounds
// are put in order. None for a bound that is no number.
std::optional<IntRange> RangeFromBounds(double minimum, double maximum);

// v pulled into the range.
int ClampToRange(long long v, IntRange range);

// Whether text can stand in the edit while someone types: empty, a lone
// minus (only when negative values are allowed), or a whole number of at
// most kMaxNumberDigits digits.
bool IsNumberBeingTyped(std::string_view text, bool allowNegative);

// The whole number the text holds (blanks around it and a leading plus
// allowed), or none.
std::optional<long long> ParseWholeNumber(std::string_view text);

// Text of the edit after typing or pasting insert over [selStart, selEnd).
std::string ReplaceSelection(std::string_view text, std::size_t selStart, std::size_t selEnd,
                             std::string_view insert);

// What pasted text becomes: its number in plain digits (blanks and a plus
// sign dropped), or none when it holds no whole number.
std::optional<std::string> PastedNumberText(std::string_view pasted);

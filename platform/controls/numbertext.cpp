/*
 * Pure text and number helpers for the number edit, with no window calls. RangeFromBounds and
 * ClampToRange keep values inside int bounds, while IsNumberBeingTyped, ReplaceSelection,
 * ParseWholeNumber and PastedNumberText decide which text the edit may hold.
 */
#include "numbertext.h"

#include <algorithm>
#include <climits>
#include <cmath>

std::optional<IntRange> RangeFromBounds(double minimum, double maximum)
{
    if (std::isnan(minimum) || std::isnan(maximum))
        return std::nullopt;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    // Bounds round inwards and then to int limits: -1e12 to 2.7 gives INT_MIN to 2.
    const double low = std::clamp(std::ceil(minimum), double(INT_MIN), double(INT_MAX));
    const double high = std::clamp(std::floor(maximum), double(INT_MIN), double(INT_MAX));
    // A range between two whole numbers (0.2 to 0.8) holds none: take the nearer one.
    if (low > high)
        return IntRange{int(high), int(high)};
    return IntRange{int(low), int(high)};
}

int ClampToRange(long long v, IntRange range)
{
    // Taking long long lets a caller step past INT_MAX (value + 1) without overflow before
    // clamping.
    return int(std::clamp<long long>(v, range.minimum, range.maximum));
}

bool IsNumberBeingTyped(std::string_view text, bool allowNegative)
{
    if (!text.empty() && text.front() == '-') {
        if (!allowNegative)
            return false;
        text.remove_prefix(1);
    }
    // Empty text and a lone minus pass here, because all_of is true on an empty view.
    return text.size() <= kMaxNumberDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<long long> ParseWholeNumber(std::string_view text)
{
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign alone yields none; at most nine digits keeps the value below 1e9, so it cannot
    // overflow.
    if (text.empty() || text.size() > kMaxNumberDigits)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::string ReplaceSelection(std::string_view text, std::size_t selStart, std::size_t selEnd,
                             std::string_view insert)
{
    // Pulls the offsets into the text so substr cannot throw: text "12" with start 5, end 1 gives
    // 2, 2, which appends insert.
    selStart = std::min(selStart, text.size());
    selEnd = std::clamp(selEnd, selStart, text.size());
    std::string result(text.substr(0, selStart));
    result += insert;
    result += text.substr(selEnd);
    return result;
}

std::optional<std::string> PastedNumberText(std::string_view pasted)
{
    const auto value = ParseWholeNumber(pasted);
    if (!value)
        return std::nullopt;
    // Writing the parsed value back drops blanks, a plus and leading zeros: " +007 " becomes "7".
    return std::to_string(*value);
}

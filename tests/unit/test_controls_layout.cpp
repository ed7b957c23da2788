// What the controls compute apart from windows: corner sizes, picture
// placement, balloon placement, and the number edit's text rules.
#include <climits>
#include <cmath>
#include <limits>

#include "controllayout.h"
#include "controlstest.h"
#include "numbertext.h"

namespace {

// RECT has no equality in the Windows headers; this one lets the placement cases compare with ==,
// and Show prints left,top,right,bottom in a failure message.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

} // namespace

// The width and height are percentages of the button's sides, each clamped on its own: 50 per cent
// of {40, 20} gives {20, 10}, 500 becomes 100 per cent (40) and a negative width squares only that
// axis; the small shape takes a quarter of the shorter side capped at 8, so {40, 20} gives 20 / 4
// = 5 and {100, 100} gives 8 rather than 25.
TEST(ControlLayout, CornerEllipseByShape)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int shape;
        float width, height;
        SIZE button;
        SIZE expected;
    } cases[] = {
        {"rectangle ignores the percentages", kShapeRectangle, 50, 50, {40, 20}, {0, 0}},
        {"rounded: half of each side", kShapeRounded, 50, 50, {40, 20}, {20, 10}},
        {"rounded: above 100 per cent is 100", kShapeRounded, 500, 100, {40, 20}, {40, 20}},
        {"rounded: negative is square", kShapeRounded, -5, 50, {40, 20}, {0, 10}},
        {"rounded: NaN is square", kShapeRounded, nan, nan, {40, 20}, {0, 0}},
        {"small: a quarter of the shorter side", kShapeRoundedSmall, 0, 0, {40, 20}, {5, 5}},
        {"small: at most 8", kShapeRoundedSmall, 0, 0, {100, 100}, {8, 8}},
        {"unknown shape is a rectangle", 7, 50, 50, {40, 20}, {0, 0}},
    };
    for (const auto& c : cases) {
        const SIZE got = CornerEllipse(c.shape, c.width, c.height, c.button);
        EXPECT_EQ(c.expected.cx, got.cx) << c.name;
        EXPECT_EQ(c.expected.cy, got.cy) << c.name;
    }
}

// Centred keeps the picture's size: 16 in 40 gives left (40 - 16) / 2 = 12, and 60 in 40 overhangs
// to -10 and 50 without clipping; fitted scales to the tighter side: 32 x 16 in 40 x 40 scales by
// 1.25 to 40 x 20, top 2 + (40 - 20) / 2 = 12; 10 x 20 in 40 x 30 scales by 1.5 to 15 x 30, left
// (40 - 15) / 2 rounds down to 12; an empty picture collapses to the area's centre (20, 15).
TEST(ControlLayout, PicturePlacementByStyle)
{
    struct Case {
        const char* name;
        SIZE picture;
        RECT area;
        int style;
        RECT expected;
    } cases[] = {
        {"centred at its size", {16, 16}, {0, 0, 40, 30}, kPictureCentred, {12, 7, 28, 23}},
        {"centred, larger than the area", {60, 10}, {0, 0, 40, 30}, kPictureCentred, {-10, 10, 50, 20}},
        {"fitted, wide picture fills the width", {32, 16}, {2, 2, 42, 42}, kPictureFitted, {2, 12, 42, 32}},
        {"fitted, tall picture fills the height", {10, 20}, {0, 0, 40, 30}, kPictureFitted, {12, 0, 27, 30}},
        {"fitted, empty picture stays empty", {0, 0}, {0, 0, 40, 30}, kPictureFitted, {20, 15, 20, 15}},
    };
    for (const auto& c : cases) {
        const RECT got = PicturePlacement(c.picture, c.area, c.style);
        EXPECT_TRUE(got == c.expected) << c.name << ": " << Show(got);
    }
}

TEST(ControlLayout, BalloonHangsBelowTheControlWhenItFits)
{
    const RECT area{0, 0, 400, 300};
    // The control ends at y 70 and the 30-high body plus the tail fits below it within 300, so the
    // window starts at 70 and the body sits under the tail; tail[0] is the tip, relative to the
    // window.
    const BalloonLayout below = PlaceBalloon({100, 50, 140, 70}, {120, 30}, area, true);
    EXPECT_TRUE(below.below);
    EXPECT_EQ(70, below.window.top);
    EXPECT_EQ(30 + kBalloonTailHeight, below.window.bottom - below.window.top);
    EXPECT_EQ(120, below.window.right - below.window.left);
    EXPECT_EQ(kBalloonTailHeight, below.body.top);
    // The tail's tip touches the control's lower edge, inside its span.
    const LONG tipX = below.window.left + below.tail[0].x;
    EXPECT_EQ(0, below.tail[0].y);
    EXPECT_GE(tipX, 100);
    EXPECT_LE(tipX, 140);

    // Below the control at 260 to 290 would need 290 + 30 = 320 rows at least, past 300, so the
    // balloon goes above with its bottom on the control's top and the tip on the window's lower
    // edge.
    const BalloonLayout above = PlaceBalloon({100, 260, 140, 290}, {120, 30}, area, true);
    EXPECT_FALSE(above.below);
    EXPECT_EQ(260, above.window.bottom);
    EXPECT_EQ(above.window.bottom - above.window.top, above.tail[0].y);
}

TEST(ControlLayout, BalloonStaysInsideTheArea)
{
    const RECT area{0, 0, 400, 300};
    // A 150-wide body near the right edge is shifted left until its right side meets the area's
    // 400.
    const BalloonLayout right = PlaceBalloon({380, 50, 398, 70}, {150, 30}, area, true);
    EXPECT_EQ(400, right.window.right);
    // Without a tail the body starts at the window's top and the window is just the 30 rows of the
    // body.
    const BalloonLayout left = PlaceBalloon({0, 50, 10, 70}, {150, 30}, area, false);
    EXPECT_EQ(0, left.window.left);
    EXPECT_EQ(0, left.body.top);
    EXPECT_EQ(30, left.window.bottom - left.window.top);
}

// An empty text and a lone "-" may stand as unfinished input, the minus only where negatives are
// allowed; at most nine digits are accepted and the minus does not count toward them, so
// "-123456789" stands and "1234567890" does not.
TEST(NumberText, WhatMayStandWhileTyping)
{
    struct Case {
        const char* text;
        bool negative;
        bool expected;
    } cases[] = {
        {"", false, true},          {"0", false, true},         {"123", false, true},
        {"-", true, true},          {"-", false, false},        {"-12", true, true},
        {"1-2", true, false},       {"--1", true, false},       {"12a", false, false},
        {"1.5", false, false},      {" 1", false, false},       {"+1", false, false},
        {"123456789", false, true}, {"1234567890", false, false}, {"-123456789", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, IsNumberBeingTyped(c.text, c.negative))
            << "'" << c.text << "' negative " << c.negative;
}

// Surrounding blanks including CR LF and a leading plus are accepted; hex, an exponent, a decimal
// point and inner blanks are refused, and so is 9999999999, which lies above INT_MAX.
TEST(NumberText, WholeNumbers)
{
    struct Case {
        const char* text;
        bool valid;
        long long value;
    } cases[] = {
        {"42", true, 42},     {" 42\r\n", true, 42}, {"-7", true, -7},       {"+7", true, 7},
        {"", false, 0},       {"-", false, 0},       {"4 2", false, 0},      {"0x10", false, 0},
        {"1e3", false, 0},    {"12.0", false, 0},    {"9999999999", false, 0}, {"abc", false, 0},
    };
    for (const auto& c : cases) {
        const auto got = ParseWholeNumber(c.text);
        EXPECT_EQ(c.valid, got.has_value()) << "'" << c.text << "'";
        // The value is compared only when both the case and the result say valid, so a case that
        // wrongly parses reports just the has_value failure.
        if (got && c.valid) {
            EXPECT_EQ(c.value, *got) << "'" << c.text << "'";
        }
    }
    // A paste is trimmed and loses its plus sign; ReplaceSelection swaps characters 0 to 3 of
    // "123x" for "-3", and a selection 5 to 9 past the end of "12" with nothing to insert leaves
    // the text unchanged.
    EXPECT_EQ("42", PastedNumberText("  +42 ").value_or("none"));
    EXPECT_EQ("none", PastedNumberText("forty-two").value_or("none"));
    EXPECT_EQ("-3x", ReplaceSelection("123x", 0, 3, "-3"));
    EXPECT_EQ("12", ReplaceSelection("12", 5, 9, ""));
}

TEST(NumberText, RangesFromBounds)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double minimum, maximum;
        bool valid;
        int low, high;
    } cases[] = {
        {"brightness", -50.0, 50.0, true, -50, 50},
        {"reversed bounds are put in order", 9600.0, 0.0, true, 0, 9600},
        {"fractions round inwards", -0.5, 10.7, true, 0, 10},
        {"no whole number inside", 0.2, 0.8, true, 0, 0},
        {"beyond int", -1e300, 1e300, true, INT_MIN, INT_MAX},
        {"NaN is refused", nan, 5.0, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto got = RangeFromBounds(c.minimum, c.maximum);
        // ASSERT stops the test at the first case whose validity differs, so later cases are not
        // checked against a wrong result.
        ASSERT_EQ(c.valid, got.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(c.low, got->minimum) << c.name;
            EXPECT_EQ(c.high, got->maximum) << c.name;
        }
    }
    EXPECT_EQ(50, ClampToRange(51, {-50, 50}));
    // ClampToRange accepts a long long, so a value far below int, -1e12 here, still clamps to -50.
    EXPECT_EQ(-50, ClampToRange(-1000000000000LL, {-50, 50}));
}

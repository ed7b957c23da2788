// The information panel's exact texts (trailing blanks included) in its four
// units, the image-size figure, the panel's places, and the rulers' marks.
#include <gtest/gtest.h>

#include <string>

#include "preview/infopanel.h"
#include "preview/rulers.h"

namespace {

// Label order as indexed by the panel: the header prefix, the image-size label, the four edge
// names, then the unit names for units 0, 1 and 2.
const char* const kLabels[kInfoLabelCount] = {"Scan area ", "Image size", "Left", "Top", "Width",
                                              "Height",     "(inch)",     "(cm)", "(pixel)"};

// Builds settings with only the panel's fields set and all others zero; each value is narrowed to
// the field's type.
ScanSettings Panel(int unit, int resolution, int imageType, int x, int y, int cx, int cy)
{
    ScanSettings s = {};
    s.unit = BYTE(unit);
    s.resolution = WORD(resolution);
    s.imageType = BYTE(imageType);
    s.x = WORD(x);
    s.y = WORD(y);
    s.cx = WORD(cx);
    s.cy = WORD(cy);
    return s;
}

// Builds the trailing blanks the expected texts carry.
std::string Blanks(int n)
{
    return std::string(size_t(n), ' ');
}

// Positions are in 1/300 inch. Inches show one decimal, so x 300 is 1.0. Centimetres convert y
// 150, which is 0.5 in, to 1.27 and show 1.3. Pixels scale by resolution/300, so x 300 at 600 dpi
// is 600. At 1200 dpi, values are shown in K of 1024 pixels with one decimal: height 13200/1024 =
// 12.89 shows as 12.9, with a K added to the header. Field widths, and so the blanks, differ per
// format.
TEST(InfoPanel, TextsInEachUnit)
{
    struct Case {
        const char* name;
        ScanSettings settings;
        std::string header, left, top, width, height;
    };
    const Case cases[] = {
        {"inch: LEFT 1.0", Panel(0, 300, 2, 300, 0, 2550, 3300), "Scan area (inch)" + Blanks(10),
         "Left:1.0" + Blanks(7), "Top:0.0" + Blanks(7), "Width:8.5" + Blanks(7), "Height:11.0" + Blanks(7)},
        {"centimetre: WIDTH 21.6", Panel(1, 300, 2, 0, 150, 2550, 3508), "Scan area (cm)" + Blanks(10),
         "Left:0.0" + Blanks(7), "Top:1.3" + Blanks(7), "Width:21.6" + Blanks(7), "Height:29.7" + Blanks(7)},
        {"pixels at 300 dpi: WIDTH 2550", Panel(2, 300, 2, 300, 1, 2550, 3300), "Scan area (pixel)" + Blanks(10),
         "Left:300  " + Blanks(5), "Top:1    " + Blanks(5), "Width:2550 " + Blanks(5), "Height:3300 " + Blanks(5)},
        {"pixels at 600 dpi still whole pixels", Panel(2, 600, 2, 300, 0, 2550, 3300),
         "Scan area (pixel)" + Blanks(10), "Left:600  " + Blanks(5), "Top:0    " + Blanks(5),
         "Width:5100 " + Blanks(5), "Height:6600 " + Blanks(5)},
        {"pixels at 1200 dpi: WIDTH 10.0 K", Panel(2, 1200, 2, 300, 0, 2550, 3300),
         "Scan area (pixel) K" + Blanks(8), "Left:1.2" + Blanks(6), "Top:0.0" + Blanks(6),
         "Width:10.0" + Blanks(6), "Height:12.9" + Blanks(6)},
        {"any other unit is pixels", Panel(7, 300, 2, 300, 0, 30, 3), "Scan area (pixel)" + Blanks(10),
         "Left:300  " + Blanks(5), "Top:0    " + Blanks(5), "Width:30   " + Blanks(5), "Height:3    " + Blanks(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InfoPanelTexts t = FormatInfoPanel(c.settings, kLabels);
        EXPECT_EQ(t.header, c.header);
        EXPECT_EQ(t.left, c.left);
        EXPECT_EQ(t.top, c.top);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.height, c.height);
    }
}

// Bytes are pixels × pixels × bytes per pixel, with 3 for types 3 and 4, one eighth for types 0
// and 1, and 1 otherwise. The figure is shown in K or M of 1024 with two decimals. Colour letter
// size is 2550 × 3300 × 3 = 25,245,000 bytes, and /1048576 gives 24.08M. Line art at 1 inch is
// 90000/8 = 11250 bytes, and /1024 gives 10.99K. At 9600 dpi the count, about 27.5 billion bytes,
// exceeds 32 bits.
TEST(InfoPanel, ImageSize)
{
    struct Case {
        const char* name;
        ScanSettings settings;
        const char* figure;
    };
    const Case cases[] = {
        {"colour letter at 300 dpi: 25245000 bytes", Panel(0, 300, 3, 0, 0, 2550, 3300), "24.08M"},
        {"colour type 4 counts 3 bytes too", Panel(0, 300, 4, 0, 0, 2550, 3300), "24.08M"},
        {"line art 1 inch square: 11250 bytes", Panel(0, 300, 0, 0, 0, 300, 300), "10.99K"},
        {"halftone counts an eighth", Panel(0, 300, 1, 0, 0, 300, 300), "10.99K"},
        {"gray: a byte a pixel", Panel(0, 300, 2, 0, 0, 300, 300), "87.89K"},
        {"palette colour: a byte a pixel", Panel(0, 300, 5, 0, 0, 300, 300), "87.89K"},
        {"exactly 1024 K is shown in M", Panel(0, 300, 2, 0, 0, 1024, 1024), "1.00M"},
        {"pixels rounded: 1 unit at 150 dpi is 1 pixel", Panel(0, 150, 2, 0, 0, 1, 1), "0.00K"},
        {"nothing", Panel(0, 300, 3, 0, 0, 0, 0), "0.00K"},
        {"9600 dpi over the bed does not overflow", Panel(0, 9600, 3, 0, 0, 2550, 3508), "26207.23M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatImageSize(c.settings), c.figure + Blanks(36));
        EXPECT_EQ(FormatInfoPanel(c.settings, kLabels).imageSize, c.figure + Blanks(36));
    }
    // Half a pixel (1/300 inch at 150 dpi) rounds up to one whole pixel, so one gray byte.
    EXPECT_DOUBLE_EQ(ImageBytes(Panel(0, 150, 2, 0, 0, 1, 1)), 1.0);
}

// A null label, or a null label array, formats as an empty string, while the value and padding
// still appear.
TEST(InfoPanel, MissingLabelsFormatAsEmpty)
{
    const char* const none[kInfoLabelCount] = {};
    const InfoPanelTexts t = FormatInfoPanel(Panel(0, 300, 2, 300, 0, 0, 0), none);
    EXPECT_EQ(t.left, ":1.0" + Blanks(7));
    EXPECT_EQ(FormatInfoPanel(Panel(0, 300, 2, 300, 0, 0, 0), nullptr).header, Blanks(10));
}

// Rows start 5 pixels inside the panel's top-left corner and step down by lineHeight: 305, 324,
// 343, 362, 381. The fill reaches one pixel beyond the panel on the left and bottom.
TEST(InfoPanel, PlacesAndPaint)
{
    const RECT panel = {10, 300, 210, 400};
    const InfoPanelPlaces p = InfoPanelLayout(panel);
    EXPECT_EQ(p.lineHeight, 19);   // 101 / 5 - 1
    EXPECT_EQ(p.columnOffset, 85); // 201 / 2 - 15
    struct Case {
        const char* name;
        POINT at, expected;
    };
    const Case cases[] = {
        {"header", p.header, {15, 305}},           {"left", p.left, {15, 324}},
        {"top", p.top, {15, 343}},                 {"width", p.width, {89, 324}},
        {"height", p.height, {89, 343}},           {"image size label", p.imageSizeLabel, {15, 362}},
        {"image size and stop prompt", p.imageSize, {15, 381}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.at.x, c.expected.x);
        EXPECT_EQ(c.at.y, c.expected.y);
    }
    EXPECT_EQ(p.fill.left, 9);
    EXPECT_EQ(p.fill.bottom, 401);
    EXPECT_TRUE(InfoPanelNeedsPaint(panel, RECT{0, 0, 20, 310}));
    // Rectangles that only share an edge do not overlap.
    EXPECT_FALSE(InfoPanelNeedsPaint(panel, RECT{210, 300, 300, 400})); // touching is not meeting
    EXPECT_FALSE(InfoPanelNeedsPaint(panel, RECT{500, 0, 600, 100}));
    // An empty rectangle inside the panel needs no paint.
    EXPECT_FALSE(InfoPanelNeedsPaint(panel, RECT{50, 350, 50, 350}));
}

// A 10 x 10 inch bed in a 300-pixel pane: half an inch is 15 pixels.
constexpr RECT kControl = {100, 100, 400, 400};
// The frame around the pane, where the rulers are drawn.
constexpr RECT kFrame = {60, 60, 430, 410};

// The rulers repaint only when the paint rectangle reaches outside the pane and also meets the
// frame. A rectangle inside the pane, or one outside that misses the frame, draws nothing.
TEST(Rulers, PaintOnlyWhenReachingOutsideThePaneAndMeetingTheFrame)
{
    struct Case {
        const char* name;
        RECT paint;
        bool draws;
    };
    const Case cases[] = {
        {"inside the pane", {150, 150, 200, 200}, false},
        {"the whole pane", kControl, false},
        {"over the top ruler", {50, 50, 150, 150}, true},
        {"the info panel, away from the frame", {500, 500, 600, 600}, false},
        {"the whole dialog", {0, 0, 800, 600}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RulersNeedPaint(kControl, kFrame, c.paint), c.draws);
    }
}

// Returns the first number with this text and x, or nullptr. The pointer points into r and is only
// valid while r lives.
const RulerText* NumberText(const RulerLayout& r, const char* text, int x)
{
    for (const RulerText& t : r.numbers)
        if (t.text == text && t.at.x == x)
            return &t;
    return nullptr;
}

// 3000 units of 1/300 inch give 10 inches each way, and the right-hand ruler spans 25 cm. Its 5
// numbered centimetres leave 20 dots, hence 40 dots in all.
TEST(Rulers, InchAndCentimetreMarks)
{
    const RulerLayout r = BuildRulerLayout(kControl, kFrame, kControl, 16, 7, 3000, 3000);
    // Ten inches across and down (dots at the half inches), 25 cm on the right
    // (a number every fifth).
    EXPECT_EQ(r.dots.size(), 10u + 10u + 20u);
    EXPECT_EQ(r.numbers.size(), 10u + 10u + 5u);
    struct Case {
        const char* name;
        const char* text;
        int x, y;
    };
    const Case cases[] = {
        {"top: 1 inch", "1", 126, 84},      {"top: 10 inches", "10", 396, 84},
        {"left: 1 inch", " 1", 85, 121},    {"left: 10 inches", "10", 85, 391},
        {"right: 5 cm", " 5", 402, 151},    {"right: 25 cm", "25", 402, 387},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RulerText* t = NumberText(r, c.text, c.x);
        ASSERT_NE(t, nullptr);
        // All numbers are searched for the full position in case more than one shares text and x;
        // the failure message shows the y of the first one found.
        bool found = false;
        for (const RulerText& n : r.numbers)
            found = found || (n.text == c.text && n.at.x == c.x && n.at.y == c.y);
        EXPECT_TRUE(found) << "y " << t->at.y;
    }
    const RECT firstTopDot = r.dots.front();
    EXPECT_EQ(firstTopDot.left, 113);
    EXPECT_EQ(firstTopDot.top, 90);
    EXPECT_EQ(firstTopDot.right, 117);
    EXPECT_EQ(firstTopDot.bottom, 94);
    EXPECT_EQ(r.bars[0].left, 84);
    EXPECT_EQ(r.bars[1].right, 416);
    EXPECT_EQ(r.bars[2].left, 402);
    EXPECT_EQ(r.surroundings[0].right, 85);
    EXPECT_EQ(r.cornerMark[3].x, 84);
    EXPECT_EQ(r.unitNames[0].at.y, 66);
    EXPECT_EQ(r.unitNames[2].text, "Cm");
}

// A 2400-unit (8-inch) bed fills 240 of the 300 pixels, so the pane ends at 340 and the strip from
// 340 to 400 is white. The top ruler numbers stop at 8.
TEST(Rulers, CutPaneLeavesAWhiteStripAndShortRulers)
{
    // A bed 8 inches wide in the 10-inch area: the pane stops at 340.
    const RECT pane = {100, 100, 340, 400};
    const RulerLayout r = BuildRulerLayout(kControl, kFrame, pane, 16, 7, 2400, 3000);
    EXPECT_EQ(r.whiteStrips[1].left, 340);
    EXPECT_EQ(r.whiteStrips[1].right, 400);
    EXPECT_EQ(r.whiteStrips[0].top, 400); // nothing cut below
    EXPECT_NE(NumberText(r, "8", 336), nullptr);
    EXPECT_EQ(NumberText(r, "9", 351), nullptr);
    // Without a bed there are no marks and nothing loops.
    EXPECT_TRUE(BuildRulerLayout(kControl, kFrame, pane, 16, 7, 0, 0).dots.empty());
}

} // namespace

// The resolution slider's two halves, its stepping in dpi, the brightness and
// contrast values of the edits, and the diffusion rule.
#include <gtest/gtest.h>

#include "preview/resolutionslider.h"

namespace {

// Positions up to 600 equal dpi; above that each position adds (max - 600) / 600 dpi. With 9600
// that is 15, so position 900 is 600 + 300 * 15 = 5100. With 19200 it is 31 per position.
TEST(ResolutionSlider, MappingBothWays)
{
    struct Case {
        const char* name;
        int maxResolution;
        int resolution, position;
    };
    const Case cases[] = {
        {"left half is dpi", 9600, 50, 50},
        {"the middle", 9600, 600, 600},
        {"position 900 with 9600 is 5100 dpi", 9600, 5100, 900},
        {"right end", 9600, 9600, 1200},
        {"right end with 19200", 19200, 19200, 1200},
        {"right end with 1200", 1200, 1200, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolutionToSlider(c.resolution, c.maxResolution), c.position);
        EXPECT_EQ(SliderToResolution(c.position, c.maxResolution), c.resolution);
    }
    struct OneWay {
        const char* name;
        int maxResolution, value, expected;
    };
    // The reverse mapping rounds: 650 with 19200 is 600 + 50 / 31 = 601.6, giving 602, and 601
    // with 9600 is 600.07, giving 600. A scanner whose maximum is 600 or less puts anything above
    // 600 at the right end.
    const OneWay toSlider[] = {
        {"650 dpi with 19200", 19200, 650, 602},
        {"601 dpi with 1200 rounds", 1200, 601, 601},
        {"601 dpi with 9600", 9600, 601, 600},
        {"above 600 on a 600 dpi scanner: the right end", 600, 700, 1200},
        {"above 600 on a scanner below 600", 300, 700, 1200},
    };
    for (const OneWay& c : toSlider) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolutionToSlider(c.value, c.maxResolution), c.expected);
    }
    // 1199 with 9600 is 600 + 599 * 15 = 9585.
    const OneWay toResolution[] = {
        {"602 with 19200", 19200, 602, 662},
        {"601 with 9600", 9600, 601, 615},
        {"1199 with 9600", 9600, 1199, 9585},
    };
    for (const OneWay& c : toResolution) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SliderToResolution(c.value, c.maxResolution), c.expected);
    }
}

TEST(ResolutionSlider, ScrollCodesStepTheResolution)
{
    struct Case {
        const char* name;
        int code, thumb, position, resolution, maxResolution;
        int newResolution, newPosition;
    };
    // A page step changes the resolution by 50 dpi, with 50 as the floor and the maximum as the
    // ceiling (9580 + 50 becomes 9600); a line step changes it by 1 dpi. The position is then
    // recomputed, so 601 with 9600 stays at 600. Thumb codes take the thumb's position; code 8
    // changes nothing.
    const Case cases[] = {
        {"page right at 600 with 19200", kPageRight, 0, 600, 600, 19200, 650, 602},
        {"page left at 50 keeps 50", kPageLeft, 0, 50, 50, 9600, 50, 50},
        {"page left at 100 gives 50", kPageLeft, 0, 100, 100, 9600, 50, 50},
        {"page left at 101 gives 51", kPageLeft, 0, 101, 101, 9600, 51, 51},
        {"line left at 50 keeps 50", kLineLeft, 0, 50, 50, 9600, 50, 50},
        {"line right at 600 with 9600 steps 1 dpi", kLineRight, 0, 600, 600, 9600, 601, 600},
        {"page right near the top stops at the maximum", kPageRight, 0, 1198, 9580, 9600, 9600, 1200},
        {"line right at the maximum", kLineRight, 0, 1200, 9600, 9600, 9600, 1200},
        {"thumb track to 900 with 9600", kThumbTrack, 900, 600, 600, 9600, 5100, 900},
        {"thumb position to 300", kThumbPosition, 300, 600, 600, 9600, 300, 300},
        {"left end", kLeftEnd, 0, 900, 5100, 9600, 50, 50},
        {"right end", kRightEnd, 0, 600, 600, 9600, 9600, 1200},
        {"end of scroll changes nothing", 8, 0, 900, 5100, 9600, 5100, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResolutionSlide slide = SlideResolution(c.code, c.thumb, c.position, c.resolution, c.maxResolution);
        EXPECT_EQ(slide.resolution, c.newResolution);
        EXPECT_EQ(slide.position, c.newPosition);
    }
}

TEST(ToneSliders, ScrollCodesAndEditValues)
{
    struct Case {
        const char* name;
        int code, thumb, position;
        bool handled;
        int newPosition;
    };
    const Case cases[] = {
        {"page right near the top", kPageRight, 0, 145, true, 150},
        {"page left", kPageLeft, 0, 100, true, 90},
        {"line left at the bottom", kLineLeft, 0, 50, true, 50},
        {"thumb track", kThumbTrack, 120, 100, true, 120},
        {"end of scroll", 8, 0, 100, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The range is 50 to 150 with a page of 10: 145 + 10 is cut to 150 and a line left at 50
        // stays at 50. Code 8 returns handled false and leaves the position as it was.
        const SliderMove move = SlideSlider(c.code, c.thumb, c.position, 50, 150, 10);
        EXPECT_EQ(move.handled, c.handled);
        EXPECT_EQ(move.position, c.newPosition);
    }
    // The edit shows the level minus 100.
    EXPECT_EQ(EditFromLevel(150), 50); // brightness at 150 shows 50
    struct Typed {
        int typed;
        int level;
    };
    // Typed values get 100 added and are clamped to 50..150, so -300 gives 50 and 200 gives 150.
    const Typed typed[] = {{-50, 50}, {0, 100}, {50, 150}, {200, 150}, {-300, 50}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.typed);
        EXPECT_EQ(LevelFromEdit(t.typed), t.level);
    }
    // Typed resolutions are clamped to 50..65535.
    const Typed resolutions[] = {{10, 50}, {0, 50}, {-5, 50}, {50, 50}, {1200, 1200}, {70000, 65535}};
    for (const Typed& t : resolutions) {
        SCOPED_TRACE(t.typed);
        EXPECT_EQ(ResolutionFromEdit(t.typed), t.level);
    }
}

TEST(DiffusionRule, DisabledAboveTheOpticalResolution)
{
    struct Case {
        const char* name;
        int resolution, imageType, halftone;
        bool enabled, showHalftone;
    };
    // 600 is passed as the optical resolution. Above it diffusion is disabled for every case.
    // showHalftone is true only for type 1 with halftone 0, and only above 600.
    const Case cases[] = {
        {"700 with diffusion chosen: halftone shown", 700, 1, 0, false, true},
        {"600 with diffusion chosen", 600, 1, 0, true, false},
        {"700 with gray", 700, 2, 0, false, false},
        {"700 with a halftone pattern", 700, 1, 3, false, false},
        {"300 with line art", 300, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DiffusionRule rule = DiffusionAtResolution(c.resolution, 600, c.imageType, c.halftone);
        EXPECT_EQ(rule.diffusionEnabled, c.enabled);
        EXPECT_EQ(rule.showHalftone, c.showHalftone);
    }
}

} // namespace

// The resolution slider's mapping and stepping; see resolutionslider.h.
#include "preview/resolutionslider.h"

#include <algorithm>

namespace {

// One six-hundredth, as the slider's right half has always been spread.
constexpr float kSixHundredth = 0.0016666667f;

// An edit value of 0 is the neutral level 100; the levels run from 50 to 150.
constexpr int kLevelNeutral = 100;
constexpr int kLevelLowest = 50;
constexpr int kLevelHighest = 150;

} // namespace

int ResolutionToSlider(int resolution, int maxResolution)
{
    // The left half is the resolution itself.
    if (resolution <= kSliderMiddle)
        return resolution;
    // A scanner that reaches no further than 600 dpi has no right half to spread.
    if (maxResolution <= kSliderMiddle)
        return kSliderRight;
    // Rounded to the nearest position: resolution 1200 on a 2400 dpi scanner gives 1800 / 600
    // spread over ... (600/1800)*600 + 600 = 800.
    return int(double(resolution - kSliderMiddle) / double(maxResolution - kSliderMiddle) * 600 + 600 + 0.5);
}

int SliderToResolution(int position, int maxResolution)
{
    if (position <= kSliderMiddle)
        return position;
    // The inverse in float: position 800 with a maximum of 2400 gives 1800*200/600 + 600 = 1200.
    return int(float(maxResolution - kSliderMiddle) * float(position - kSliderMiddle) * kSixHundredth + 600 + 0.5);
}

SliderMove SlideSlider(int code, int thumb, int position, int minimum, int maximum, int page)
{
    switch (code) {
    // Arrows and the page area step from `position` and clamp to [minimum, maximum]. The thumb
    // codes take `thumb` as it comes, and only the relative moves report a non-zero step.
    case kLineLeft: return {true, std::max(position - 1, minimum), 1};
    case kLineRight: return {true, std::min(position + 1, maximum), 1};
    case kPageLeft: return {true, std::max(position - page, minimum), page};
    case kPageRight: return {true, std::min(position + page, maximum), page};
    case kThumbPosition:
    case kThumbTrack: return {true, thumb, 0};
    case kLeftEnd: return {true, minimum, 0};
    case kRightEnd: return {true, maximum, 0};
    default: return {false, position, 0};
    }
}

ResolutionSlide SlideResolution(int code, int thumb, int position, int resolution, int maxResolution)
{
    constexpr int kPage = 50;
    // The slider itself is kept between 50 and 1200.
    const SliderMove move = SlideSlider(code, thumb, position, kLowestResolution, kSliderRight, kPage);
    if (!move.handled)
        return {resolution, position};
    switch (code) {
    case kLineRight:
    case kPageRight:
        // Arrows and pages step the resolution, capped at maxResolution or floored at 50, and the
        // position is then mapped back from it. So in the right half a page moves the thumb less
        // than 50. For example, with a 2400 maximum, 1200 + 50 = 1250 dpi lands at position 817.
        resolution = std::min(resolution + move.step, maxResolution);
        break;
    case kLineLeft:
    case kPageLeft:
        resolution = resolution - move.step > kLowestResolution ? resolution - move.step : kLowestResolution;
        break;
    default:
        // The thumb and the ends set the position; the resolution follows from it.
        return {SliderToResolution(move.position, maxResolution), move.position};
    }
    return {resolution, ResolutionToSlider(resolution, maxResolution)};
}

int ResolutionFromEdit(int typed)
{
    // Clamped to 50 to 65535, so 0 or a negative entry becomes 50.
    return std::max(kLowestResolution, std::min(typed, 65535));
}

BYTE LevelFromEdit(int typed)
{
    // Typed -50 to 50 maps to 50 to 150; 20 gives 120, and 80 is held at 150.
    return BYTE(std::max(kLevelLowest, std::min(kLevelHighest, typed + kLevelNeutral)));
}

int EditFromLevel(int level)
{
    return level - kLevelNeutral;
}

DiffusionRule DiffusionAtResolution(int resolution, int opticalResolution, int imageType, int halftone)
{
    // At or below the optical resolution diffusion stays available. Above it diffusion is
    // disabled, and halftone is shown only for imageType 1 with halftone 0.
    if (resolution <= opticalResolution)
        return {true, false};
    return {false, imageType == 1 && halftone == 0};
}

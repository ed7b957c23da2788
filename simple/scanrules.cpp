/*
 * Computes the scanning dialog's rules purely from their arguments: it converts the prescan range
 * between pane pixels and bed units, checks the scan area's size, looks up and places paper sizes,
 * maps image types to and from their buttons, saves and restores tone values, and steps through
 * the three scan sources. Nothing here touches a window; the only state changed is the
 * ScanSettings record a caller passes in. The resulting values are applied to the controls by the
 * callers.
 */
#include "scanrules.h"

#include <algorithm>

#include "simpleres.h"

namespace {

// Negative, zero and NaN values all fail value > 0 and give 0; larger values are capped at 65535
// before the cast drops the fraction.
WORD ToUnits(double value)
{
    if (!(value > 0))
        return 0;
    return static_cast<WORD>(std::min(value, 65535.0));
}

} // namespace

PrescanWindow PrescanFromRange(const RECT& range, const RECT& previewRect, int previewHeight, WORD bedLength)
{
    if (previewHeight <= 0 || bedLength == 0)
        return {0, bedLength};
    // Pixels per bed unit: a 400-pixel pane over a 4200-unit bed gives about 0.095. A range top 40
    // pixels below the pane's top then becomes 40 / 0.095 = 420 units.
    const double scale = double(previewHeight) / bedLength;
    return {ToUnits((range.top - previewRect.top) / scale), ToUnits((range.bottom - range.top) / scale)};
}

RECT RangeFromPrescan(const PrescanWindow& window, const RECT& previewRect, int previewHeight, WORD bedLength)
{
    RECT range = previewRect;
    if (previewHeight <= 0 || bedLength == 0)
        return range;
    const double scale = double(previewHeight) / bedLength;
    // Truncation in both directions means a round trip through PrescanFromRange can shift an edge
    // by a pixel.
    range.top = previewRect.top + LONG(window.prescanY * scale);
    range.bottom = range.top + LONG(window.prescanLength * scale);
    return range;
}

bool ScanAreaTooSmall(WORD cx, WORD cy, WORD resolution)
{
    constexpr int kMinimumUnits = 60;
    constexpr int kMinimumPixels = 64;
    // Sizes are in 1/300 inch, so cx * resolution / 300 is the pixel count. For example, 150 units
    // at 100 dpi give 50 pixels, too small although 150 passes the 60-unit test.
    return cy < kMinimumUnits || cx < kMinimumUnits || cx * resolution / 300 < kMinimumPixels ||
           cy * resolution / 300 < kMinimumPixels;
}

bool PaperForButton(int id, PaperSize& paper)
{
    struct PaperRow {
        int id;
        PaperSize size;
    };
    constexpr PaperRow kPapers[] = {
        {IDC_PAPER_CARD, {750, 1200}},  {IDC_PAPER_CARD_LANDSCAPE, {1200, 750}},
        {IDC_PAPER_B5, {2150, 3035}},   {IDC_PAPER_A5, {1748, 2480}},
        {IDC_PAPER_A4, {2480, 3508}},   {IDC_PAPER_LETTER, {2550, 3300}},
        {IDC_PAPER_LEGAL, {2550, 4200}},
    };
    for (const PaperRow& row : kPapers) {
        if (row.id == id) {
            paper = row.size;
            return true;
        }
    }
    return false;
}

PaperPlace PlacePaper(const PaperSize& paper, BYTE scanMethod, WORD feederWidth, WORD bedWidth, WORD bedLength)
{
    // Starts at the bed's top-left with the paper's own size.
    PaperPlace place{0, 0, paper.width, paper.length};
    // Methods below 2 use the feeder: a 2550-unit paper in a 2800-unit feeder starts at x = (2800
    // - 2550) / 2 = 125.
    if (scanMethod < 2 && feederWidth > paper.width)
        place.x = static_cast<WORD>((feederWidth - paper.width) / 2);
    // A paper larger than the bed is cut to it, as the bed bounds the
    // settings at dialog start.
    if (bedWidth)
        place.cx = std::min(place.cx, bedWidth);
    if (bedLength)
        place.cy = std::min(place.cy, bedLength);
    return place;
}

int ImageTypeButtonRuleA(const ScanSettings& s)
{
    switch (s.imageType) {
    case 0:
        return s.halftone == 1 ? IDC_DIFFUSION : IDC_LINEART;
    case 1:
        // Rule A treats only halftone 1 as HALFTONE, while rule B treats only halftone 0 as
        // DIFFUSION. The two rules therefore differ for type 1 with halftone values above 1.
        return s.halftone == 1 ? IDC_HALFTONE : IDC_DIFFUSION;
    case 2:
        return IDC_GRAY;
    default:
        return IDC_COLOR;
    }
}

int ImageTypeButtonRuleB(const ScanSettings& s)
{
    switch (s.imageType) {
    case 0:
        return IDC_LINEART;
    case 1:
        return s.halftone == 0 ? IDC_DIFFUSION : IDC_HALFTONE;
    case 2:
        return IDC_GRAY;
    default:
        return IDC_COLOR;
    }
}

// GRAY always reports a changed area, even when the type was already 2, whereas COLOR reports it
// only on a real change. Both leave halftone and diffusion as they were.
bool ApplyImageTypeButton(int id, ScanSettings& s, DWORD firstHalftoneCode, bool& areaChanged)
{
    areaChanged = false;
    switch (id) {
    case IDC_LINEART:
        s.imageType = 0;
        s.halftone = 0;
        s.diffusion = 0;
        return true;
    case IDC_DIFFUSION:
        s.imageType = 1;
        s.halftone = 0;
        s.diffusion = 1;
        return true;
    case IDC_HALFTONE:
        s.imageType = 1;
        s.halftone = 1;
        s.diffusion = 0;
        // Choosing HALFTONE resets the pattern to the first code the caller passes.
        s.halftonePatternCode = firstHalftoneCode;
        return true;
    case IDC_GRAY:
        s.imageType = 2;
        areaChanged = true;
        return true;
    case IDC_COLOR:
        if (s.imageType != 3) {
            s.imageType = 3;
            areaChanged = true;
        }
        return true;
    default:
        return false;
    }
}

SavedTones SaveTones(const ScanSettings& s)
{
    return {s.masterGammaValue, s.scanSpeed, s.masterBrightness, s.masterContrast, s.masterHighlight, s.masterShadow};
}

namespace {

// Writes one value into the master and all three channels for each of gamma, brightness, contrast,
// highlight and shadow.
void SetAllChannels(ScanSettings& s, WORD gamma, BYTE brightness, BYTE contrast, BYTE highlight, BYTE shadow)
{
    s.masterGammaValue = s.redGammaValue = s.greenGammaValue = s.blueGammaValue = gamma;
    s.masterBrightness = s.redBrightness = s.greenBrightness = s.blueBrightness = brightness;
    s.masterContrast = s.redContrast = s.greenContrast = s.blueContrast = contrast;
    s.masterHighlight = s.redHighlight = s.greenHighlight = s.blueHighlight = highlight;
    s.masterShadow = s.redShadow = s.greenShadow = s.blueShadow = shadow;
}

} // namespace

void NeutralTones(ScanSettings& s)
{
    SetAllChannels(s, 100, 100, 100, 255, 0);
}

void RestoreTones(ScanSettings& s, const SavedTones& saved)
{
    SetAllChannels(s, saved.gamma, saved.brightness, saved.contrast, saved.highlight, saved.shadow);
    // The speed mode comes back along with the tones, as SaveTones recorded it.
    s.scanSpeed = saved.scanSpeed;
}

// The search starts after sourceIndex (taken modulo 3) and wraps, trying each slot once, so the
// current source comes last. For example, from 1 with only 0 and 1 available, 2 is skipped and 0
// is chosen.
SourceChange NextScanSource(const BYTE available[3], BYTE sourceIndex, BYTE initialMethod, DWORD useTransparence,
                            BYTE scanMethod)
{
    SourceChange change{false, sourceIndex, useTransparence, scanMethod, false};
    int next = sourceIndex % 3;
    bool found = false;
    for (int tries = 0; tries < 3 && !found; ++tries) {
        next = (next + 1) % 3;
        found = available[next] != 0;
    }
    if (!found)
        return change;
    change.changed = true;
    const BYTE nextIndex = static_cast<BYTE>(next);
    // Leaving the transparency unit for the feeder or flatbed needs the switch call when the
    // scanner started as method 2 with transparency on. The method becomes index + 1: 1 for the
    // feeder, 2 for the flatbed.
    if (initialMethod == 2 && useTransparence == 1 && nextIndex < 2) {
        change.sourceIndex = nextIndex;
        change.useTransparence = 0;
        change.scanMethod = static_cast<BYTE>(nextIndex + 1);
        change.callSwitch = true;
    } else if (useTransparence == 0 && nextIndex == 2) {
        change.sourceIndex = 2;
        change.useTransparence = 1;
        change.scanMethod = 2;
        change.callSwitch = true;
    } else {
        change.useTransparence = 0;
        change.sourceIndex = nextIndex;
        change.scanMethod = static_cast<BYTE>(nextIndex + 1);
    }
    return change;
}

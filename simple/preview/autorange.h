// Auto Range: the highlight and shadow levels from the luminance histogram of
// the part of the prescan that the scan area covers.
#pragma once

#include <windows.h>

#include <cstdint>

#include "preview/imagerows.h"
#include "records.h"

// The histogram's region of the prescan: columns [c0, c1), rows [r0, r1)
// counted from the bottom, and the pixel count the thresholds use.
struct HistogramRegion {
    int c0, c1;
    int r0, r1;
    long long pixelCount; // (r1 - r0 + 1) * (c1 - c0 + 1)
    bool valid;           // false when the geometry gives nothing to measure
};

// True when the frame lies inside the painted prescan (an empty frame does).
bool SelectionInsideImage(const RECT& selection, const RECT& imageRect);

// The region of a width x height prescan that the scan area of `settings`
// covers; the pane and the prescan's place in it map the units to rows.
HistogramRegion AutoRangeRegion(const ScanSettings& settings, const RECT& previewRect, const RECT& imageRect,
                                int width, int height);

// Counts the luminance of every pixel of the region into `histogram`
// (cleared first): the byte of 8-bit images, 0.299 R + 0.587 G + 0.114 B
// rounded for 24-bit ones. False, and nothing counted, for other depths.
bool LuminanceHistogram(const ImageRows& image, const HistogramRegion& region, uint32_t histogram[256]);

struct ToneLevels {
    BYTE highlight; // 150 to 255
    BYTE shadow;    // 0 to 50
};

// Highlight and shadow where 0.4 % of `pixelCount` is reached from either end.
ToneLevels LevelsFromHistogram(const uint32_t histogram[256], long long pixelCount);

// Writes the levels into all four channels.
void ApplyToneLevels(ScanSettings& settings, ToneLevels levels);

// The levels that ask for no correction, used when the frame leaves the prescan.
constexpr ToneLevels kNeutralLevels = {255, 0};

// What ComputeAutoRange does with the loaded prescan: the region, the
// histogram and the levels, written into `settings`. False, settings
// unchanged, when there is nothing to measure or the depth is not 8 or 24.
// (Whether the frame lies inside the prescan is the caller's first question:
// SelectionInsideImage, before the file is loaded.)
bool AutoRangeFromImage(const ImageRows& image, ScanSettings& settings, const RECT& previewRect,
                        const RECT& imageRect);

/*
 * Pixel helpers for the preview: the curve is the scanner's own through BuildToneCurve, the image
 * type picks dithered, gray or colour output and its bit depth, and each row of BGR pixels is
 * mapped through the curve channel by channel, reduced to gray first, or dithered from gray to one
 * bit per pixel.
 */
#include "previewpixels.h"

#include "tone.h"

void BuildPreviewCurve(const PreviewTone& tone, BYTE out[256])
{
    BuildToneCurve(ToneValues{tone.brightness, tone.contrast, tone.highlight, tone.shadow, tone.gamma}, tone.invert,
                   out);
}

PreviewKind PreviewKindOf(BYTE imageType)
{
    switch (imageType) {
    case 0: // line art
    case 1: // halftone or diffusion
        return PreviewKind::Dithered;
    case 2:
        return PreviewKind::Gray;
    default: // colour, palette colour
        return PreviewKind::Colour;
    }
}

int PreviewBitsPerPixel(PreviewKind kind)
{
    switch (kind) {
    case PreviewKind::Dithered: return 1;
    case PreviewKind::Gray: return 8;
    default: return 24;
    }
}

void CurveRow(const BYTE* bgr, size_t width, const BYTE curve[256], BYTE* out)
{
    for (size_t i = 0; i < width * 3; ++i)
        out[i] = curve[bgr[i]];
}

void GrayRow(const BYTE* bgr, size_t width, const BYTE curve[256], BYTE* out)
{
    for (size_t i = 0; i < width; ++i) {
        const BYTE* p = bgr + 3 * i;
        // The weights sum to 1000 and the +500 rounds, so white (255, 255, 255) gives exactly 255
        // and the curve index stays within 0..255.
        const unsigned level = (114u * p[0] + 587u * p[1] + 299u * p[2] + 500u) / 1000u;
        out[i] = curve[level];
    }
}

void DitherRow(const BYTE* gray, size_t width, size_t row, BYTE* out)
{
    // Bayer order: thresholds spread evenly over 0..255.
    static constexpr BYTE kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const size_t bytes = (width + 7) / 8;
    for (size_t i = 0; i < bytes; ++i)
        out[i] = 0;
    for (size_t i = 0; i < width; ++i) {
        // Thresholds run from 8 to 248 in steps of 16, so gray 0 is always black and gray 255
        // always white.
        const unsigned threshold = kBayer[row % 4][i % 4] * 16u + 8u;
        if (gray[i] >= threshold)
            out[i / 8] |= static_cast<BYTE>(0x80u >> (i % 8));
    }
}

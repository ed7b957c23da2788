#include "previewpixels.h"

#include <cmath>

void BuildPreviewCurve(const PreviewTone& tone, BYTE out[256])
{
    const double gamma = tone.gamma ? tone.gamma / 100.0 : 1.0;
    // Contrast below 100 flattens towards middle gray, above it steepens;
    // 200 would be a step, so it stops just short of that.
    const int contrast = tone.contrast > 199 ? 199 : tone.contrast;
    const double slope = contrast <= 100 ? contrast / 100.0 : 100.0 / (200 - contrast);
    const double offset = (tone.brightness - 100) * 255.0 / 200.0;
    const int shadow = tone.shadow;
    const int highlight = tone.highlight > tone.shadow ? tone.highlight : tone.shadow + 1;
    for (int level = 0; level < 256; ++level) {
        double v = (level - shadow) / double(highlight - shadow);
        v = v < 0 ? 0 : v > 1 ? 1 : v;
        v = 255.0 * std::pow(v, 1.0 / gamma);
        v += offset;
        v = (v - 127.5) * slope + 127.5;
        int result = static_cast<int>(std::lround(v));
        result = result < 0 ? 0 : result > 255 ? 255 : result;
        out[level] = static_cast<BYTE>(tone.invert ? 255 - result : result);
    }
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
        const unsigned threshold = kBayer[row % 4][i % 4] * 16u + 8u;
        if (gray[i] >= threshold)
            out[i / 8] |= static_cast<BYTE>(0x80u >> (i % 8));
    }
}

// The pixel work of the preview: the tone curve of the settings' master
// levels and the conversion of rows of 24-bit BGR pixels to what the image
// type shows. Values in, values out; no windows and no files.
#pragma once

#include <windows.h>
#include <cstddef>

struct PreviewTone {
    BYTE brightness; // 0..200, 100 neutral
    BYTE contrast;   // 0..200, 100 neutral
    BYTE highlight;  // 0..255
    BYTE shadow;     // 0..255
    WORD gamma;      // times 100; 0 counts as 100
    bool invert;
};

// out[level] = the level after shadow/highlight, gamma, brightness and
// contrast, in that order, inverted when asked: the virtual scanner's own
// curve (tone.h), so the preview shows what a scan gives.
void BuildPreviewCurve(const PreviewTone& tone, BYTE out[256]);

// What an image type is shown as.
enum class PreviewKind { Dithered, Gray, Colour };
PreviewKind PreviewKindOf(BYTE imageType);
int PreviewBitsPerPixel(PreviewKind kind);

// 24-bit BGR pixels through the curve, channel by channel.
void CurveRow(const BYTE* bgr, size_t width, const BYTE curve[256], BYTE* out);
// 24-bit BGR pixels to gray levels (ITU-R 601 weights), then through the curve.
void GrayRow(const BYTE* bgr, size_t width, const BYTE curve[256], BYTE* out);
// Gray levels to 1 bit per pixel by an ordered 4x4 dither (row = the row's
// number, for the dither's phase); leftmost pixel in the high bit, 1 = white.
// Writes (width + 7) / 8 bytes; bits past width are 0.
void DitherRow(const BYTE* gray, size_t width, size_t row, BYTE* out);

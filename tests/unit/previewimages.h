// Test images for the preview's image analysis: pixel rows in memory, kept
// bottom-up and padded to 4 bytes as the imaging library keeps them.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "preview/imagerows.h"

struct TestImage {
    int width, height, bitsPerPixel;
    int bytesPerLine;
    std::vector<BYTE> data;

    TestImage(int w, int h, int bpp, BYTE fill = 255)
        : width(w), height(h), bitsPerPixel(bpp), bytesPerLine(int((RowBytes(w, bpp) + 3) & ~size_t(3))),
          data(size_t(bytesPerLine) * size_t(h), fill)
    {
    }

    ImageRows Rows() const { return BottomUpRows(data.data(), bytesPerLine, width, height, bitsPerPixel); }

    // Row r from the top.
    BYTE* Row(int r) { return data.data() + size_t(height - 1 - r) * bytesPerLine; }

    // A pixel: gray for 8 bits, blue, green and red for 24.
    void Set(int x, int r, BYTE b, BYTE g, BYTE red)
    {
        BYTE* row = Row(r);
        if (bitsPerPixel == 8) {
            row[x] = g;
        } else {
            row[3 * x] = b;
            row[3 * x + 1] = g;
            row[3 * x + 2] = red;
        }
    }
    void Set(int x, int r, BYTE v) { Set(x, r, v, v, v); }

    // Fills columns [x0, x1) of rows [r0, r1), as far as they lie in the image.
    void Fill(int x0, int r0, int x1, int r1, BYTE b, BYTE g, BYTE red)
    {
        for (int r = std::max(r0, 0); r < std::min(r1, height); ++r)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                Set(x, r, b, g, red);
    }
    void Fill(int x0, int r0, int x1, int r1, BYTE v) { Fill(x0, r0, x1, r1, v, v, v); }

    // A document: a dark frame `frame` pixels wide around a light inside.
    void Document(int x0, int r0, int x1, int r1, int frame, BYTE dark = 0, BYTE inside = 230)
    {
        Fill(x0, r0, x1, r1, dark);
        Fill(x0 + frame, r0 + frame, x1 - frame, r1 - frame, inside);
    }
};

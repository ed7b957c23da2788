// A read-only view of an image's pixel rows, as the image analysis takes it:
// the address of the top row and the signed distance from one row to the next
// (negative for bitmaps stored bottom-up, as BMP files and the imaging library
// keep them).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ImageRows {
    const BYTE* top;   // first byte of the top row
    ptrdiff_t stride;  // bytes from a row to the one below it
    int width;         // pixels
    int height;        // rows
    int bitsPerPixel;  // 1, 8 or 24 are analysed; 24 is blue, green, red

    const BYTE* Row(int fromTop) const { return top + ptrdiff_t(fromTop) * stride; }
};

// Sixteen bytes, handled at once where the processor can (GCC's vector
// extension: SSE2 registers on x86-64, plain bytes where there are none).
typedef BYTE Bytes16 __attribute__((vector_size(16)));

// A bottom-up buffer: `data` holds the bottom row first, rows `bytesPerLine` apart.
inline ImageRows BottomUpRows(const BYTE* data, int bytesPerLine, int width, int height, int bitsPerPixel)
{
    const BYTE* top = height > 0 ? data + ptrdiff_t(height - 1) * bytesPerLine : data;
    return ImageRows{top, -ptrdiff_t(bytesPerLine), width, height, bitsPerPixel};
}

// The bytes a row of `width` pixels needs, padding not included.
inline size_t RowBytes(int width, int bitsPerPixel)
{
    return (size_t(width) * size_t(bitsPerPixel) + 7) / 8;
}

// Whether the first n bytes of a and b are the same, eight at a time (the C
// library's memcmp may go byte by byte). Finds runs of alike pixels.
inline bool SameBytes(const BYTE* a, const BYTE* b, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        uint64_t x[2], y[2];
        std::memcpy(x, a + i, sizeof x);
        std::memcpy(y, b + i, sizeof y);
        if ((x[0] ^ y[0]) | (x[1] ^ y[1]))
            return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Asks for the cache lines of n bytes from p ahead of their use. The
// analysis reads rows with gaps between them (a region narrower than the
// image, a band of columns), which the processor does not see ahead by itself.
inline void PrefetchBytes(const BYTE* p, size_t n)
{
    if (n == 0)
        return;
    for (size_t i = 0; i < n; i += 64)
        __builtin_prefetch(p + i);
    __builtin_prefetch(p + n - 1);
}

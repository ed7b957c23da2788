// Auto Range; see autorange.h.
#include "preview/autorange.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Luminance by tables: each entry is 2^22 times its share of
// 0.299 R + 0.587 G + 0.114 B + 0.5, rounded down, so the top bits of the
// sum are the rounded luminance. The three roundings lose less than 3 parts
// of 2^22, far less than the 1/1000 that separates a weighted sum from the
// next whole number, unless the exact value is a whole number itself: then
// the remainder lies within 3 of a multiple of 2^22, and those few pixels
// take the floating-point formula, which decides such sums.
constexpr int kShift = 22;
constexpr uint32_t kFraction = (1u << kShift) - 1;

struct LuminanceTables {
    uint32_t red[256];
    uint32_t greenBlue[65536]; // indexed by a pixel's first two bytes: blue | green << 8
    LuminanceTables()
    {
        for (uint64_t v = 0; v < 256; ++v)
            red[v] = uint32_t((299 * v << kShift) / 1000);
        for (uint64_t g = 0; g < 256; ++g)
            for (uint64_t b = 0; b < 256; ++b)
                greenBlue[b | g << 8] =
                    uint32_t((587 * g << kShift) / 1000 + (114 * b << kShift) / 1000 + (1u << (kShift - 1)));
    }
};

const LuminanceTables& Tables()
{
    static const LuminanceTables tables;
    return tables;
}

inline uint32_t Luminance(const LuminanceTables& t, const BYTE* bgr)
{
    uint16_t blueGreen;
    std::memcpy(&blueGreen, bgr, sizeof blueGreen); // little-endian: blue | green << 8
    const uint32_t sum = t.greenBlue[blueGreen] + t.red[bgr[2]];
    if (((sum + 3) & kFraction) > 3)
        return sum >> kShift;
    return uint32_t(0.299 * bgr[2] + 0.587 * bgr[1] + 0.114 * bgr[0] + 0.5);
}

// How far ahead of the counting its bytes are asked for (PrefetchBytes).
constexpr int kAhead = 512;

// Whether the sixteen 24-bit pixels at p are alike, reading only their 48 bytes.
inline bool SixteenAlikeColour(const BYTE* p)
{
    return SameBytes(p, p + 3, 16) && SameBytes(p + 16, p + 19, 16) && SameBytes(p + 29, p + 32, 16);
}

// Whether the sixteen bytes at p are alike.
inline bool SixteenAlikeGray(const BYTE* p)
{
    uint64_t x[2];
    std::memcpy(x, p, sizeof x);
    return x[0] == x[1] && x[0] == p[0] * 0x0101010101010101ull;
}

// The counters: four sets, so that neighbouring pixels of one value do not
// wait on each other's increment, and the run of alike groups being
// counted, kept out of memory until it ends.
struct Counters {
    uint32_t counts[4][256] = {};
    uint32_t runBin = 0, runLength = 0;

    void AddRun(uint32_t bin)
    {
        if (bin != runBin) {
            counts[0][runBin] += runLength;
            runBin = bin;
            runLength = 0;
        }
        runLength += 16;
    }
    void Finish(uint32_t histogram[256])
    {
        counts[0][runBin] += runLength;
        runLength = 0;
        for (int v = 0; v < 256; ++v)
            histogram[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    }
};

// Counts n pixels of 8 bits. Sixteen alike (a bed, a page's margin) are
// counted as part of a run.
void CountGray(const BYTE* p, int n, Counters& c)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __builtin_prefetch(p + i + kAhead);
        if (SixteenAlikeGray(p + i)) {
            c.AddRun(p[i]);
            continue;
        }
        for (int j = i; j < i + 16; j += 4) {
            ++c.counts[0][p[j]];
            ++c.counts[1][p[j + 1]];
            ++c.counts[2][p[j + 2]];
            ++c.counts[3][p[j + 3]];
        }
    }
    for (; i < n; ++i)
        ++c.counts[0][p[i]];
}

// Counts n pixels of 24 bits, the same way.
void CountColour(const BYTE* p, int n, Counters& c)
{
    const LuminanceTables& t = Tables();
    int i = 0;
    for (; i + 16 <= n; i += 16, p += 48) {
        __builtin_prefetch(p + kAhead);
        if (SixteenAlikeColour(p)) {
            c.AddRun(Luminance(t, p));
            continue;
        }
        for (int j = 0; j < 48; j += 12) {
            ++c.counts[0][Luminance(t, p + j)];
            ++c.counts[1][Luminance(t, p + j + 3)];
            ++c.counts[2][Luminance(t, p + j + 6)];
            ++c.counts[3][Luminance(t, p + j + 9)];
        }
    }
    for (; i < n; ++i, p += 3)
        ++c.counts[0][Luminance(t, p)];
}

} // namespace

bool SelectionInsideImage(const RECT& selection, const RECT& imageRect)
{
    if (IsEmpty(selection))
        return true;
    // The union of the two, an empty image rectangle counting for nothing.
    RECT u = selection;
    if (!IsEmpty(imageRect)) {
        u.left = std::min(u.left, imageRect.left);
        u.top = std::min(u.top, imageRect.top);
        u.right = std::max(u.right, imageRect.right);
        u.bottom = std::max(u.bottom, imageRect.bottom);
    }
    return u.left == imageRect.left && u.top == imageRect.top && u.right == imageRect.right &&
           u.bottom == imageRect.bottom;
}

HistogramRegion AutoRangeRegion(const ScanSettings& settings, const RECT& previewRect, const RECT& imageRect,
                                int width, int height)
{
    HistogramRegion region = {};
    const int pw = settings.prescanWidth;
    const int pl = settings.prescanLength;
    const int ph = previewRect.bottom - previewRect.top;
    const int ih = imageRect.bottom - imageRect.top;
    // Without a bed, a pane or a painted prescan there is no scale to map by.
    if (pw <= 0 || pl <= 0 || ph <= 0 || ih <= 0 || width <= 0 || height <= 0)
        return region;

    const double kx = double(width) / double(pw);
    region.c0 = std::max(0, int(settings.x * kx + 0.5));
    region.c1 = std::min(width, int(settings.cx * kx + region.c0 + 0.5));

    const int a = (previewRect.top - imageRect.top) * pl / ph + settings.y;
    const int b = a * ph / ih;
    const int e = settings.cy * ph / ih;
    const float ky = float(height) / float(pl);
    region.r0 = std::max(0, int(float(height) - float(b + e) * ky));
    region.r1 = std::min(height, int(float(height) - float(b) * ky));

    region.pixelCount = (long long)(region.r1 - region.r0 + 1) * (region.c1 - region.c0 + 1);
    region.valid = region.pixelCount > 0;
    return region;
}

bool LuminanceHistogram(const ImageRows& image, const HistogramRegion& region, uint32_t histogram[256])
{
    if (image.bitsPerPixel != 8 && image.bitsPerPixel != 24)
        return false;
    std::memset(histogram, 0, 256 * sizeof(uint32_t));
    const int c0 = std::max(0, region.c0), c1 = std::min(image.width, region.c1);
    const int r0 = std::max(0, region.r0), r1 = std::min(image.height, region.r1);
    if (c1 <= c0 || r1 <= r0)
        return true;

    Counters counters;
    const int n = c1 - c0;
    const size_t rowBytes = size_t(n) * size_t(image.bitsPerPixel / 8);
    for (int k = r0; k < r1; ++k) {
        const BYTE* row = image.Row(image.height - 1 - k); // k counts from the bottom
        if (k + 1 < r1)
            PrefetchBytes(image.Row(image.height - 2 - k) + c0 * (image.bitsPerPixel / 8),
                          std::min(rowBytes, size_t(kAhead)));
        if (image.bitsPerPixel == 8)
            CountGray(row + c0, n, counters);
        else
            CountColour(row + 3 * size_t(c0), n, counters);
    }
    counters.Finish(histogram);
    return true;
}

ToneLevels LevelsFromHistogram(const uint32_t histogram[256], long long pixelCount)
{
    const long long threshold = std::max(1LL, 4 * pixelCount / 1000);
    ToneLevels levels = {150, 50};
    long long sum = 0;
    for (int v = 255; v > 150; --v) {
        sum += histogram[v];
        if (sum >= threshold) {
            levels.highlight = BYTE(v);
            break;
        }
    }
    sum = 0;
    for (int v = 0; v < 50; ++v) {
        sum += histogram[v];
        if (sum >= threshold) {
            levels.shadow = BYTE(v);
            break;
        }
    }
    return levels;
}

void ApplyToneLevels(ScanSettings& settings, ToneLevels levels)
{
    settings.masterHighlight = settings.redHighlight = settings.greenHighlight = settings.blueHighlight =
        levels.highlight;
    settings.masterShadow = settings.redShadow = settings.greenShadow = settings.blueShadow = levels.shadow;
}

bool AutoRangeFromImage(const ImageRows& image, ScanSettings& settings, const RECT& previewRect,
                        const RECT& imageRect)
{
    const HistogramRegion region = AutoRangeRegion(settings, previewRect, imageRect, image.width, image.height);
    if (!region.valid)
        return false;
    uint32_t histogram[256];
    if (!LuminanceHistogram(image, region, histogram))
        return false;
    ApplyToneLevels(settings, LevelsFromHistogram(histogram, region.pixelCount));
    return true;
}

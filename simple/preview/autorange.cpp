// Auto Range; see autorange.h.
#include "preview/autorange.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

// Luminance tables: 299 R + 587 G + 114 B + 500 is a thousand times the
// rounded luminance plus a remainder. Only when the remainder is 0 can the
// floating-point formula land one bin lower, so those few pixels take it.
struct LuminanceTables {
    uint32_t red[256], green[256], blue[256];
    LuminanceTables()
    {
        for (uint32_t v = 0; v < 256; ++v) {
            red[v] = 299 * v;
            green[v] = 587 * v;
            blue[v] = 114 * v + 500;
        }
    }
};

const LuminanceTables& Tables()
{
    static const LuminanceTables tables;
    return tables;
}

inline uint32_t Luminance(const LuminanceTables& t, const BYTE* bgr)
{
    const uint32_t sum = t.blue[bgr[0]] + t.green[bgr[1]] + t.red[bgr[2]];
    const uint32_t bin = sum / 1000;
    if (sum != bin * 1000)
        return bin;
    return uint32_t(0.299 * bgr[2] + 0.587 * bgr[1] + 0.114 * bgr[0] + 0.5);
}

// Counts n pixels of 8 bits. Runs of sixteen alike (a bed, a page's
// margin) are counted at once.
void CountGray(const BYTE* p, int n, uint32_t (&counts)[4][256])
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        if (SameBytes(p + i, p + i + 1, 15)) {
            counts[0][p[i]] += 16;
            continue;
        }
        for (int j = i; j < i + 16; j += 4) {
            ++counts[0][p[j]];
            ++counts[1][p[j + 1]];
            ++counts[2][p[j + 2]];
            ++counts[3][p[j + 3]];
        }
    }
    for (; i < n; ++i)
        ++counts[0][p[i]];
}

// Counts n pixels of 24 bits, the same way.
void CountColour(const BYTE* p, int n, uint32_t (&counts)[4][256])
{
    const LuminanceTables& t = Tables();
    int i = 0;
    for (; i + 16 <= n; i += 16, p += 48) {
        if (SameBytes(p, p + 3, 45)) {
            counts[0][Luminance(t, p)] += 16;
            continue;
        }
        for (int j = 0; j < 48; j += 12) {
            ++counts[0][Luminance(t, p + j)];
            ++counts[1][Luminance(t, p + j + 3)];
            ++counts[2][Luminance(t, p + j + 6)];
            ++counts[3][Luminance(t, p + j + 9)];
        }
    }
    for (; i < n; ++i, p += 3)
        ++counts[0][Luminance(t, p)];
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

    // Four sets of counters, so that runs of one value (a white bed) do not
    // wait on their own previous increment.
    uint32_t counts[4][256] = {};
    const int n = c1 - c0;
    for (int k = r0; k < r1; ++k) {
        const BYTE* row = image.Row(image.height - 1 - k); // k counts from the bottom
        if (image.bitsPerPixel == 8)
            CountGray(row + c0, n, counts);
        else
            CountColour(row + 3 * size_t(c0), n, counts);
    }
    for (int v = 0; v < 256; ++v)
        histogram[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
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

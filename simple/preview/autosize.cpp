// Auto Size; see autosize.h.
#include "preview/autosize.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A position is an edge when the Sobel magnitude is above 55; on integers
// that is a sum of squares above 55 * 55.
constexpr int kEdgeSquare = 55 * 55;
// Score at which a run of edge rows or columns is the document.
constexpr int kRunScore = 15;
// Columns whose masks are made in one walk down the rows.
constexpr int kColumnBlock = 64;

// The measured values of a band of columns, row by row: the byte of an 8-bit
// pixel, the smallest of the three bytes of a 24-bit one (a document of any
// colour shows its edges in its darkest channel). The last three rows made
// are kept, so that a walk over neighbouring rows measures each row once.
class MeasuredBand {
public:
    MeasuredBand(const ImageRows& image, int firstColumn, int count)
        : image_(image), first_(firstColumn), count_(std::max(count, 0))
    {
        for (std::vector<BYTE>& row : rows_)
            row.resize(size_t(count_));
    }

    const BYTE* Row(int r)
    {
        const int slot = r % 3;
        if (made_[slot] != r) {
            flat_[slot] = Measure(r, rows_[slot].data());
            made_[slot] = r;
        }
        return rows_[slot].data();
    }

    // Whether rows r - 1 to r + 1 (made by Row) all hold one value: then
    // nothing there is an edge.
    bool Flat(int r) const
    {
        const int s0 = (r - 1) % 3, s1 = r % 3, s2 = (r + 1) % 3;
        return count_ > 0 && flat_[s0] && flat_[s1] && flat_[s2] && rows_[s0][0] == rows_[s1][0] &&
               rows_[s1][0] == rows_[s2][0];
    }

private:
    // Measures row r into `out`; true when every pixel of the band is alike
    // (a bed or a page without marks), which needs no measuring pixel by pixel.
    bool Measure(int r, BYTE* out) const
    {
        if (count_ == 0)
            return false;
        const BYTE* row = image_.Row(r);
        if (image_.bitsPerPixel == 8) {
            std::memcpy(out, row + first_, size_t(count_));
            return SameBytes(out, out + 1, size_t(count_ - 1));
        }
        const BYTE* p = row + 3 * size_t(first_);
        if (SameBytes(p, p + 3, 3 * size_t(count_ - 1))) {
            const BYTE low = p[0] < p[1] ? p[0] : p[1];
            std::memset(out, low < p[2] ? low : p[2], size_t(count_));
            return true;
        }
        int i = SmallestOfThree(p, count_, out);
        for (p += 3 * size_t(i); i < count_; ++i, p += 3) {
            const BYTE low = p[0] < p[1] ? p[0] : p[1];
            out[i] = low < p[2] ? low : p[2];
        }
        return false;
    }

    // The smallest byte of each three-byte pixel, sixteen pixels at a time:
    // byte-wise minima of the bytes and their two successors, every third
    // one taken. Returns how many pixels it did.
    static int SmallestOfThree(const BYTE* p, int count, BYTE* out)
    {
        typedef BYTE Bytes16 __attribute__((vector_size(16)));
        int i = 0;
        // Each group reads two bytes past its 48: leave the last pixel to the caller.
        for (; i + 17 <= count; i += 16, p += 48) {
            BYTE smallest[48];
            for (int part = 0; part < 3; ++part) {
                Bytes16 a, b, c;
                std::memcpy(&a, p + 16 * part, 16);
                std::memcpy(&b, p + 16 * part + 1, 16);
                std::memcpy(&c, p + 16 * part + 2, 16);
                const Bytes16 ab = a < b ? a : b;
                const Bytes16 abc = ab < c ? ab : c;
                std::memcpy(smallest + 16 * part, &abc, 16);
            }
            for (int j = 0; j < 16; ++j)
                out[i + j] = smallest[3 * j];
        }
        return i;
    }

    const ImageRows& image_;
    int first_, count_;
    std::vector<BYTE> rows_[3];
    int made_[3] = {-1, -1, -1};
    bool flat_[3] = {};
};

// flags[i] = 1 when value i + 1 of the middle row m is an edge; a, m and b are
// three neighbouring measured rows of count + 2 values. A component above 55
// makes an edge by itself, so both are cut at 56 and the sum of squares stays
// within 16 bits (the loop then runs eight pixels to an SSE2 register).
void SobelFlags(const BYTE* a, const BYTE* m, const BYTE* b, int count, BYTE* flags)
{
    for (int i = 0; i < count; ++i) {
        int16_t gx = int16_t((a[i + 2] + 2 * m[i + 2] + b[i + 2]) - (a[i] + 2 * m[i] + b[i]));
        int16_t gy = int16_t((b[i] + 2 * b[i + 1] + b[i + 2]) - (a[i] + 2 * a[i + 1] + a[i + 2]));
        gx = gx < 0 ? int16_t(-gx) : gx;
        gy = gy < 0 ? int16_t(-gy) : gy;
        gx = gx < 56 ? gx : int16_t(56);
        gy = gy < 56 ? gy : int16_t(56);
        flags[i] = BYTE(int16_t(gx * gx + gy * gy) > kEdgeSquare);
    }
}

// Whether eight flags from `flags` are all clear.
bool NoneOfEight(const BYTE* flags)
{
    uint64_t eight;
    std::memcpy(&eight, flags, sizeof eight);
    return eight == 0;
}

int ZeroBits(BYTE v)
{
    return 8 - __builtin_popcount(v);
}

// Row masks of one image, the rows measured once for a walk over neighbours.
class RowMasks {
public:
    explicit RowMasks(const ImageRows& image)
        : image_(image), count_(std::max(0, image.width - 17)), band_(image, kFirst - 1, count_ + 2),
          flags_(size_t(count_))
    {
    }

    int operator()(int r, BYTE* mask, size_t maskBytes)
    {
        std::memset(mask, 0, maskBytes);
        if (r < 1 || r > image_.height - 2)
            return 0;
        if (image_.bitsPerPixel == 1)
            return OneBit(r, mask, maskBytes);
        if ((image_.bitsPerPixel != 8 && image_.bitsPerPixel != 24) || count_ <= 0)
            return 0;
        // Columns 8 to W - 10.
        const int n = std::min(count_, int(maskBytes) * 8 - kFirst);
        const BYTE* above = band_.Row(r - 1);
        const BYTE* middle = band_.Row(r);
        const BYTE* below = band_.Row(r + 1);
        if (band_.Flat(r))
            return 0;
        SobelFlags(above, middle, below, n, flags_.data());
        int count = 0;
        int i = 0;
        for (; i + 8 <= n; i += 8)
            if (!NoneOfEight(&flags_[i]))
                count += Pack(i, 8, mask);
        return count + Pack(i, n - i, mask);
    }

private:
    static constexpr int kFirst = 8;

    // Sets the bits of `count` flags from flag i (column kFirst + i).
    int Pack(int i, int count, BYTE* mask) const
    {
        int set = 0;
        for (int j = i; j < i + count; ++j) {
            const int c = kFirst + j;
            mask[c >> 3] |= BYTE(flags_[j] << (c & 7));
            set += flags_[j];
        }
        return set;
    }

    // The row's bytes as stored; black pixels are counted.
    int OneBit(int r, BYTE* mask, size_t maskBytes) const
    {
        const BYTE* row = image_.Row(r);
        const int last = std::min(image_.width / 8 - 2, int(maskBytes) - 1);
        int count = 0;
        for (int j = 1; j <= last; ++j) {
            mask[j] = row[j];
            count += ZeroBits(row[j]);
        }
        return count;
    }

    const ImageRows& image_;
    int count_;
    MeasuredBand band_;
    std::vector<BYTE> flags_;
};

void ColumnEdgeMasksOf(const ImageRows& image, int firstColumn, int count, BYTE* masks, size_t maskBytes,
                       int* counts)
{
    std::memset(masks, 0, maskBytes * size_t(std::max(count, 0)));
    std::fill(counts, counts + std::max(count, 0), 0);
    const int W = image.width, H = image.height;
    const int lastRow = std::min(H - 9, int(maskBytes) * 8 - 1); // rows 8 to H - 9, from the bottom
    if (image.bitsPerPixel == 1) {
        const int lo = std::max(firstColumn, 0), hi = std::min(firstColumn + count, W);
        for (int k = 8; k <= lastRow; ++k) {
            const BYTE* row = image.Row(H - 1 - k);
            for (int c = lo; c < hi; ++c) {
                if (!(row[c / 8] & (1u << (c % 8)))) {
                    const int i = c - firstColumn;
                    masks[size_t(i) * maskBytes + (k >> 3)] |= BYTE(1u << (k & 7));
                    ++counts[i];
                }
            }
        }
        return;
    }
    if (image.bitsPerPixel != 8 && image.bitsPerPixel != 24)
        return;
    // Every measured column needs its neighbours inside the image.
    const int lo = std::max(firstColumn, 1), hi = std::min(firstColumn + count, W - 1);
    if (hi <= lo)
        return;
    MeasuredBand band(image, lo - 1, hi - lo + 2);
    std::vector<BYTE> flags(size_t(hi - lo));
    for (int k = 8; k <= lastRow; ++k) {
        const int r = H - 1 - k;
        const BYTE* above = band.Row(r + 1);
        const BYTE* middle = band.Row(r);
        const BYTE* below = band.Row(r - 1);
        if (band.Flat(r))
            continue;
        SobelFlags(above, middle, below, hi - lo, flags.data());
        const size_t byte = size_t(k >> 3);
        const BYTE bit = BYTE(1u << (k & 7));
        for (int c = lo; c < hi; ++c) {
            if ((c - lo) % 8 == 0 && c + 8 <= hi && NoneOfEight(&flags[c - lo])) {
                c += 7;
                continue;
            }
            if (flags[c - lo]) {
                const int i = c - firstColumn;
                masks[size_t(i) * maskBytes + byte] |= bit;
                ++counts[i];
            }
        }
    }
}

// Column masks handed out one at a time, made a block at a time in the
// direction the search walks.
class ColumnMaskSource {
public:
    ColumnMaskSource(const ImageRows& image, size_t maskBytes, bool forward)
        : image_(image), maskBytes_(maskBytes), forward_(forward),
          masks_(maskBytes * kColumnBlock), counts_(kColumnBlock)
    {
    }

    int operator()(int c, BYTE* out)
    {
        if (c < lo_ || c >= hi_)
            Load(c);
        std::memcpy(out, &masks_[size_t(c - lo_) * maskBytes_], maskBytes_);
        return counts_[c - lo_];
    }

private:
    void Load(int c)
    {
        lo_ = forward_ ? c : std::max(0, c - kColumnBlock + 1);
        hi_ = forward_ ? std::min(image_.width, c + kColumnBlock) : c + 1;
        ColumnEdgeMasksOf(image_, lo_, hi_ - lo_, masks_.data(), maskBytes_, counts_.data());
    }

    const ImageRows& image_;
    size_t maskBytes_;
    bool forward_;
    std::vector<BYTE> masks_;
    std::vector<int> counts_;
    int lo_ = 0, hi_ = 0;
};

// One search: where it starts and which way it walks.
struct Walk {
    int first; // position whose mask is made before the walk
    int start; // first position scored
    int step;  // +1 or -1
    int border; // the candidate border before anything is found
    int outward;
    bool floorZero;
};

struct Continuity {
    bool inUse;
    int offset, bytes; // the window of the masks compared
};

// Walks until a run of edge positions is found. Two buffers hold the masks
// of the even and the odd position, so that neighbours are always in both.
template <typename InRange, typename MaskOf>
bool Search(const Walk& walk, float divisor, int weight, const Continuity& continuity, InRange inRange,
            MaskOf maskOf, BYTE* buffers[2], int& border)
{
    const RunRules rules = {divisor, weight, walk.outward, walk.floorZero};
    EdgeRun run = {0, walk.border};
    maskOf(walk.first, buffers[walk.first & 1]);
    for (int p = walk.start; inRange(p); p += walk.step) {
        const int e = maskOf(p, buffers[p & 1]);
        const bool touch = e > 0 && continuity.inUse &&
                           MasksTouch(buffers[0] + continuity.offset, buffers[1] + continuity.offset,
                                      continuity.bytes) == 1;
        if (ScorePosition(run, rules, p, e, touch)) {
            border = run.border;
            return true;
        }
    }
    return false;
}

WORD Unit(double value)
{
    return WORD(std::max(0.0, std::min(65535.0, value)));
}

} // namespace

size_t EdgeMaskBytes(const ImageRows& image)
{
    return size_t(std::max(image.width, image.height)) / 8 + 3;
}

int RowEdgeMask(const ImageRows& image, BYTE* mask, size_t maskBytes, int r)
{
    RowMasks masks(image);
    return masks(r, mask, maskBytes);
}

void ColumnEdgeMasks(const ImageRows& image, int firstColumn, int count, BYTE* masks, size_t maskBytes,
                     int* counts)
{
    ColumnEdgeMasksOf(image, firstColumn, count, masks, maskBytes, counts);
}

int ColumnEdgeMask(const ImageRows& image, BYTE* mask, size_t maskBytes, int c)
{
    int count = 0;
    ColumnEdgeMasks(image, c, 1, mask, maskBytes, &count);
    return count;
}

bool ScorePosition(EdgeRun& run, const RunRules& rules, int position, int edges, bool touch)
{
    const float f = float(edges) / rules.divisor;
    if (f > 0.1)
        run.score += rules.weight;
    if (f > 0.02 || touch) {
        run.score += 1;
        if (run.score == 1 && touch) {
            run.border += rules.outward;
            if (rules.floorZero && run.border < 0)
                run.border = 0;
        }
        return run.score >= kRunScore;
    }
    run.score = 0;
    run.border = position;
    return false;
}

int MasksTouch(const BYTE* first, const BYTE* second, int n)
{
    for (int i = 0; i < n; ++i) {
        const unsigned v = second[i];
        unsigned left = (v << 1) & 0xFF;
        if (i < n - 1 && (second[i + 1] & 0x80))
            left |= 1;
        unsigned right = v >> 1;
        if (i > 0 && (second[i - 1] & 1))
            right |= 0x80;
        if (first[i] & (v | left | right))
            return 1;
    }
    return 0;
}

DocumentBorders FindDocumentBorders(const ImageRows& image, DWORD useTransparence, int scanMethod)
{
    DocumentBorders d = {};
    const int W = image.width, H = image.height;
    // Every examined pixel needs its eight neighbours inside the image.
    if (W < 10 || H < 7 || !image.top)
        return d;
    const size_t bytes = EdgeMaskBytes(image);
    std::vector<BYTE> storage(2 * bytes);
    BYTE* buffers[2] = {storage.data(), storage.data() + bytes};
    const int weight = useTransparence == 1 ? 2 : 4;
    const bool rowContinuity = useTransparence == 0;
    const bool columnContinuity = rowContinuity && scanMethod > 1;

    RowMasks rowMasks(image);
    auto rowMask = [&](int r, BYTE* mask) { return rowMasks(r, mask, bytes); };
    const Continuity rows = {rowContinuity, 0, W / 8 + 1};

    if (!Search(Walk{5, 6, +1, 0, -1, true}, float(W), weight, rows, [&](int r) { return r < H - 2; }, rowMask,
                buffers, d.top))
        return d;
    if (!Search(Walk{H - 5, H - 6, -1, H - 1, +1, false}, float(W), weight, rows,
                [&](int r) { return r > d.top; }, rowMask, buffers, d.bottom))
        return d;
    d.found = true;

    // Continuity across columns counts only between the document's top and
    // bottom (column masks count rows from the bottom).
    const int b = std::min(d.bottom, H - 10);
    int o = (H - b - 1) / 8;
    int n = (b - d.top + 1) / 8 + 1;
    if (o < 2) {
        n = n + o - 2;
        o = 2;
    }
    n = std::min(n, int(bytes) - o);
    const Continuity columns = {columnContinuity, o, n};

    ColumnMaskSource leftMasks(image, bytes, true);
    d.leftFound = Search(Walk{5, 6, +1, 0, -1, true}, float(H), weight, columns, [&](int c) { return c < W - 2; },
                         leftMasks, buffers, d.left);
    if (!d.leftFound)
        return d;
    ColumnMaskSource rightMasks(image, bytes, false);
    d.rightFound = Search(Walk{W - 9, W - 10, -1, W - 1, +1, false}, float(H), weight, columns,
                          [&](int c) { return c >= d.left; }, rightMasks, buffers, d.right);
    return d;
}

AutoSizeArea WholeBed(const ScanSettings& settings)
{
    return AutoSizeArea{0, 0, settings.prescanWidth, settings.prescanLength, false};
}

AutoSizeArea AutoSizeFromBorders(const DocumentBorders& borders, int width, int height,
                                 const ScanSettings& settings, const RECT& imageRect, const RECT& previewRect)
{
    const int pw = settings.prescanWidth, pl = settings.prescanLength;
    const int ih = imageRect.bottom - imageRect.top;
    const int ph = previewRect.bottom - previewRect.top;
    if (!borders.found || width <= 0 || height <= 0 || ph <= 0)
        return WholeBed(settings);

    AutoSizeArea area = {};
    const int yTop = int(double(borders.top) / height * pl);
    const int yLen = std::min(int(double(borders.bottom - borders.top + 1) / height * pl), pl - yTop);
    area.y = Unit(int(double(ih) / ph * yTop + 0.5) + (imageRect.top - previewRect.top) * pl / ph);
    area.cy = Unit(int(double(ih) * yLen / ph + 0.5));

    if (borders.leftFound && borders.rightFound) {
        const int x = int(double(pw) / width * borders.left);
        area.x = Unit(x);
        area.cx = Unit(std::min(int(double(borders.right - borders.left + 1) / width * pw), pw - x));
    } else {
        // No side border: the document spans the bed across, as it would
        // span it down without a top or bottom border.
        area.x = 0;
        area.cx = WORD(pw);
    }
    area.cacheable = true;
    return area;
}

AutoSizeArea AutoSizeFromImage(const ImageRows& image, const ScanSettings& settings, const RECT& imageRect,
                               const RECT& previewRect)
{
    const DocumentBorders borders =
        FindDocumentBorders(image, settings.useTransparence, settings.scanMethod);
    return AutoSizeFromBorders(borders, image.width, image.height, settings, imageRect, previewRect);
}

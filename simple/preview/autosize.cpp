// Auto Size; see autosize.h.
#include "preview/autosize.h"

#include "preview/smallestofthree.h"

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
// How far ahead of a walk its rows are asked for.
constexpr int kRowsAhead = 8;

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

    // Asks for the band's bytes in row r ahead of its measuring.
    void Prefetch(int r) const
    {
        if (r < 0 || r >= image_.height || count_ == 0)
            return;
        const size_t pixelBytes = size_t(image_.bitsPerPixel / 8);
        PrefetchBytes(image_.Row(r) + size_t(first_) * pixelBytes, size_t(count_) * pixelBytes);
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
        SmallestOfThree(p, count_, out);
        return false;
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

// Whether none of the sixteen values from i + 1 of the middle row m can be
// an edge. Both Sobel components are sums of differences between the
// neighbourhood's values; at their largest (a step along a diagonal) the
// sum of their squares is 20 times the square of the neighbourhood's range,
// so a range of 12 or less gives at most 2880, below the threshold. A bed,
// a page and the grain of a sensor pass this test without Sobel arithmetic.
bool SixteenFlat(const BYTE* a, const BYTE* m, const BYTE* b)
{
    Bytes16 high = {}, low;
    std::memset(&low, 255, sizeof low);
    for (const BYTE* row : {a, m, b})
        for (int j = 0; j < 3; ++j) {
            Bytes16 v;
            std::memcpy(&v, row + j, sizeof v);
            high = high > v ? high : v;
            low = low < v ? low : v;
        }
    const Bytes16 steep = (high - low) > 12;
    uint64_t any[2];
    std::memcpy(any, &steep, sizeof any);
    return (any[0] | any[1]) == 0;
}

// SobelFlags with the flat stretches passed over sixteen at a time; false
// when all of them were flat and every flag is clear.
bool EdgeFlags(const BYTE* a, const BYTE* m, const BYTE* b, int count, BYTE* flags)
{
    bool measured = false;
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        if (SixteenFlat(a + i, m + i, b + i)) {
            std::memset(flags + i, 0, 16);
        } else {
            SobelFlags(a + i, m + i, b + i, 16, flags + i);
            measured = true;
        }
    }
    SobelFlags(a + i, m + i, b + i, count - i, flags + i);
    for (; !measured && i < count; ++i)
        measured = flags[i] != 0;
    return measured;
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
        if (!EdgeFlags(above, middle, below, n, flags_.data()))
            return 0;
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

// The masks of neighbouring columns [lo, hi), one mask of maskBytes per
// column, with their counts.
struct ColumnBand {
    int lo = 0, hi = 0;
    std::vector<BYTE> masks;
    std::vector<int> counts;

    void Reset(int first, int last, size_t maskBytes)
    {
        lo = first;
        hi = std::max(first, last);
        masks.assign(maskBytes * size_t(hi - lo), 0);
        counts.assign(size_t(hi - lo), 0);
    }
};

// Makes the masks of the given bands in one walk down the rows (rows 8 to
// H - 9, counted from the bottom). Each band's masks must be Reset first.
void MakeColumnBands(const ImageRows& image, size_t maskBytes, ColumnBand* const* bands, int bandCount)
{
    const int W = image.width, H = image.height;
    const int lastRow = std::min(H - 9, int(maskBytes) * 8 - 1);
    if (image.bitsPerPixel == 1) {
        for (int k = 8; k <= lastRow; ++k) {
            const BYTE* row = image.Row(H - 1 - k);
            for (int j = 0; j < bandCount; ++j) {
                ColumnBand& band = *bands[j];
                for (int c = std::max(band.lo, 0); c < std::min(band.hi, W); ++c) {
                    if (!(row[c / 8] & (1u << (c % 8)))) {
                        const int i = c - band.lo;
                        band.masks[size_t(i) * maskBytes + (k >> 3)] |= BYTE(1u << (k & 7));
                        ++band.counts[i];
                    }
                }
            }
        }
        return;
    }
    if (image.bitsPerPixel != 8 && image.bitsPerPixel != 24)
        return;

    // Every measured column needs its neighbours inside the image.
    struct Walked {
        ColumnBand* band;
        int lo, hi;
        MeasuredBand measured;
        std::vector<BYTE> flags;
    };
    std::vector<Walked> walked;
    walked.reserve(size_t(bandCount));
    for (int j = 0; j < bandCount; ++j) {
        const int lo = std::max(bands[j]->lo, 1), hi = std::min(bands[j]->hi, W - 1);
        if (hi > lo)
            walked.push_back(Walked{bands[j], lo, hi, MeasuredBand(image, lo - 1, hi - lo + 2),
                                    std::vector<BYTE>(size_t(hi - lo))});
    }
    for (int k = 8; k <= lastRow; ++k) {
        const int r = H - 1 - k;
        const size_t byte = size_t(k >> 3);
        const BYTE bit = BYTE(1u << (k & 7));
        for (Walked& w : walked) {
            w.measured.Prefetch(r - kRowsAhead);
            const BYTE* above = w.measured.Row(r + 1);
            const BYTE* middle = w.measured.Row(r);
            const BYTE* below = w.measured.Row(r - 1);
            if (w.measured.Flat(r) || !EdgeFlags(above, middle, below, w.hi - w.lo, w.flags.data()))
                continue;
            for (int c = w.lo; c < w.hi; ++c) {
                if ((c - w.lo) % 8 == 0 && c + 8 <= w.hi && NoneOfEight(&w.flags[size_t(c - w.lo)])) {
                    c += 7;
                    continue;
                }
                if (w.flags[size_t(c - w.lo)]) {
                    const int i = c - w.band->lo;
                    w.band->masks[size_t(i) * maskBytes + byte] |= bit;
                    ++w.band->counts[i];
                }
            }
        }
    }
}

// Column masks for the two side searches. A walk down the rows fetches
// every row, which on a large prescan costs more than the arithmetic on
// it, so the left search's first walk also makes the right search's first
// band; each later walk makes a wider band for the side that asks.
class SideColumnMasks {
public:
    SideColumnMasks(const ImageRows& image, size_t maskBytes)
        : image_(image), maskBytes_(maskBytes), widest_(WidestBand(maskBytes)), width_(std::min(kFirstBand, widest_))
    {
    }

    // The left search walks right from column 5.
    int Left(int c, BYTE* out)
    {
        if (c < left_.lo || c >= left_.hi) {
            left_.Reset(c, std::min(image_.width, c + width_), maskBytes_);
            if (right_.lo == right_.hi) {
                right_.Reset(std::max(0, image_.width - width_), image_.width, maskBytes_);
                ColumnBand* both[] = {&left_, &right_};
                MakeColumnBands(image_, maskBytes_, both, 2);
            } else {
                ColumnBand* one[] = {&left_};
                MakeColumnBands(image_, maskBytes_, one, 1);
            }
            width_ = std::min(2 * width_, widest_);
        }
        return Copy(left_, c, out);
    }

    // The right search walks left from column W - 9, once the left one is done.
    int Right(int c, BYTE* out)
    {
        if (c < right_.lo || c >= right_.hi) {
            right_.Reset(std::max(0, c - width_ + 1), c + 1, maskBytes_);
            ColumnBand* one[] = {&right_};
            MakeColumnBands(image_, maskBytes_, one, 1);
            width_ = std::min(2 * width_, widest_);
        }
        return Copy(right_, c, out);
    }

private:
    static constexpr int kFirstBand = 256;

    // At most about 4 MB of masks a band, at least sixteen columns.
    static int WidestBand(size_t maskBytes)
    {
        return int(std::max<size_t>(16, std::min<size_t>(1024, (size_t(4) << 20) / std::max<size_t>(maskBytes, 1))));
    }

    int Copy(const ColumnBand& band, int c, BYTE* out) const
    {
        std::memcpy(out, &band.masks[size_t(c - band.lo) * maskBytes_], maskBytes_);
        return band.counts[size_t(c - band.lo)];
    }

    const ImageRows& image_;
    size_t maskBytes_;
    int widest_, width_;
    ColumnBand left_, right_;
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
    ColumnBand band;
    band.Reset(firstColumn, firstColumn + std::max(count, 0), maskBytes);
    ColumnBand* one[] = {&band};
    MakeColumnBands(image, maskBytes, one, 1);
    std::copy(band.masks.begin(), band.masks.end(), masks);
    std::copy(band.counts.begin(), band.counts.end(), counts);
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

    SideColumnMasks sides(image, bytes);
    d.leftFound = Search(Walk{5, 6, +1, 0, -1, true}, float(H), weight, columns, [&](int c) { return c < W - 2; },
                         [&](int c, BYTE* out) { return sides.Left(c, out); }, buffers, d.left);
    if (!d.leftFound)
        return d;
    d.rightFound = Search(Walk{W - 9, W - 10, -1, W - 1, +1, false}, float(H), weight, columns,
                          [&](int c) { return c >= d.left; }, [&](int c, BYTE* out) { return sides.Right(c, out); },
                          buffers, d.right);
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

// Auto Size; see autosize.h.
#include "preview/autosize.h"

#include <algorithm>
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

struct Scratch {
    std::vector<int> above, middle, below;
    std::vector<BYTE> flags;

    void Reserve(int count)
    {
        const size_t n = size_t(count) + 2;
        if (above.size() < n) {
            above.resize(n);
            middle.resize(n);
            below.resize(n);
            flags.resize(n);
        }
    }
};

// The measured value of `count` pixels of row r from column c: the byte of an
// 8-bit pixel, the smallest of the three bytes of a 24-bit one (a document of
// any colour shows its edges in its darkest channel).
void MeasuredRow(const ImageRows& image, int r, int c, int count, int* out)
{
    const BYTE* row = image.Row(r);
    if (image.bitsPerPixel == 8) {
        const BYTE* p = row + c;
        for (int i = 0; i < count; ++i)
            out[i] = p[i];
        return;
    }
    const BYTE* p = row + 3 * size_t(c);
    for (int i = 0; i < count; ++i) {
        const int b = p[3 * i], g = p[3 * i + 1], rr = p[3 * i + 2];
        out[i] = std::min(b, std::min(g, rr));
    }
}

// flags[i] = 1 when pixel (r, c + i) is an edge. Needs rows r - 1 to r + 1
// and columns c - 1 to c + count inside the image.
void EdgeFlags(const ImageRows& image, int r, int c, int count, Scratch& s)
{
    s.Reserve(count);
    int* a = s.above.data();
    int* m = s.middle.data();
    int* b = s.below.data();
    MeasuredRow(image, r - 1, c - 1, count + 2, a);
    MeasuredRow(image, r, c - 1, count + 2, m);
    MeasuredRow(image, r + 1, c - 1, count + 2, b);
    BYTE* flags = s.flags.data();
    for (int i = 0; i < count; ++i) {
        const int gx = (a[i + 2] + 2 * m[i + 2] + b[i + 2]) - (a[i] + 2 * m[i] + b[i]);
        const int gy = (b[i] + 2 * b[i + 1] + b[i + 2]) - (a[i] + 2 * a[i + 1] + a[i + 2]);
        flags[i] = BYTE(gx * gx + gy * gy > kEdgeSquare);
    }
}

int ZeroBits(BYTE v)
{
    return 8 - __builtin_popcount(v);
}

int RowEdgeMaskWith(const ImageRows& image, BYTE* mask, size_t maskBytes, int r, Scratch& s)
{
    std::memset(mask, 0, maskBytes);
    const int W = image.width;
    if (r < 1 || r > image.height - 2)
        return 0;
    int count = 0;
    if (image.bitsPerPixel == 1) {
        const BYTE* row = image.Row(r);
        const int last = std::min(W / 8 - 2, int(maskBytes) - 1);
        for (int j = 1; j <= last; ++j) {
            mask[j] = row[j];
            count += ZeroBits(row[j]);
        }
        return count;
    }
    if (image.bitsPerPixel != 8 && image.bitsPerPixel != 24)
        return 0;
    const int first = 8;
    const int n = std::min(W - 10, int(maskBytes) * 8 - 1) - first + 1; // columns 8 to W - 10
    if (n <= 0)
        return 0;
    EdgeFlags(image, r, first, n, s);
    const BYTE* flags = s.flags.data();
    for (int i = 0; i < n; ++i) {
        if (flags[i]) {
            const int c = first + i;
            mask[c >> 3] |= BYTE(1u << (c & 7));
            ++count;
        }
    }
    return count;
}

void ColumnEdgeMasksWith(const ImageRows& image, int firstColumn, int count, BYTE* masks, size_t maskBytes,
                         int* counts, Scratch& s)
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
    for (int k = 8; k <= lastRow; ++k) {
        EdgeFlags(image, H - 1 - k, lo, hi - lo, s);
        const BYTE* flags = s.flags.data();
        const size_t byte = size_t(k >> 3);
        const BYTE bit = BYTE(1u << (k & 7));
        for (int c = lo; c < hi; ++c) {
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
        ColumnEdgeMasksWith(image_, lo_, hi_ - lo_, masks_.data(), maskBytes_, counts_.data(), scratch_);
    }

    const ImageRows& image_;
    size_t maskBytes_;
    bool forward_;
    std::vector<BYTE> masks_;
    std::vector<int> counts_;
    Scratch scratch_;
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
    Scratch s;
    return RowEdgeMaskWith(image, mask, maskBytes, r, s);
}

void ColumnEdgeMasks(const ImageRows& image, int firstColumn, int count, BYTE* masks, size_t maskBytes,
                     int* counts)
{
    Scratch s;
    ColumnEdgeMasksWith(image, firstColumn, count, masks, maskBytes, counts, s);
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

    Scratch scratch;
    auto rowMask = [&](int r, BYTE* mask) { return RowEdgeMaskWith(image, mask, bytes, r, scratch); };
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

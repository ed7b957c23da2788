// Auto Size: the edge masks of rows and columns, the continuity test, the
// score of the searches, the four borders of a document on the bed and their
// scaling back to the bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "preview/autosize.h"
#include "preview/smallestofthree.h"
#include "previewimages.h"

namespace {

// The pane rectangle, 363 units wide and 500 high. Most cases pass it both as the place of the
// prescan image and as the pane, so the image fills the whole pane.
constexpr RECT kPane = {400, 50, 763, 550};
// 2550 / 10 = 255, and 3508 / 10 = 350.8, rounded up to 351. Each prescan pixel therefore stands
// for about ten bed units across and down, as the expected areas below show.
constexpr int kW = 255, kH = 351; // the whole bed at 30 dpi

// Settings whose prescan covers the whole bed, 2550 by 3508, with scan method 2, the method the
// border cases treat as the flatbed.
ScanSettings Flatbed()
{
    ScanSettings s = {};
    s.prescanWidth = 2550;
    s.prescanLength = 3508;
    s.scanMethod = 2;
    return s;
}

// Position p is bit p % 8 of byte p / 8, lowest bit first, and every edge test reads the masks
// this way. For example, {0x01, 0x80} gives {0, 15}.
std::vector<int> SetBits(const std::vector<BYTE>& mask)
{
    std::vector<int> bits;
    for (size_t p = 0; p < mask.size() * 8; ++p)
        if (mask[p / 8] & (1u << (p % 8)))
            bits.push_back(int(p));
    return bits;
}

TEST(EdgeMasks, RowMaskOfAVerticalLine)
{
    struct Case {
        const char* name;
        int bpp;
        int width;
        int line;
        std::vector<int> bits;
    };
    // A row mask covers only columns 8 to W − 10, which for width 64 is 8 to 54. A line at 5 has
    // its edges at 4 and 6, both outside that range. A line at 55 keeps only 54, since its other
    // edge at 56 lies past the range.
    const Case cases[] = {
        {"8 bits: both sides of the line", 8, 64, 30, {29, 31}},
        {"8 bits: near the left, outside columns 8 to W - 10", 8, 64, 5, {}},
        {"8 bits: near the right, only the inner side", 8, 64, 55, {54}},
        {"24 bits, rows of 186 bytes padded to 188", 24, 62, 30, {29, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(c.width, 32, c.bpp);
        // Cyan on white: the green byte alone shows nothing, the darkest does.
        image.Fill(c.line, 0, c.line + 1, 32, 255, 255, 0);
        // An 8-bit image has one byte a pixel, so the line is painted again with the gray value 0.
        if (c.bpp == 8)
            image.Fill(c.line, 0, c.line + 1, 32, 0);
        // The mask is filled with 0xEE and reused for every row, so any byte RowEdgeMask leaves
        // unwritten shows up as stray bits in SetBits.
        std::vector<BYTE> mask(EdgeMaskBytes(image.Rows()), 0xEE);
        // Rows 1 to 30 each have a neighbour above and below, and the line spans the whole height,
        // so every one of them gives the same two edges.
        for (int r = 1; r <= 30; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(RowEdgeMask(image.Rows(), mask.data(), mask.size(), r), int(c.bits.size()));
            EXPECT_EQ(SetBits(mask), c.bits);
        }
        // The outermost rows have no neighbours to measure with.
        EXPECT_EQ(RowEdgeMask(image.Rows(), mask.data(), mask.size(), 0), 0);
        EXPECT_EQ(RowEdgeMask(image.Rows(), mask.data(), mask.size(), 31), 0);
    }
}

TEST(EdgeMasks, ColumnMaskOfAHorizontalLineCountsRowsFromTheBottom)
{
    for (int bpp : {8, 24}) {
        SCOPED_TRACE(bpp);
        TestImage image(64, 40, bpp);
        image.Fill(0, 10, 64, 11, 0);
        image.Fill(0, 35, 64, 36, 0); // rows 3 and 5 from the bottom: not examined
        std::vector<BYTE> mask(EdgeMaskBytes(image.Rows()));
        EXPECT_EQ(ColumnEdgeMask(image.Rows(), mask.data(), mask.size(), 20), 2);
        // Row 10 of 40, counted from the bottom, is position 40 − 1 − 10 = 29. The Sobel test
        // fires in rows 9 and 11, which become positions 30 and 28.
        EXPECT_EQ(SetBits(mask), (std::vector<int>{28, 30}));
    }
}

// ColumnEdgeMasks writes count masks of EdgeMaskBytes bytes each, back to back from the first
// column given, plus one count per column. Each mask and count must equal what ColumnEdgeMask
// gives for that column alone.
TEST(EdgeMasks, ColumnBlocksAreTheSingleColumns)
{
    for (int bpp : {8, 24}) {
        SCOPED_TRACE(bpp);
        TestImage image(101, 77, bpp);
        unsigned seed = 12345;
        for (int r = 0; r < image.height; ++r)
            for (int x = 0; x < image.width; ++x) {
                // A linear congruential generator, so the noise is the same on every run.
                seed = seed * 1103515245u + 12345u;
                const BYTE v = BYTE(seed >> 16);
                // The three channels differ, so which one is darkest changes from pixel to pixel,
                // and the 24-bit path must take the minimum rather than one fixed byte.
                image.Set(x, r, v, BYTE(v ^ 0x5A), BYTE(255 - v));
            }
        image.Document(20, 15, 70, 60, 2);
        const ImageRows rows = image.Rows();
        const size_t bytes = EdgeMaskBytes(rows);
        const int count = image.width;
        std::vector<BYTE> block(bytes * count);
        std::vector<int> counts(count);
        ColumnEdgeMasks(rows, 0, count, block.data(), bytes, counts.data());
        std::vector<BYTE> single(bytes);
        for (int c = 0; c < count; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(ColumnEdgeMask(rows, single.data(), bytes, c), counts[c]);
            // The block for column c starts c × bytes into the buffer.
            EXPECT_EQ(std::vector<BYTE>(block.begin() + c * bytes, block.begin() + (c + 1) * bytes), single);
        }
        EXPECT_EQ(counts[0], 0); // no left neighbour
        EXPECT_EQ(counts[count - 1], 0);
    }
}

// The darkest channel and the Sobel test written out pixel by pixel, as
// the reference for the masks.
struct SobelReference {
    // The image is borrowed, not owned, so it must outlive the reference.
    const TestImage& image;

    // Returns the value the masks measure: the byte itself at 8 bits, otherwise the smallest of
    // the pixel's three bytes.
    int Value(int x, int r) const
    {
        // Row is reached through a const_cast; the pixels are only read.
        const BYTE* p = const_cast<TestImage&>(image).Row(r);
        if (image.bitsPerPixel == 8)
            return p[x];
        return std::min({p[3 * x], p[3 * x + 1], p[3 * x + 2]});
    }
    // Applies the two 3 × 3 Sobel kernels around (x, r). There is no bounds check, so callers keep
    // x and r at least one pixel inside every edge.
    bool Edge(int x, int r) const
    {
        const int gx = (Value(x + 1, r - 1) + 2 * Value(x + 1, r) + Value(x + 1, r + 1)) -
                       (Value(x - 1, r - 1) + 2 * Value(x - 1, r) + Value(x - 1, r + 1));
        const int gy = (Value(x - 1, r + 1) + 2 * Value(x, r + 1) + Value(x + 1, r + 1)) -
                       (Value(x - 1, r - 1) + 2 * Value(x, r - 1) + Value(x + 1, r - 1));
        // A straight vertical step of 13 gives gx = 4 × 13 = 52, and 52² = 2704 stays below 3025.
        // A straight step needs 14 (56² = 3136), so the diagonal step of 13 in the next test
        // passes only with gy adding to gx.
        return gx * gx + gy * gy > 55 * 55;
    }
};

TEST(EdgeMasks, RowsAndColumnsFollowTheSobelFormula)
{
    // Grain of several strengths, and steps along a diagonal, where a
    // neighbourhood's range first allows an edge: a step of 13 is one, a
    // step of 12 is not. Widths leave parts of sixteen pixels at the row ends.
    struct Case {
        int grain, step;
        int edges; // -1: any number, else exactly
    };
    // The steps of 12 and 13 run on flat grain 0, and the others add grain of rising strength.
    // Cases with step 0 check only that the masks agree with the reference.
    const Case cases[] = {{0, 12, 0}, {0, 13, -1}, {3, 13, -1}, {5, 0, -1}, {9, 0, -1}, {12, 0, -1}, {13, 0, -1},
                          {16, 0, -1}};
    for (int bpp : {8, 24})
        for (int width : {61, 150})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << bpp << " bits, width " << width << ", grain " << c.grain
                                                << ", step " << c.step);
                TestImage image(width, 45, bpp);
                unsigned seed = unsigned(width * 31 + c.grain);
                for (int r = 0; r < image.height; ++r)
                    for (int x = 0; x < image.width; ++x) {
                        seed = seed * 1103515245u + 12345u;
                        // Pixels past the line x + 2r = width get the step added, so the step runs
                        // diagonally, moving two columns for each row.
                        const int base = 120 + (x + 2 * r > width ? c.step : 0);
                        // Each channel adds its own noise from 0 to grain. With grain 0 the modulo
                        // is by 1 and adds nothing, leaving two flat areas.
                        const int b = base + int((seed >> 8) % unsigned(c.grain + 1));
                        const int g = base + int((seed >> 16) % unsigned(c.grain + 1));
                        const int red = base + int((seed >> 24) % unsigned(c.grain + 1));
                        image.Set(x, r, BYTE(b), BYTE(g), BYTE(red));
                    }
                const SobelReference ref{image};
                const ImageRows rows = image.Rows();
                const size_t bytes = EdgeMaskBytes(rows);
                std::vector<BYTE> mask(bytes);
                int edges = 0;
                for (int r = 1; r < image.height - 1; ++r) {
                    std::vector<int> expected;
                    // This is the same column range, 8 to W − 10, that the first test found.
                    for (int x = 8; x <= width - 10; ++x)
                        if (ref.Edge(x, r))
                            expected.push_back(x);
                    edges += int(expected.size());
                    EXPECT_EQ(RowEdgeMask(rows, mask.data(), bytes, r), int(expected.size())) << "row " << r;
                    EXPECT_EQ(SetBits(mask), expected) << "row " << r;
                }
                // A count of −1 with step 0 is grain alone, where any number of edges passes.
                if (c.edges >= 0) {
                    EXPECT_EQ(edges, c.edges);
                } else if (c.step > 0) {
                    EXPECT_GT(edges, 0);
                }
                std::vector<BYTE> masks(bytes * size_t(width));
                std::vector<int> counts(static_cast<size_t>(width));
                ColumnEdgeMasks(rows, 0, width, masks.data(), bytes, counts.data());
                // Only columns 1 to W − 2 are compared, since the end columns have no neighbour.
                // Positions k run from 8 to height − 9, counted from the bottom, so for 45 rows
                // they cover rows 36 down to 8.
                for (int x = 1; x < width - 1; ++x) {
                    std::vector<int> expected;
                    for (int k = 8; k <= image.height - 9; ++k)
                        if (ref.Edge(x, image.height - 1 - k))
                            expected.push_back(k);
                    EXPECT_EQ(counts[size_t(x)], int(expected.size())) << "column " << x;
                    EXPECT_EQ(SetBits(std::vector<BYTE>(masks.begin() + ptrdiff_t(x * bytes),
                                                        masks.begin() + ptrdiff_t((x + 1) * bytes))),
                              expected)
                        << "column " << x;
                }
            }
}

TEST(SmallestOfThree, BothVersionsTakeTheDarkestByteOfEachPixel)
{
    // The darkest byte at each of the three places, in runs of every length
    // up to five groups of sixteen and one more.
    std::vector<BYTE> pixels(3 * 81 + 3);
    unsigned seed = 7;
    for (BYTE& v : pixels) {
        seed = seed * 1103515245u + 12345u;
        v = BYTE(seed >> 16);
    }
    for (int count = 0; count <= 81; ++count) {
        SCOPED_TRACE(count);
        // The buffer has one byte more than count, holding 0xEE, so a write past the last pixel
        // fails the comparison. Count 0 checks that nothing at all is written.
        std::vector<BYTE> expected(size_t(count) + 1, 0xEE);
        for (int i = 0; i < count; ++i)
            expected[size_t(i)] = std::min({pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]});
        std::vector<BYTE> plain(size_t(count) + 1, 0xEE);
        SmallestOfThreePlain(pixels.data(), count, plain.data());
        EXPECT_EQ(plain, expected);
        // The SSSE3 version runs only where the processor reports those instructions.
        // SmallestOfThree must match whichever version it picks.
        if (ProcessorHasSsse3()) {
            std::vector<BYTE> ssse3(size_t(count) + 1, 0xEE);
            SmallestOfThreeSsse3(pixels.data(), count, ssse3.data());
            EXPECT_EQ(ssse3, expected);
        }
        std::vector<BYTE> chosen(size_t(count) + 1, 0xEE);
        SmallestOfThree(pixels.data(), count, chosen.data());
        EXPECT_EQ(chosen, expected);
    }
}

TEST(EdgeMasks, OneBitImagesUseTheirBytes)
{
    TestImage image(64, 40, 1); // 8 bytes a row, all white (1 bits)
    image.Row(10)[1] = 0x0F;
    image.Row(10)[7] = 0x00; // past byte W/8 - 2: not taken
    image.Row(20)[0] = 0xF7; // pixel bit of value 1 << 3 in byte 0
    std::vector<BYTE> mask(EdgeMaskBytes(image.Rows()));
    // The count of 4 matches the four zero bits of 0x0F, with the white bytes adding none. The
    // mask takes bytes 1 to 6 as they are: byte 1 is 0x0F, the white byte 6 is 0xFF, and bytes 0
    // and 7 stay 0.
    EXPECT_EQ(RowEdgeMask(image.Rows(), mask.data(), mask.size(), 10), 4);
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[1], 0x0F);
    EXPECT_EQ(mask[6], 0xFF);
    EXPECT_EQ(mask[7], 0);
    // Column 3 is bit 1 << 3 of byte 0. Its one dark pixel is in row 20, which counted from the
    // bottom of 40 rows is position 19.
    EXPECT_EQ(ColumnEdgeMask(image.Rows(), mask.data(), mask.size(), 3), 1);
    EXPECT_EQ(SetBits(mask), (std::vector<int>{40 - 1 - 20}));
}

TEST(EdgeMasks, OtherDepthsHaveNoEdges)
{
    // A 4-bit image filled with 0x0F. The mask is cleared from its 0xEE start, and both counts are
    // 0.
    TestImage image(64, 40, 4, 0x0F);
    std::vector<BYTE> mask(EdgeMaskBytes(image.Rows()), 0xEE);
    EXPECT_EQ(RowEdgeMask(image.Rows(), mask.data(), mask.size(), 10), 0);
    EXPECT_TRUE(SetBits(mask).empty());
    EXPECT_EQ(ColumnEdgeMask(image.Rows(), mask.data(), mask.size(), 10), 0);
}

TEST(MasksTouch, SameOrNeighbouringPositions)
{
    struct Case {
        const char* name;
        std::vector<BYTE> first, second;
        int n;
        int touch;
    };
    // n is the number of bytes compared. The answer is 1 when a set bit of the first mask has a
    // set bit of the second at its own position or the next one on either side, and 0 otherwise.
    // An empty first mask never touches, even against all ones.
    const Case cases[] = {
        {"same position", {0x10}, {0x10}, 1, 1},
        {"one lower", {0x10}, {0x08}, 1, 1},
        {"one higher", {0x10}, {0x20}, 1, 1},
        {"two apart", {0x10}, {0x04}, 1, 0},
        {"nothing compared", {0x10}, {0x10}, 0, 0},
        {"only n bytes compared", {0x00, 0x10}, {0x00, 0x10}, 1, 0},
        {"second byte", {0x00, 0x10}, {0x00, 0x10}, 2, 1},
        // Across a byte boundary the carry comes from the next byte's top
        // bit and the previous byte's bottom bit.
        {"bit 0 meets the next byte's top bit", {0x01, 0x00}, {0x00, 0x80}, 2, 1},
        {"bit 7 meets the previous byte's bit 0", {0x00, 0x80}, {0x01, 0x00}, 2, 1},
        {"bit 7 and the next byte's bit 0", {0x80, 0x00}, {0x00, 0x01}, 2, 0},
        {"empty", {0x00, 0x00}, {0xFF, 0xFF}, 2, 0},
    };
    // Within a byte, the neighbours of 0x10 are 0x08 and 0x20. Across bytes, a byte's bit 0 sits
    // next to the following byte's bit 7, so positions run from the top bit down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MasksTouch(c.first.data(), c.second.data(), c.n), c.touch);
    }
}

TEST(AutoSizeSearch, ScoreOfARun)
{
    struct Step {
        int edges; // of 100
        bool touch;
    };
    struct Case {
        const char* name;
        int weight, outward, start;
        std::vector<Step> steps; // positions 10, 11, 12, ...
        int foundAt;             // position where the border is found, -1 for none
        int border;
    };
    // Each step gives ScorePosition one position, with its edge count out of the RunRules total
    // and whether it touches the position before. In the first case the empty position 10 holds
    // the border, and 20 edges at each of 11, 12 and 13 report it at 13. With weight 2 the same
    // rows need two more. A faint, touching row moves the border from 10 to 9 with outward −1 and
    // to 11 with +1. From a start of 0 it stays at 0.
    const Case cases[] = {
        {"three strong rows", 4, -1, 0, {{0, false}, {20, false}, {20, false}, {20, false}}, 13, 10},
        {"transparency: five strong rows", 2, -1, 0,
         {{0, false}, {20, false}, {20, false}, {20, false}, {20, false}, {20, false}}, 15, 10},
        {"transparency: three are not enough", 2, -1, 0, {{0, false}, {20, false}, {20, false}, {20, false}}, -1,
         10},
        {"faint first row continuing the previous: one outward", 4, -1, 0,
         {{1, false}, {5, true}, {20, false}, {20, false}, {20, false}}, 14, 9},
        {"the same walking down: one outward is one more", 4, +1, 0,
         {{1, false}, {5, true}, {20, false}, {20, false}, {20, false}}, 14, 11},
        {"faint first row without continuity", 4, -1, 0,
         {{1, false}, {5, false}, {20, false}, {20, false}, {20, false}}, 14, 10},
        {"strong first row: no move", 4, -1, 0, {{0, false}, {20, true}, {20, true}, {20, true}}, 13, 10},
        {"continuity alone builds slowly", 4, -1, 0,
         {{0, false}, {1, true}, {1, true}, {1, true}, {1, true}, {1, true}, {1, true}, {1, true}, {1, true},
          {1, true}, {1, true}, {1, true}, {1, true}, {1, true}, {1, true}, {1, true}},
         25, 9},
        {"an empty row starts again", 4, -1, 0,
         {{20, false}, {20, false}, {0, false}, {20, false}, {20, false}, {20, false}}, 15, 12},
        {"moving outward stops at 0", 4, -1, 0, {{5, true}, {20, false}, {20, false}, {20, false}}, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 100.0f is the total the step counts are out of.
        const RunRules rules = {100.0f, c.weight, c.outward, true};
        EdgeRun run = {0, c.start};
        int foundAt = -1;
        // The walk stops at the first position reported, so run.border is read as it stood then.
        for (size_t i = 0; i < c.steps.size() && foundAt < 0; ++i)
            if (ScorePosition(run, rules, 10 + int(i), c.steps[i].edges, c.steps[i].touch))
                foundAt = 10 + int(i);
        EXPECT_EQ(foundAt, c.foundAt);
        EXPECT_EQ(run.border, c.border);
    }
}

// found covers the top and bottom, and leftFound and rightFound the sides. The expected numbers
// are compared only when the matching flag is set.
struct BorderCase {
    const char* name;
    int width, height;
    void (*paint)(TestImage&);
    DWORD useTransparence;
    int scanMethod;
    bool found, leftFound, rightFound;
    int top, bottom, left, right;
};

// A framed document from (40, 50) to (200, 300) on a bed-sized prescan. On the flatbed its borders
// are expected at rows 48 and 301 and at columns 38 and 201.
void PaintDocument(TestImage& i) { i.Document(40, 50, 200, 300, 3); }

TEST(AutoSizeSearch, BordersOfADocument)
{
    // The feeder case finds the sides at 41 and 198 instead of 38 and 201. Transparency does the
    // same and also moves the top and bottom to 51 and 298.
    const BorderCase cases[] = {
        {"a dark-framed document", kW, kH, PaintDocument, 0, 2, true, true, true, 48, 301, 38, 201},
        {"on the feeder columns need no continuity: the frame's inside is not enough", kW, kH, PaintDocument, 0, 1,
         true, true, true, 48, 301, 41, 198},
        {"transparency: the frame's first two rows are not enough", kW, kH, PaintDocument, 1, 2, true, true, true,
         51, 298, 41, 198},
        {"a cyan frame in rows that are not a multiple of 3 bytes", 254, kH,
         [](TestImage& i) {
             // A 254-pixel row is 762 bytes, padded to 764, which is not a multiple of 3. The
             // white fill leaves a cyan ring 3 pixels wide.
             i.Fill(40, 50, 200, 300, 255, 255, 0);
             i.Fill(43, 53, 197, 297, 255, 255, 255);
         },
         0, 2, true, true, true, 48, 301, 38, 201},
        {"a document at the top", kW, kH, [](TestImage& i) { i.Document(40, 0, 200, 300, 3); }, 0, 2, true, true,
         true, 0, 301, 38, 201},
        {"a document reaching below the prescan", kW, kH, [](TestImage& i) { i.Document(40, 50, 200, 400, 3); }, 0,
         2, true, true, true, 48, kH, 38, 201},
        {"a wide bed: the side searches need more than their first band of columns", 1500, 400,
         [](TestImage& i) { i.Document(400, 50, 1100, 300, 3); }, 0, 2, true, true, true, 48, 301, 398, 1101},
        {"a blank bed", kW, kH, [](TestImage&) {}, 0, 2, false, false, false, 0, 0, 0, 0},
        {"bands across the whole width, feeder: no side border", kW, 400,
         [](TestImage& i) {
             // Three rows of 0, 100 and 200 across the whole width give a top at 18 and a bottom
             // at 24, but no column where a side could be.
             i.Fill(0, 20, i.width, 21, 0);
             i.Fill(0, 21, i.width, 22, 100);
             i.Fill(0, 22, i.width, 23, 200);
         },
         0, 1, true, false, false, 18, 24, 0, 0},
        {"too narrow to measure", 9, kH, [](TestImage& i) { i.Fill(2, 50, 7, 300, 0); }, 0, 2, false, false, false,
         0, 0, 0, 0},
        {"too short to measure", kW, 6, [](TestImage&) {}, 0, 2, false, false, false, 0, 0, 0, 0},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case here is 24-bit; the other depths are tested separately.
        TestImage image(c.width, c.height, 24);
        c.paint(image);
        const DocumentBorders d = FindDocumentBorders(image.Rows(), c.useTransparence, c.scanMethod);
        EXPECT_EQ(d.found, c.found);
        EXPECT_EQ(d.leftFound, c.leftFound);
        EXPECT_EQ(d.rightFound, c.rightFound);
        // Cases without a border need no numbers, because nothing is compared when its flag is
        // false.
        if (c.found) {
            EXPECT_EQ(d.top, c.top);
            EXPECT_EQ(d.bottom, c.bottom);
        }
        if (c.rightFound) {
            EXPECT_EQ(d.left, c.left);
            EXPECT_EQ(d.right, c.right);
        }
    }
}

TEST(AutoSizeSearch, EightBitImagesAndOtherDepths)
{
    // The same frame in gray gives the same top and right border as in color.
    TestImage gray(kW, kH, 8);
    gray.Document(40, 50, 200, 300, 3);
    const DocumentBorders d = FindDocumentBorders(gray.Rows(), 0, 2);
    EXPECT_TRUE(d.found && d.leftFound && d.rightFound);
    EXPECT_EQ(d.top, 48);
    EXPECT_EQ(d.right, 201);
    // 16 bits is not a depth the masks measure, so no border is found.
    TestImage sixteen(kW, kH, 16, 0);
    EXPECT_FALSE(FindDocumentBorders(sixteen.Rows(), 0, 2).found);
}

TEST(AutoSizeResult, ScaledToTheBed)
{
    struct Case {
        const char* name;
        DocumentBorders borders;
        int width, height;
        RECT image;
        int x, y, cx, cy;
        bool cacheable;
    };
    // The expected numbers follow the prescan-to-bed ratio of ten: x = 38 × 2550 / 255 = 380, and
    // cx = (201 − 38 + 1) × 10 = 1640. A bottom at kH ends at the bed, so cy = 3508 − 479 = 3029.
    // A right edge at kW ends at 2550, so cx = 2550 − 380 = 2170. Without a left or right border,
    // x is 0 and cx is the bed's 2550.
    const Case cases[] = {
        {"the document over the whole bed", {true, 48, 301, true, true, 38, 201}, kW, kH, kPane, 380, 479, 1640,
         2538, true},
        {"a document below the prescan is cut at the bed", {true, 48, kH, true, true, 38, 201}, kW, kH, kPane, 380,
         479, 1640, 3029, true},
        {"a prescan of part of the bed", {true, 20, 200, true, true, 38, 201}, kW, 246, RECT{400, 100, 763, 450},
         380, 550, 1640, 1807, true},
        {"at the top of a partial prescan: the range's top", {true, 0, 200, true, true, 38, 201}, kW, 246,
         RECT{400, 100, 763, 450}, 380, 350, 1640, 2006, true},
        {"no left border: the bed across", {true, 48, 301, false, false, 0, 0}, kW, kH, kPane, 0, 479, 2550, 2538,
         true},
        {"no right border: the bed across", {true, 48, 301, true, false, 38, 0}, kW, kH, kPane, 0, 479, 2550, 2538,
         true},
        {"a right border at the image's edge is cut at the bed", {true, 48, 301, true, true, 38, kW}, kW, kH, kPane,
         380, 479, 2170, 2538, true},
        {"no document: the whole bed, not kept", {}, kW, kH, kPane, 0, 0, 2550, 3508, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Flatbed supplies the bed size. The case's own rectangle gives the image's place, and
        // kPane the pane.
        const AutoSizeArea a = AutoSizeFromBorders(c.borders, c.width, c.height, Flatbed(), c.image, kPane);
        EXPECT_EQ(a.x, c.x);
        EXPECT_EQ(a.y, c.y);
        EXPECT_EQ(a.cx, c.cx);
        EXPECT_EQ(a.cy, c.cy);
        EXPECT_EQ(a.cacheable, c.cacheable);
    }
    // No pane to scale by.
    const AutoSizeArea none =
        AutoSizeFromBorders(DocumentBorders{true, 48, 301, true, true, 38, 201}, kW, kH, Flatbed(), kPane, RECT{});
    // An empty pane still gives the whole width, 2550, and an area not marked cacheable.
    EXPECT_EQ(none.cx, 2550);
    EXPECT_FALSE(none.cacheable);
}

TEST(AutoSizeResult, FromThePrescan)
{
    TestImage image(kW, kH, 24);
    PaintDocument(image);
    // The frame is found and scaled in one call, and the result matches the first ScaledToTheBed
    // case.
    const AutoSizeArea a = AutoSizeFromImage(image.Rows(), Flatbed(), kPane, kPane);
    // The document spans 400 to 2000 across and 500 to 3000 down.
    EXPECT_EQ(a.x, 380);
    EXPECT_EQ(a.y, 479);
    EXPECT_EQ(a.cx, 1640);
    EXPECT_EQ(a.cy, 2538);
    EXPECT_TRUE(a.cacheable);
    TestImage blank(kW, kH, 24);
    // A blank prescan gives the whole bed, 2550 by 3508, marked not cacheable.
    const AutoSizeArea whole = AutoSizeFromImage(blank.Rows(), Flatbed(), kPane, kPane);
    EXPECT_EQ(whole.cx, 2550);
    EXPECT_EQ(whole.cy, 3508);
    EXPECT_FALSE(whole.cacheable);
}

} // namespace

// Auto Size: the bounding box of the document lying on the bed, found in the
// prescan by edge masks (a 3 x 3 Sobel operator, one bit per position) and
// four searches walking inward from the image's sides.
#pragma once

#include <windows.h>

#include <cstddef>

#include "preview/imagerows.h"
#include "records.h"

// Bytes a mask needs for every row and column of `image`.
size_t EdgeMaskBytes(const ImageRows& image);

// The edge mask of row r (from the top) into `mask` (maskBytes long, cleared
// first); returns the number of edge positions. 8- and 24-bit images set bit
// 1 << (c % 8) of byte c / 8 for an edge at column c (columns 8 to W - 10);
// 1-bit images copy the row's bytes 1 to W/8 - 2 and count their 0 bits.
// 24-bit pixels are measured on the smallest of their three bytes.
int RowEdgeMask(const ImageRows& image, BYTE* mask, size_t maskBytes, int r);

// The edge mask of column c: bit k for an edge at row k counted from the
// bottom (rows 8 to H - 9); 1-bit images take bit 1 << (c % 8) of byte c / 8.
int ColumnEdgeMask(const ImageRows& image, BYTE* mask, size_t maskBytes, int c);

// The masks of `count` neighbouring columns from `firstColumn`, walked row by
// row: mask i (maskBytes apart in `masks`) is ColumnEdgeMask of column
// firstColumn + i, and counts[i] its count.
void ColumnEdgeMasks(const ImageRows& image, int firstColumn, int count, BYTE* masks, size_t maskBytes,
                     int* counts);

// 1 when the two masks, over n bytes, have set bits at the same or
// neighbouring positions, else 0.
int MasksTouch(const BYTE* first, const BYTE* second, int n);

// The score a search builds while it walks inward. A position adds `weight`
// when more than a tenth of it is edges, and 1 when more than 2 % is, or when
// its edges continue those of the position before (`touch`); any other
// position ends the run and becomes the candidate border. A run that starts
// on continuity alone moves the border one position outward. At a score of
// 15 the border is found.
struct EdgeRun {
    int score;
    int border;
};

struct RunRules {
    float divisor;  // the image's width for rows, its height for columns
    int weight;     // 4, or 2 with the transparency unit
    int outward;    // -1 for the top and left searches, +1 for the others
    bool floorZero; // the border does not move below 0
};

// Scores one position; true when the border is found (in run.border).
bool ScorePosition(EdgeRun& run, const RunRules& rules, int position, int edges, bool touch);

// What the four searches found, rows from the top and columns from the left.
struct DocumentBorders {
    bool found;       // top and bottom borders exist: there is a document
    int top, bottom;
    bool leftFound;   // the left search found a border (then the right one ran)
    bool rightFound;
    int left, right;
};

// The four searches, in the order top, bottom, left, right. With the
// transparency unit strong rows weigh 2 instead of 4 and continuity is never
// tested; the column searches test it only on the flatbed (scanMethod > 1).
DocumentBorders FindDocumentBorders(const ImageRows& image, DWORD useTransparence, int scanMethod);

struct AutoSizeArea {
    WORD x, y, cx, cy; // units of 1/300 inch over the whole bed
    bool cacheable;    // a document was found; the whole-bed answer is not kept
};

// The whole bed, what Auto Size answers when there is nothing to frame.
AutoSizeArea WholeBed(const ScanSettings& settings);

// The borders rescaled from the prescan image (width x height) to the bed:
// the image spans the bed across and the prescan range (imageRect within
// previewRect) down. A side whose search found no border spans the whole bed.
AutoSizeArea AutoSizeFromBorders(const DocumentBorders& borders, int width, int height,
                                 const ScanSettings& settings, const RECT& imageRect, const RECT& previewRect);

// What ComputeAutoSize does with the loaded prescan.
AutoSizeArea AutoSizeFromImage(const ImageRows& image, const ScanSettings& settings, const RECT& imageRect,
                               const RECT& previewRect);

// The darkest channel of 24-bit pixels, which Auto Size measures its edges
// on: a plain version for every processor and an SSSE3 one, chosen once.
#pragma once

#include <windows.h>

// out[i] = the smallest of the three bytes of pixel i at `bgr`, for `count`
// pixels. Reads only those pixels' bytes.
void SmallestOfThree(const BYTE* bgr, int count, BYTE* out);

// The two versions, for tests that compare them; the SSSE3 one only where
// ProcessorHasSsse3().
void SmallestOfThreePlain(const BYTE* bgr, int count, BYTE* out);
void SmallestOfThreeSsse3(const BYTE* bgr, int count, BYTE* out);
bool ProcessorHasSsse3();

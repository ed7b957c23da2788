// The scanner's pace: how long a prescan or a scan takes, as values.
// vscanner.ini gives the speeds as lines a second at the optical resolution
// ([Scanner] "PrescanSpeed" and "ScanSpeed"); 0, the default, is no pace:
// the virtual scanner then works as fast as it can, as the tests want.
#pragma once

#include <cstdint>

// The longest one prescan or scan is allowed to take, however slow the
// configured speed: a slower speed is taken as this.
constexpr double kMaxWorkSeconds = 120.0;

// Seconds for each of `lines` delivered lines that cover `extent` (1/300
// inch) of the bed, at `linesPerSecond` lines of the `optical` resolution. 0
// for no pace: a speed of 0 or below, no optical resolution, an empty image.
double SecondsPerLine(long long linesPerSecond, int optical, uint32_t extent, uint32_t lines);

// When line `done` of the work is due, in seconds from its start.
inline double DueSeconds(double secondsPerLine, uint32_t done)
{
    return secondsPerLine * done;
}

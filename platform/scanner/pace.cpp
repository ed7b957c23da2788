/*
 * Turns a configured line speed into seconds per delivered line: the bed extent becomes optical
 * lines, timed, capped at kMaxWorkSeconds, then shared out.
 */
#include "pace.h"

double SecondsPerLine(long long linesPerSecond, int optical, uint32_t extent, uint32_t lines)
{
    if (linesPerSecond <= 0 || optical <= 0 || extent == 0 || lines == 0)
        return 0.0;
    const double opticalLines = static_cast<double>(extent) * optical / 300.0;
    double seconds = opticalLines / static_cast<double>(linesPerSecond);
    if (seconds > kMaxWorkSeconds)
        seconds = kMaxWorkSeconds;
    return seconds / lines;
}

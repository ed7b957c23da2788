/*
 * Writes the prescan picture: it checks the preview width and area, sizes the image to the area's
 * proportions, renders the bed through a LineRenderer into a side file at the configured prescan
 * pace, then moves that file over the prescan file. Once started, the renderer is stopped on every
 * path, and the side file is deleted on any failure.
 */
#include "prescan.h"

#include "dib.h"
#include "pace.h"
#include "pipeline.h"
#include "progress.h"
#include "results.h"

int WritePrescanFile(const VirtualScannerConfig& config, const ScanSettings* settings,
                     long long previewWidth, HWND owner)
{
    if (!settings || previewWidth <= 0 || previewWidth > kMaxPreviewWidth)
        return kResultBadWidth;
    const uint32_t areaWidth = settings->prescanWidth;
    const uint32_t areaLength = settings->prescanLength;
    if (areaWidth == 0 || areaLength == 0)
        return kResultAreaTooSmall;
    const uint64_t width = static_cast<uint64_t>(previewWidth);
    // Keeps the area's proportions, rounded to nearest: a preview 400 wide of an area 2550 by 3300
    // gives (1320000 + 1275) / 2550 = 518 lines.
    uint64_t height = (width * areaLength + areaWidth / 2) / areaWidth;
    if (height == 0)
        height = 1;
    if (height * width * 3 > kMaxImageBytes)
        return kResultNoMemory;

    BedPtr bed;
    // The same scanMethod test as DescribeImage picks the feeder's bed or the flatbed's.
    int result = AcquireBed(config, settings->scanMethod < 2 ? kBedFeeder : kBedFlatbed, &bed);
    if (result != kResultOk)
        return result;
    const ImageJob image = PlainColourImage(0, settings->prescanY, areaWidth, areaLength,
                                            static_cast<uint32_t>(width),
                                            static_cast<uint32_t>(height));
    LineRenderer renderer{};
    result = StartRenderer(&renderer, image, bed, ByteOrder::Bgr);
    // The new prescan replaces kmpre.bmp only when it is whole: a stopped or
    // failed one leaves the previous picture as it was.
    const std::string file = ScannerWindowsPath(kPrescanFileName);
    const std::string part = file + ".part";
    if (result == kResultOk) {
        ScannerWork work(owner, WorkKind::Prescan, image.lines,
                         SecondsPerLine(config.scanner.prescanSpeed, config.scanner.optical, areaLength, image.lines));
        result = WriteBmpFile(part.c_str(), &renderer, &work);
    }
    StopRenderer(&renderer);
    if (result == kResultOk && !MoveFileExA(part.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING))
        result = kResultWriteError;
    if (result != kResultOk)
        DeleteFileA(part.c_str());
    // A stop is reported as the prescan's own code, and success as kResultPrescanDone.
    if (result == kResultStopped)
        return kResultPrescanStopped;
    return result == kResultOk ? kResultPrescanDone : result;
}

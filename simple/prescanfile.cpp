// The analyses that read the last prescan file, kmpre.bmp in the Windows
// directory, through the imaging library: Auto Range (highlight and shadow
// from the scan area's histogram) and Auto Size (the document's frame).
// A file that is missing, cut short, hostile or of a depth the analysis does
// not read leaves the settings as they are.
#include "pane.h"

#include <cstdint>

#include "dialogstate.h"
#include "imaging.h"
#include "preview/autorange.h"
#include "preview/autosize.h"
#include "profile.h"

namespace {

constexpr const char* kPrescanFileName = "\\kmpre.bmp";

// The prescan file loaded as stored, its pixels open for reading while the
// object lives; released on every way out.
class LoadedPrescan {
public:
    LoadedPrescan()
    {
        const std::string path = WindowsPath(kPrescanFileName);
        if (L_LoadFile(path.c_str(), &bitmap_, 0, kOrderBgr, kLoadAllocate | kLoadStore, nullptr, nullptr) !=
            kImagingSuccess)
            return;
        if (L_BeginAccess(&bitmap_) != kImagingSuccess)
            return;
        accessing_ = true;
        const int64_t needed = int64_t(bitmap_.bytesPerLine) * bitmap_.height;
        ready_ = bitmap_.data && bitmap_.width > 0 && bitmap_.height > 0 &&
                 bitmap_.bytesPerLine >= int64_t(RowBytes(bitmap_.width, bitmap_.bitsPerPixel)) &&
                 needed <= int64_t(bitmap_.dataSize);
    }
    ~LoadedPrescan()
    {
        if (accessing_)
            L_EndAccess(&bitmap_);
        L_FreeBitmap(&bitmap_);
    }
    LoadedPrescan(const LoadedPrescan&) = delete;
    LoadedPrescan& operator=(const LoadedPrescan&) = delete;

    bool Ready() const { return ready_; }
    ImageRows Rows() const
    {
        return BottomUpRows(bitmap_.data, bitmap_.bytesPerLine, bitmap_.width, bitmap_.height,
                            bitmap_.bitsPerPixel);
    }

private:
    BitmapHandle bitmap_{};
    bool accessing_ = false;
    bool ready_ = false;
};

} // namespace

void ComputeAutoRange(ScanSettings* settings, const PreviewImage& image)
{
    if (!BitmapPresent(&image.bitmap))
        return;
    if (!SelectionInsideImage(previewArea.selection, previewArea.imageRect)) {
        ApplyToneLevels(*settings, kNeutralLevels);
        return;
    }
    const LoadedPrescan prescan;
    if (!prescan.Ready())
        return;
    AutoRangeFromImage(prescan.Rows(), *settings, previewArea.previewRect, previewArea.imageRect);
}

void ComputeAutoSize(ScanSettings* settings, const PreviewImage& image)
{
    if (!BitmapPresent(&image.bitmap) || !previewArea.autoSizeOn) {
        const AutoSizeArea bed = WholeBed(*settings);
        settings->x = bed.x;
        settings->y = bed.y;
        settings->cx = bed.cx;
        settings->cy = bed.cy;
        return;
    }
    WORD* cache = previewArea.autoSizeCache;
    if (previewArea.autoSizeCacheValid) {
        settings->x = cache[0];
        settings->y = cache[1];
        settings->cx = cache[2];
        settings->cy = cache[3];
        return;
    }
    const LoadedPrescan prescan;
    if (!prescan.Ready())
        return;
    const AutoSizeArea area =
        AutoSizeFromImage(prescan.Rows(), *settings, previewArea.imageRect, previewArea.previewRect);
    settings->x = area.x;
    settings->y = area.y;
    settings->cx = area.cx;
    settings->cy = area.cy;
    if (area.cacheable) {
        cache[0] = area.x;
        cache[1] = area.y;
        cache[2] = area.cx;
        cache[3] = area.cy;
        previewArea.autoSizeCacheValid = 1;
    }
}

// ShowPreview: the last prescan (kmpre.bmp in the Windows directory)
// rendered with the settings' image type and tone into the dialog's
// PreviewImage record.
#include <cstring>
#include <string>
#include <vector>

#include "pradel.h"
#include "previewpixels.h"
#include "windowsdir.h"

namespace {

// Releases what the record holds and leaves it empty.
void ReleasePreview(PreviewImage* image)
{
    if (image->palette)
        DeleteObject(image->palette);
    image->palette = nullptr;
    L_FreeBitmap(&image->bitmap);
    std::memset(&image->bitmap, 0, sizeof image->bitmap);
}

// Frees a loaded bitmap when it goes out of scope.
struct LoadedBitmap {
    BitmapHandle handle{};
    ~LoadedBitmap() { L_FreeBitmap(&handle); }
};

// The prescan as 24-bit BGR rows rendered into `out` (allocated here).
bool Render(BitmapHandle* source, const ScanSettings& settings, BitmapHandle* out)
{
    const PreviewKind kind = PreviewKindOf(settings.imageType);
    const int width = source->width;
    const int height = source->height;
    if (L_AllocateBitmap(out, width, height, PreviewBitsPerPixel(kind), kOrderBgr) != kImagingSuccess)
        return false;

    const PreviewTone tone{settings.masterBrightness, settings.masterContrast,
                           settings.masterHighlight, settings.masterShadow,
                           settings.masterGammaValue, settings.invertImage != 0};
    BYTE curve[256];
    BuildPreviewCurve(tone, curve);

    ImagingAccess in(source), target(out);
    if (!in.ok() || !target.ok())
        return false;
    std::vector<BYTE> gray(kind == PreviewKind::Dithered ? width : 0);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = source->data + static_cast<size_t>(y) * source->bytesPerLine;
        BYTE* dest = out->data + static_cast<size_t>(y) * out->bytesPerLine;
        switch (kind) {
        case PreviewKind::Colour:
            CurveRow(row, width, curve, dest);
            break;
        case PreviewKind::Gray:
            GrayRow(row, width, curve, dest);
            break;
        case PreviewKind::Dithered:
            GrayRow(row, width, curve, gray.data());
            // Rows are stored bottom-up; the dither's phase follows the picture's rows.
            DitherRow(gray.data(), width, static_cast<size_t>(height - 1 - y), dest);
            break;
        }
    }
    return true;
}

// A palette only where the display needs one.
HPALETTE PaletteFor(HWND dialog, BitmapHandle* bitmap)
{
    HDC dc = GetDC(dialog);
    if (!dc)
        return nullptr;
    HPALETTE palette = nullptr;
    if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)
        palette = L_CreatePaintPalette(dc, bitmap);
    ReleaseDC(dialog, dc);
    return palette;
}

} // namespace

extern "C" int WINAPI ShowPreview(HWND dialog, RECT* previewRect, PreviewImage* image,
                                  ScanSettings* settings, int mode)
{
    if (!image)
        return 0;
    ReleasePreview(image);

    int result = 0;
    if (settings) {
        const std::string path = WindowsPath("\\kmpre.bmp");
        LoadedBitmap loaded;
        if (!path.empty()
            && L_LoadFile(path.c_str(), &loaded.handle, 24, kOrderBgr, kLoadAllocate | kLoadStore,
                          nullptr, nullptr) == kImagingSuccess
            && BitmapPresent(&loaded.handle)) {
            if (Render(&loaded.handle, *settings, &image->bitmap)) {
                image->palette = PaletteFor(dialog, &image->bitmap);
                result = 1;
            } else {
                ReleasePreview(image);
            }
        }
    }

    if (mode == kShowPreviewRepaint && dialog && IsWindow(dialog))
        // Without a picture the pane's background must be painted again.
        InvalidateRect(dialog, previewRect, !BitmapPresent(&image->bitmap));
    return result;
}

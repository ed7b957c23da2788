/*
 * Builds the delivered image as a bottom-up DIB, either in movable global memory or as a BMP file,
 * from lines that a LineRenderer produces top-down. Both paths first call PlanDib for the palette,
 * stride, sizes and info header, and refuse anything beyond kMaxImageBytes. They then render in
 * blocks sized by BlockLines and let RenderBlock lay each block out bottom-up. After each block, a
 * refusal from the optional ScannerWork stops the work and discards the output.
 */
#include "dib.h"

#include <cstring>
#include <new>
#include <vector>

#include "progress.h"
#include "results.h"

namespace {

// Rows of a BMP file are written in blocks of about this size.
constexpr uint32_t kFileBlockBytes = 1u << 20;
// Work at a pace is looked at (progress, Esc) after every so many blocks of
// its lines at least.
constexpr uint32_t kPacedBlocks = 100;

// Lines of one block: at most `limit`, and a hundredth of the image when the
// work has a pace, so that its progress moves evenly.
uint32_t BlockLines(const ScannerWork* work, uint32_t lines, uint32_t limit)
{
    // A zero limit, as when one row is wider than kFileBlockBytes, still gives one line; a limit
    // above the image gives the whole image.
    uint32_t block = limit == 0 ? 1 : limit > lines ? lines : limit;
    if (work && work->Paced()) {
        // With a pace, a block is a hundredth of the lines and at least one: 1000 lines go in
        // blocks of 10, and 50 lines in blocks of 1.
        const uint32_t paced = lines / kPacedBlocks ? lines / kPacedBlocks : 1;
        block = paced < block ? paced : block;
    }
    return block;
}

LONG PelsPerMeter(WORD resolution)
{
    // Dots per inch to pixels per metre, rounded to nearest: 300 gives (3000000 + 127) / 254 =
    // 11811.
    return static_cast<LONG>((resolution * 10000L + 127) / 254);
}

void FillPalette(const ImageJob& job, DibLayout* layout)
{
    RGBQUAD* palette = layout->palette;
    switch (job.bits) {
    case 1:
        layout->paletteEntries = 2;
        palette[0] = RGBQUAD{0, 0, 0, 0};
        palette[1] = RGBQUAD{255, 255, 255, 0};
        break;
    case 4:
        layout->paletteEntries = 16;
        for (int i = 0; i < 16; ++i) {
            // Steps of 17 spread the 16 levels over the whole range, from 0 to 15 * 17 = 255.
            const BYTE level = static_cast<BYTE>(i * 17);
            palette[i] = RGBQUAD{level, level, level, 0};
        }
        break;
    case 8:
        layout->paletteEntries = 256;
        for (int i = 0; i < 256; ++i) {
            if (job.kind == OutputKind::Palette8) {
                palette[i] = CubeColour(i);
            } else {
                const BYTE level = static_cast<BYTE>(i);
                palette[i] = RGBQUAD{level, level, level, 0};
            }
        }
        break;
    default:
        layout->paletteEntries = 0;
        break;
    }
}

// Renders lines [first, first + count) into rows stored bottom-up from
// block: the last of the lines in the first row.
void RenderBlock(LineRenderer* renderer, const DibLayout& layout, uint32_t first, uint32_t count,
                 BYTE* block)
{
    const uint32_t packed = renderer->job.packedBytes;
    for (uint32_t k = 0; k < count; ++k) {
        // Line first + k goes count - 1 - k rows up from block, so the block's first line is its
        // top row. The line before it lies one stride higher and is passed as previous; the first
        // line of each block gets none.
        BYTE* row = block + static_cast<size_t>(count - 1 - k) * layout.stride;
        const BYTE* previous = k ? row + layout.stride : nullptr;
        RenderLine(renderer, first + k, row, previous);
        // Bytes past the packed pixels, up to the four-byte stride, are zeroed.
        std::memset(row + packed, 0, layout.stride - packed);
    }
}

struct FileGuard {
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~FileGuard()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

int WriteError()
{
    const DWORD error = GetLastError();
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? kResultNoDisk
                                                                        : kResultWriteError;
}

bool WriteAt(HANDLE file, uint64_t offset, const void* data, uint32_t size)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    DWORD written = 0;
    return SetFilePointerEx(file, position, nullptr, FILE_BEGIN)
           && WriteFile(file, data, size, &written, nullptr) && written == size;
}

} // namespace

RGBQUAD CubeColour(int index)
{
    // RGBQUAD lists blue, green, red: index bits 6-7 pick blue in four levels, bits 3-5 green and
    // bits 0-2 red in eight, each at the top of its band, so 0 gives (63, 31, 31) and 255 gives
    // white.
    return RGBQUAD{static_cast<BYTE>(64 * (index / 64) + 63),
                   static_cast<BYTE>(32 * ((index / 8) % 8) + 31),
                   static_cast<BYTE>(32 * (index % 8) + 31), 0};
}

int PlanDib(const ImageJob& job, DibLayout* layout)
{
    *layout = DibLayout{};
    // FillPalette must run first, since headerBytes below needs paletteEntries; the layout was
    // just cleared, so any header field not set here is 0.
    FillPalette(job, layout);
    // Rows are rounded up to whole 32-bit words: 10 pixels at 24 bits take (240 + 31) / 32 = 8
    // words, or 32 bytes, and at 1 bit, 4 bytes; 64-bit arithmetic keeps the sizes exact for the
    // limit test.
    const uint64_t stride = ((static_cast<uint64_t>(job.pixels) * job.bits + 31) / 32) * 4;
    const uint64_t imageBytes = stride * job.lines;
    const uint64_t headerBytes = sizeof(BITMAPINFOHEADER) + layout->paletteEntries * sizeof(RGBQUAD);
    // The test counts the file header too, so one limit serves both the file and the packed DIB,
    // which has no file header.
    if (imageBytes + headerBytes + sizeof(BITMAPFILEHEADER) > kMaxImageBytes)
        return kResultNoMemory;
    layout->stride = static_cast<uint32_t>(stride);
    layout->imageBytes = static_cast<uint32_t>(imageBytes);
    layout->headerBytes = static_cast<uint32_t>(headerBytes);
    BITMAPINFOHEADER& h = layout->header;
    h.biSize = sizeof h;
    h.biWidth = static_cast<LONG>(job.pixels);
    h.biHeight = static_cast<LONG>(job.lines);
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(job.bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = layout->imageBytes;
    h.biXPelsPerMeter = PelsPerMeter(job.resolution);
    h.biYPelsPerMeter = PelsPerMeter(job.resolution);
    h.biClrUsed = layout->paletteEntries;
    h.biClrImportant = 0;
    return kResultOk;
}

int CreateNativeDib(LineRenderer* renderer, HGLOBAL* dib, ScannerWork* work)
{
    DibLayout layout;
    if (PlanDib(renderer->job, &layout) != kResultOk)
        return kResultNoMemory;
    // The packed DIB is the info header, the palette and the rows, with no file header.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, layout.headerBytes + static_cast<SIZE_T>(layout.imageBytes));
    if (!memory)
        return kResultNoMemory;
    BYTE* base = static_cast<BYTE*>(GlobalLock(memory));
    if (!base) {
        GlobalFree(memory);
        return kResultNoMemory;
    }
    std::memcpy(base, &layout.header, sizeof layout.header);
    std::memcpy(base + sizeof layout.header, layout.palette, layout.paletteEntries * sizeof(RGBQUAD));
    // Lines top-down into the bottom-up rows, a block at a time.
    const uint32_t lines = renderer->job.lines;
    // Without a pace, the limit is the line count, so the whole image is one block.
    const uint32_t blockLines = BlockLines(work, lines, lines);
    BYTE* rows = base + layout.headerBytes;
    for (uint32_t first = 0; first < lines; first += blockLines) {
        const uint32_t count = lines - first < blockLines ? lines - first : blockLines;
        // A block of lines [first, first + count) lands lines - first - count rows above the
        // bottom: 250 lines in blocks of 100 land at rows 150, 50 and 0.
        RenderBlock(renderer, layout, first, count, rows + static_cast<size_t>(lines - first - count) * layout.stride);
        // A refusal frees the memory and leaves *dib unset.
        if (work && !work->Advance(first + count)) {
            GlobalUnlock(memory);
            GlobalFree(memory);
            return kResultStopped;
        }
    }
    GlobalUnlock(memory);
    *dib = memory;
    return kResultOk;
}

int WriteBmpFile(const char* name, LineRenderer* renderer, ScannerWork* work)
{
    if (!name || !name[0])
        return kResultWriteError;
    DibLayout layout;
    if (PlanDib(renderer->job, &layout) != kResultOk)
        return kResultNoMemory;
    const uint32_t lines = renderer->job.lines;
    // A block holds as many rows as fit in kFileBlockBytes: with a stride of 3000 bytes, 349
    // lines.
    const uint32_t blockLines = BlockLines(work, lines, kFileBlockBytes / layout.stride);
    std::vector<BYTE> block;
    try {
        // One block buffer is reused for every block; if it cannot be allocated, the call returns
        // before any file is made.
        block.resize(static_cast<size_t>(blockLines) * layout.stride);
    } catch (const std::bad_alloc&) {
        return kResultNoMemory;
    }

    FileGuard file;
    file.handle = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file.handle == INVALID_HANDLE_VALUE)
        return WriteError();
    // Only a file this call made, on a disk, is removed after a failure:
    // never a device, never someone else's file.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // CREATE_ALWAYS reports ERROR_ALREADY_EXISTS after overwriting a file, so the error is read
    // right after CreateFileA; an overwritten file that then fails is left as it was written.
    const bool removable = !existed && GetFileType(file.handle) == FILE_TYPE_DISK;
    auto fail = [&](int result) {
        // fail closes the handle and marks it closed, so FileGuard does not close it again.
        if (file.handle != INVALID_HANDLE_VALUE)
            CloseHandle(file.handle);
        file.handle = INVALID_HANDLE_VALUE;
        if (removable)
            DeleteFileA(name);
        return result;
    };

    BITMAPFILEHEADER fileHeader = {};
    const uint32_t dataOffset = sizeof fileHeader + layout.headerBytes;
    fileHeader.bfType = 0x4D42; // "BM"
    fileHeader.bfSize = dataOffset + layout.imageBytes;
    fileHeader.bfOffBits = dataOffset;
    if (!WriteAt(file.handle, 0, &fileHeader, sizeof fileHeader)
        || !WriteAt(file.handle, sizeof fileHeader, &layout.header, sizeof layout.header)
        || !WriteAt(file.handle, sizeof fileHeader + sizeof layout.header, layout.palette,
                    layout.paletteEntries * sizeof(RGBQUAD)))
        return fail(WriteError());
    // Lines are rendered top-down (diffusion needs that order); each block of
    // them is one run of rows in the bottom-up file.
    for (uint32_t first = 0; first < lines; first += blockLines) {
        const uint32_t count = lines - first < blockLines ? lines - first : blockLines;
        RenderBlock(renderer, layout, first, count, block.data());
        const uint64_t offset =
            dataOffset + static_cast<uint64_t>(lines - first - count) * layout.stride;
        if (!WriteAt(file.handle, offset, block.data(), count * layout.stride))
            return fail(WriteError());
        if (work && !work->Advance(first + count))
            return fail(kResultStopped);
    }
    // A failed close still removes a file this call made; the handle is reset first so fail does
    // not close it twice.
    if (!CloseHandle(file.handle)) {
        file.handle = INVALID_HANDLE_VALUE;
        return fail(WriteError());
    }
    file.handle = INVALID_HANDLE_VALUE;
    return kResultOk;
}

/*
 * Builds the shared fixtures for the virtual scanner tests: a bed of coloured 100-unit blocks,
 * jobs whose pixel counts follow from frame units and resolution, and the colour each output pixel
 * should have. It also loads the two driver libraries around every test and runs whole native or
 * strip-by-strip memory transfers through the driver table. Frame coordinates are in units where a
 * job at resolution R yields R/300 pixels per unit; MakeJob, Expected and BedAt all rely on that
 * same scale. SetUp must run before Native or Memory, since it fills the driver table and the
 * window Memory passes on.
 */
#include "vscanner_test.h"

#include <ostream>
#include <sstream>

// Each channel is cut to a byte, so large indices wrap modulo 256; column 1, row 2 gives (50, 140,
// 175).
Rgb BlockColour(int column, int row)
{
    return Rgb{static_cast<BYTE>(40 * column + 10), static_cast<BYTE>(60 * row + 20),
               static_cast<BYTE>(230 - 35 * column - 10 * row)};
}

Rgb BedAt(long long x, long long y)
{
    // Anything off the bed reads as white, so expectations for frames past the edge still have a
    // value.
    if (x < 0 || y < 0 || x >= kBedWidth || y >= kBedLength)
        return kWhite;
    // Integer division picks the block: x 250, y 130 falls in column 2, row 1.
    return BlockColour(static_cast<int>(x / 100), static_cast<int>(y / 100));
}

std::string TestBedBmp()
{
    // One bitmap pixel per block, with the same colours BedAt gives for each 100-unit block.
    return MakeBmp(kBedColumns, kBedRows, [](int x, int y) { return BlockColour(x, y); });
}

std::string PlainBmp(int width, int height, Rgb colour)
{
    return MakeBmp(width, height, [colour](int, int) { return colour; });
}

DWORD BytesPerLine(DWORD pixels, int bits)
{
    // Unpadded bytes per line, unlike a DIB's 4-byte stride: 501 pixels take 63 bytes at 1 bit and
    // 1503 at 24; any depth not listed counts as 3 bytes a pixel.
    switch (bits) {
    case 1:
        return (pixels + 7) / 8;
    case 4:
        return (pixels + 1) / 2;
    case 8:
        return pixels;
    default:
        return 3 * pixels;
    }
}

TestJob MakeJob(int x, int y, int cx, int cy, int resolution, int bits, int imageType)
{
    TestJob t = {};
    ScanSettings& s = t.settings;
    // Brightness, contrast, highlight and shadow are four bytes in a row.
    for (BYTE* tone : {&s.masterBrightness, &s.redBrightness, &s.greenBrightness, &s.blueBrightness}) {
        tone[0] = 100;
        tone[1] = 100;
        tone[2] = 255;
        tone[3] = 0;
    }
    // All tone fields are set so that every test starts from the same colour settings.
    s.masterGammaValue = s.redGammaValue = s.greenGammaValue = s.blueGammaValue = 100;
    s.x = static_cast<WORD>(x);
    s.y = static_cast<WORD>(y);
    s.cx = static_cast<WORD>(cx);
    s.cy = static_cast<WORD>(cy);
    s.resolution = static_cast<WORD>(resolution);
    s.bitsPerPixel = static_cast<BYTE>(bits);
    s.imageType = static_cast<BYTE>(imageType);
    s.scanMethod = 2;
    JobInfo& j = t.job;
    j.jobImageType = static_cast<BYTE>(imageType);
    // The product is taken in 64 bits and then truncated: cx 501 at 200 gives 334 pixels, and scan
    // and output sizes start out equal.
    j.outputPixels = j.scanPixels = static_cast<DWORD>(static_cast<long long>(cx) * resolution / 300);
    j.outputLines = j.scanLines = static_cast<DWORD>(static_cast<long long>(cy) * resolution / 300);
    j.outputBytesPerLine = j.scanBytesPerLine = BytesPerLine(j.outputPixels, bits);
    return t;
}

Rgb Expected(const TestJob& t, long long i, long long j)
{
    const ScanSettings& s = t.settings;
    // Pixel centres at the job's resolution from the frame's left and top.
    const long long x = s.x + (2 * i + 1) * 300 / (2LL * s.resolution);
    const long long y = s.y + (2 * j + 1) * 300 / (2LL * s.resolution);
    return BedAt(x, y);
}

void VirtualScannerTest::SetUp()
{
    // The base fixture runs first, then the desktop window becomes the owner that Memory passes to
    // the driver.
    SourceTest::SetUp();
    window = GetDesktopWindow();
    LoadDriver();
}

void VirtualScannerTest::TearDown()
{
    // A DIB a test kept in dibHandle is freed before the libraries that made it go away.
    if (dibHandle)
        GlobalFree(dibHandle);
    UnloadDriver();
    SourceTest::TearDown();
}

void VirtualScannerTest::LoadDriver()
{
    // Unloading first lets a test reload the driver without leaking the earlier handles.
    UnloadDriver();
    const std::string folder = ProgramFolder();
    d.deviceLibrary = LoadLibraryA((folder + "morlin.dll").c_str());
    d.transferLibrary = LoadLibraryA((folder + "tevran.dll").c_str());
    ASSERT_NE(nullptr, d.deviceLibrary);
    ASSERT_NE(nullptr, d.transferLibrary);
    ASSERT_EQ(0, ResolveDriverFunctions(&d)) << "every driver function is exported";
}

void VirtualScannerTest::UnloadDriver()
{
    if (d.transferLibrary)
        FreeLibrary(d.transferLibrary);
    if (d.deviceLibrary)
        FreeLibrary(d.deviceLibrary);
    // Resetting the table leaves null entries, so a later unload or reload frees nothing twice.
    d = DriverTable{};
}

void VirtualScannerTest::Config(const std::string& ini)
{
    // Overwrites the whole ini, so each call replaces, not adds to, the earlier configuration.
    files.Write("\\vscanner.ini", ini);
}

void VirtualScannerTest::UseTestBed(const std::string& more)
{
    const std::string bed = files.Write("\\vstestbed.bmp", TestBedBmp());
    // Flatbed and feeder share one bed file and size; text in more follows the [Bed] entries, so
    // keys without their own section header land in [Bed].
    Config("[Scanner]\r\nFlatbedWidth=" + std::to_string(kBedWidth) + "\r\nFlatbedLength="
           + std::to_string(kBedLength) + "\r\nFeederWidth=" + std::to_string(kBedWidth)
           + "\r\nFeederLength=" + std::to_string(kBedLength) + "\r\n[Bed]\r\nFlatbed=" + bed
           + "\r\nFeeder=" + bed + "\r\n" + more);
}

std::vector<std::string> VirtualScannerTest::LogLines()
{
    std::vector<std::string> lines;
    std::istringstream in(files.Read("\\vscanner.log"));
    std::string line;
    while (std::getline(in, line)) {
        // The log may use CRLF line ends; dropping the CR keeps lines comparable to plain strings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string VirtualScannerTest::LastLogLine()
{
    const auto lines = LogLines();
    return lines.empty() ? "(no log)" : lines.back();
}

int VirtualScannerTest::Native(TestJob& t, std::vector<BYTE>* dib)
{
    HGLOBAL handle = nullptr;
    // Native transfer (mode 0) with no window; on success this function takes the handle and frees
    // it after copying.
    const int result = d.createDIB(nullptr, &handle, "twscan", &t.settings, &t.job, &t.params, 0,
                                   nullptr, nullptr, nullptr);
    dib->clear();
    // The output stays empty unless the driver reports 700 and hands over a block.
    if (result == 700 && handle) {
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(handle));
        dib->assign(bytes, bytes + GlobalSize(handle));
        GlobalUnlock(handle);
        GlobalFree(handle);
    }
    return result;
}

std::vector<VirtualScannerTest::Strip> VirtualScannerTest::Memory(TestJob& t, DWORD rowsPerStrip,
                                                                  bool handle)
{
    std::vector<Strip> strips;
    const DWORD length = rowsPerStrip * t.job.outputBytesPerLine;
    // The call cap keeps a driver that never ends the image from looping forever; the strip that
    // ends the run is kept too.
    for (int call = 0; call < 100000; ++call) {
        Strip strip{};
        // The 0xCD fill shows which bytes the driver left unwritten in pointer mode.
        strip.data.assign(length, 0xCD);
        HGLOBAL memory = nullptr;
        strip.xfer.Memory.Length = length;
        if (handle) {
            // In handle mode the driver writes into a moveable block, which is copied back into
            // strip.data and freed after the call.
            memory = GlobalAlloc(GMEM_MOVEABLE, length);
            strip.xfer.Memory.Flags = TWMF_APPOWNS | TWMF_HANDLE;
            strip.xfer.Memory.TheMem = memory;
        } else {
            strip.xfer.Memory.Flags = TWMF_APPOWNS | TWMF_POINTER;
            strip.xfer.Memory.TheMem = strip.data.data();
        }
        strip.result = d.avMemXfer(window, &strip.xfer, &t.settings, &t.job, &t.params, 0, nullptr,
                                   nullptr, nullptr);
        if (memory) {
            const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(memory));
            strip.data.assign(bytes, bytes + length);
            GlobalUnlock(memory);
            GlobalFree(memory);
        }
        // Records transferActive after each strip, so tests can check when the driver considers
        // the transfer over.
        strip.activeAfter = t.job.transferActive;
        strips.push_back(strip);
        if (strip.result != 700)
            break;
    }
    return strips;
}

const BITMAPINFOHEADER& DibHeader(const std::vector<BYTE>& dib)
{
    return *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

const RGBQUAD* DibPalette(const std::vector<BYTE>& dib)
{
    return reinterpret_cast<const RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
}

const BYTE* DibRow(const std::vector<BYTE>& dib, long j)
{
    const BITMAPINFOHEADER& h = DibHeader(dib);
    // Rows are padded to 32 bits: 501 pixels at 24 bits take (12024 + 31) / 32 * 4 = 1504 bytes.
    const size_t stride = ((h.biWidth * h.biBitCount + 31) / 32) * 4;
    const BYTE* bits = dib.data() + h.biSize + h.biClrUsed * sizeof(RGBQUAD);
    // The DIB is bottom-up, so row j is stored biHeight - 1 - j rows in from the start of the
    // bits.
    return bits + (h.biHeight - 1 - j) * stride;
}

Rgb DibPixel24(const std::vector<BYTE>& dib, long i, long j)
{
    const BYTE* p = DibRow(dib, j) + 3 * i;
    // DIB pixels are stored blue, green, red; this puts them back into red, green, blue order.
    return Rgb{p[2], p[1], p[0]};
}

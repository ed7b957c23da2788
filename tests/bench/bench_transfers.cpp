// Speed of the virtual scanner's transfers: a letter-size colour page
// (8.5 x 11 in) at 300 and 600 dpi through the native, file and memory
// mechanisms, each against a plain memcpy of the same number of bytes timed
// in the same run; then the same page through the data source (km7d32.ds
// from this program's folder, driven through DS_Entry as an application
// drives it, binding the driver installed in the Windows directory), each
// next to the driver's own time; then MSG_PROCESSEVENT for a message that
// is not the dialog's against a bare IsDialogMessage. Not a test: it prints
// figures.
//
//   tools/wine-install.sh build/x86_64/bench-prefix build/x86_64/bin
//   tools/wine-run.sh build/x86_64/bench-prefix build/x86_64/bin/bench_transfers.exe
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchtiming.h"
#include "driverapi.h"

namespace {

constexpr int kRuns = 5;
// Runs of each image through the source and, in turn, through the driver
// alone: more than kRuns, the ratio of two best times is what is read.
constexpr int kPairedRuns = 15;
constexpr DWORD kStripBytes = 1u << 20; // what applications commonly ask for

AvMemXferProc avMemXfer;
CreateDIBProc createDIB;

struct Page {
    ScanSettings settings;
    JobInfo job;
    ScanParameters params;
    size_t dibBytes; // rows of the bitmap, padded
};

Page LetterPage(int resolution)
{
    Page page = {};
    ScanSettings& s = page.settings;
    s.masterBrightness = s.redBrightness = s.greenBrightness = s.blueBrightness = 100;
    s.masterContrast = s.redContrast = s.greenContrast = s.blueContrast = 100;
    s.masterHighlight = s.redHighlight = s.greenHighlight = s.blueHighlight = 255;
    s.masterGammaValue = s.redGammaValue = s.greenGammaValue = s.blueGammaValue = 100;
    s.cx = 2550;
    s.cy = 3300;
    s.resolution = static_cast<WORD>(resolution);
    s.bitsPerPixel = 24;
    s.imageType = 4;
    s.scanMethod = 2;
    JobInfo& j = page.job;
    j.jobImageType = 4;
    j.outputPixels = j.scanPixels = 2550 * resolution / 300;
    j.outputLines = j.scanLines = 3300 * resolution / 300;
    j.outputBytesPerLine = j.scanBytesPerLine = 3 * j.outputPixels;
    page.dibBytes = static_cast<size_t>((j.outputBytesPerLine + 3) & ~3u) * j.outputLines;
    return page;
}

// A colour page of the given size in pixels, at the resolution, with the
// tone the source asks for when no settings file exists (gamma 1.4): the
// job the source hands the driver.
Page SizedPage(int resolution, DWORD pixels, DWORD lines)
{
    Page page = LetterPage(resolution);
    ScanSettings& s = page.settings;
    s.masterGammaValue = s.redGammaValue = s.greenGammaValue = s.blueGammaValue = 140;
    page.settings.cx = static_cast<WORD>(pixels * 300 / resolution);
    page.settings.cy = static_cast<WORD>(lines * 300 / resolution);
    JobInfo& j = page.job;
    j.outputPixels = j.scanPixels = pixels;
    j.outputLines = j.scanLines = lines;
    j.outputBytesPerLine = j.scanBytesPerLine = 3 * pixels;
    page.dibBytes = static_cast<size_t>((j.outputBytesPerLine + 3) & ~3u) * j.outputLines;
    return page;
}

// The best of kRuns, in milliseconds.
template <typename Run> double Best(Run run)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        const double start = Now();
        if (!run())
            return -1;
        best = std::min(best, (Now() - start) * 1000);
    }
    return best;
}

bool Native(Page& page)
{
    HGLOBAL dib = nullptr;
    const int result = createDIB(nullptr, &dib, "bench", &page.settings, &page.job, &page.params, 0,
                                 nullptr, nullptr, nullptr);
    if (dib)
        GlobalFree(dib);
    return result == 700;
}

bool File(Page& page, const std::string& path)
{
    HGLOBAL dib = nullptr;
    const int result = createDIB(nullptr, &dib, path.c_str(), &page.settings, &page.job,
                                 &page.params, 1, nullptr, nullptr, nullptr);
    return result == 700;
}

bool Memory(Page& page, std::vector<BYTE>& buffer, DWORD stripBytes)
{
    TW_IMAGEMEMXFER xfer = {};
    const DWORD rows = std::max<DWORD>(1, stripBytes / page.job.outputBytesPerLine);
    buffer.resize(static_cast<size_t>(rows) * page.job.outputBytesPerLine);
    for (;;) {
        xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()),
                       buffer.data()};
        const int result = avMemXfer(nullptr, &xfer, &page.settings, &page.job, &page.params, 0,
                                     nullptr, nullptr, nullptr);
        if (result == 6)
            return true;
        if (result != 700)
            return false;
    }
}

// The data source as an application drives it: DS_Entry of the built
// km7d32.ds, opened once; each image is one enable without the dialog (the
// source announces it inside the enable), DAT_IMAGEINFO, the transfer and
// MSG_ENDXFER, then a disable. Only the image's triplets are timed: the
// enable starts the companion program and tests the scanner, which belongs
// to the session, not to the transfer.
typedef TW_UINT16(WINAPI* DsEntryProc)(pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF);

// Enable and disable start the companion program; its start-up would run
// alongside the timed transfers, so each timing waits until it has ended.
void WaitForCompanion()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, "vostel32.exe") != 0)
            continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (process) {
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

struct Source {
    DsEntryProc entry = nullptr;
    TW_IDENTITY app{};
    TW_IDENTITY identity{};
    std::string filePath;
    double ownMs = 1e30; // best DAT_IMAGEINFO + MSG_ENDXFER of the images so far

    TW_UINT16 Call(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
    {
        return entry(&app, group, dat, msg, data);
    }
    bool SetOne(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 item)
    {
        TW_CAPABILITY capability{cap, TWON_ONEVALUE, GlobalAlloc(GHND, sizeof(TW_ONEVALUE))};
        if (!capability.hContainer)
            return false;
        auto* one = static_cast<pTW_ONEVALUE>(GlobalLock(capability.hContainer));
        one->ItemType = type;
        one->Item = item;
        GlobalUnlock(capability.hContainer);
        const TW_UINT16 rc = Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
        GlobalFree(capability.hContainer);
        return rc == TWRC_SUCCESS || rc == TWRC_CHECKSTATUS;
    }
    bool Enable(bool showUI)
    {
        TW_USERINTERFACE ui{static_cast<TW_BOOL>(showUI), FALSE, nullptr};
        return Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_SUCCESS;
    }
    void Disable()
    {
        TW_USERINTERFACE ui{FALSE, FALSE, nullptr};
        Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    }
    // The letter page in colour at the resolution, delivered by mechanism.
    bool Prepare(int resolution, TW_UINT16 mechanism)
    {
        const TW_UINT32 dpi = static_cast<TW_UINT32>(resolution); // TW_FIX32 with no fraction
        TW_IMAGELAYOUT layout{};
        layout.Frame = {{0, 0}, {0, 0}, {8, 0x8000}, {11, 0}};
        layout.DocumentNumber = layout.PageNumber = layout.FrameNumber = 1;
        return SetOne(ICAP_XFERMECH, TWTY_UINT16, mechanism) && SetOne(ICAP_PIXELTYPE, TWTY_UINT16, TWPT_RGB) &&
               SetOne(ICAP_UNITS, TWTY_UINT16, TWUN_INCHES) && SetOne(ICAP_XRESOLUTION, TWTY_FIX32, dpi) &&
               SetOne(ICAP_YRESOLUTION, TWTY_FIX32, dpi) &&
               Call(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout) != TWRC_FAILURE;
    }
    bool Native()
    {
        TW_HANDLE bitmap = nullptr;
        const bool done = Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &bitmap) == TWRC_XFERDONE && bitmap;
        if (bitmap)
            GlobalFree(bitmap);
        return done;
    }
    bool File()
    {
        TW_SETUPFILEXFER setup{};
        lstrcpynA(setup.FileName, filePath.c_str(), sizeof setup.FileName);
        setup.Format = TWFF_BMP;
        return Call(DG_CONTROL, DAT_SETUPFILEXFER, MSG_SET, &setup) == TWRC_SUCCESS &&
               Call(DG_IMAGE, DAT_IMAGEFILEXFER, MSG_GET, nullptr) == TWRC_XFERDONE;
    }
    bool Memory(std::vector<BYTE>& buffer)
    {
        TW_SETUPMEMXFER setup{};
        if (Call(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS)
            return false;
        buffer.resize(std::max<DWORD>(setup.MinBufSize, std::min<DWORD>(kStripBytes, setup.MaxBufSize)));
        for (;;) {
            TW_IMAGEMEMXFER xfer{};
            xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
            const TW_UINT16 rc = Call(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
            if (rc == TWRC_XFERDONE)
                return true;
            if (rc != TWRC_SUCCESS)
                return false;
        }
    }
    // One image, timed from DAT_IMAGEINFO to MSG_ENDXFER; -1 when it failed.
    template <typename Transfer> double Image(TW_IMAGEINFO& info, Transfer transfer)
    {
        if (!Enable(false))
            return -1;
        WaitForCompanion();
        const double start = Now();
        TW_PENDINGXFERS pending{};
        bool done = Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) == TWRC_SUCCESS;
        const double described = Now();
        done = done && transfer();
        const double transferred = Now();
        done = done && Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending) == TWRC_SUCCESS;
        const double end = Now();
        Disable();
        WaitForCompanion();
        // The triplets around the transfer are the source's alone.
        ownMs = std::min(ownMs, ((described - start) + (end - transferred)) * 1000);
        return done ? (end - start) * 1000 : -1;
    }
    template <typename Transfer> double BestImage(TW_IMAGEINFO& info, Transfer transfer)
    {
        double best = 1e30;
        for (int i = 0; i < kRuns; ++i) {
            const double ms = Image(info, transfer);
            if (ms < 0)
                return -1;
            best = std::min(best, ms);
        }
        return best;
    }
};

bool OpenSource(Source& source, const std::string& folder)
{
    // An application has a source manager loaded, through which the source
    // announces each image inside the enable: the tests' stand-in for the
    // Working Group's, which takes every call and does nothing.
    if (!LoadLibraryA((folder + "TWAINDSM.dll").c_str()))
        return false;
    HMODULE library = LoadLibraryA((folder + "km7d32.ds").c_str());
    if (!library)
        return false;
    source.entry = reinterpret_cast<DsEntryProc>(reinterpret_cast<void*>(GetProcAddress(library, "DS_Entry")));
    lstrcpyA(source.app.ProductName, "bench_transfers");
    return source.entry &&
           source.Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source.identity) == TWRC_SUCCESS;
}

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM found)
{
    char name[16];
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) && lstrcmpA(name, "#32770") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// MSG_PROCESSEVENT with the dialog up, for a message to another window (what
// nearly every message of an application's loop is), against IsDialogMessage
// on the same dialog: the source's own cost per message.
void ReportProcessEvent(Source& source)
{
    std::printf("\nMSG_PROCESSEVENT, a message that is not the dialog's, best of %d runs of 1000000\n", kRuns);
    if (!source.Enable(true)) {
        std::printf("  no dialog: the source could not be enabled with its user interface (plug-in installed?)\n");
        return;
    }
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindVisibleDialog, reinterpret_cast<LPARAM>(&dialog));
    HWND other = CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    MSG message{other, WM_USER + 7, 0, 0, 0, {0, 0}};
    constexpr int kMessages = 1000000;
    TW_EVENT event{&message, MSG_NULL};
    int answered = 0;
    const double processEvent = Best([&] {
        for (int i = 0; i < kMessages; ++i)
            answered += source.Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) == TWRC_DSEVENT;
        return answered == 0;
    });
    const double bare = Best([&] {
        for (int i = 0; i < kMessages; ++i)
            answered += IsDialogMessageA(dialog, &message);
        return answered == 0;
    });
    source.Disable();
    DestroyWindow(other);
    if (!dialog || processEvent < 0 || bare < 0) {
        std::printf("  failed (dialog %p)\n", static_cast<void*>(dialog));
        return;
    }
    std::printf("  %-34s %8.1f ns a message\n", "IsDialogMessage", bare * 1e6 / kMessages);
    std::printf("  %-34s %8.1f ns a message   %5.2f x IsDialogMessage\n", "MSG_PROCESSEVENT",
                processEvent * 1e6 / kMessages, processEvent / bare);
}

void Report(const char* name, double ms, double copyMs)
{
    if (ms < 0)
        std::printf("  %-34s failed\n", name);
    else
        std::printf("  %-34s %8.1f ms   %5.2f x memcpy\n", name, ms, ms / copyMs);
}

// The best time through the source against the driver's best, and the
// median of the pairs' ratios (steadier when the machine's load changes).
void ReportSource(const char* name, double ms, double driverMs, double medianRatio)
{
    if (ms < 0)
        std::printf("    %-32s failed\n", name);
    else
        std::printf("    %-32s %8.1f ms   %5.3f x the driver alone (%.1f ms); median of pairs %5.3f\n", name, ms,
                    ms / driverMs, driverMs, medianRatio);
}

} // namespace

int main()
{
    char program[MAX_PATH];
    std::string folder(program, GetModuleFileNameA(nullptr, program, MAX_PATH));
    folder.erase(folder.find_last_of("\\/") + 1);
    HMODULE device = LoadLibraryA((folder + "morlin.dll").c_str());
    HMODULE transfer = LoadLibraryA((folder + "tevran.dll").c_str());
    if (!device || !transfer) {
        std::fprintf(stderr, "cannot load morlin.dll and tevran.dll from %s\n", folder.c_str());
        return 1;
    }
    avMemXfer = reinterpret_cast<AvMemXferProc>(
        reinterpret_cast<void*>(GetProcAddress(transfer, "AvMemXfer")));
    createDIB = reinterpret_cast<CreateDIBProc>(
        reinterpret_cast<void*>(GetProcAddress(transfer, "CreateDIB")));
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string filePath = std::string(temp) + "bench_transfers.bmp";

    Source ds;
    ds.filePath = std::string(temp) + "bench_source.bmp";
    const bool sourceOpen = OpenSource(ds, folder);

    std::printf("Letter-size colour page, 24 bits, best of %d runs\n", kRuns);
    for (int resolution : {300, 600}) {
        Page page = LetterPage(resolution);
        const double bedStart = Now();
        if (!Native(page)) {
            std::fprintf(stderr, "the first transfer failed (see vscanner.ini)\n");
            return 1;
        }
        const double firstMs = (Now() - bedStart) * 1000;

        // memcpy of the bitmap's bytes: into fresh global memory, as the native
        // transfer must, and into memory already touched.
        std::vector<BYTE> source(page.dibBytes, 0x5A), warm(page.dibBytes, 0);
        const double copyFresh = Best([&] {
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, page.dibBytes);
            if (!memory)
                return false;
            std::memcpy(GlobalLock(memory), source.data(), page.dibBytes);
            GlobalUnlock(memory);
            GlobalFree(memory);
            return true;
        });
        const double copyWarm = Best([&] {
            std::memcpy(warm.data(), source.data(), page.dibBytes);
            return warm[page.dibBytes / 2] == 0x5A;
        });
        std::vector<BYTE> strip;
        const double native = Best([&] { return Native(page); });
        const double file = Best([&] { return File(page, filePath); });
        const double memory = Best([&] { return Memory(page, strip, kStripBytes); });
        const double whole = Best([&] {
            return Memory(page, strip, page.job.outputBytesPerLine * page.job.outputLines);
        });
        DeleteFileA(filePath.c_str());

        std::printf("\n%d dpi: %lu x %lu pixels, %.1f MiB (first transfer, bed included: %.1f ms)\n",
                    resolution, page.job.outputPixels, page.job.outputLines,
                    page.dibBytes / 1048576.0, firstMs);
        std::printf("  %-34s %8.1f ms\n", "memcpy into fresh global memory", copyFresh);
        std::printf("  %-34s %8.1f ms\n", "memcpy into touched memory", copyWarm);
        Report("native (CreateDIB, mechanism 0)", native, copyFresh);
        Report("file (CreateDIB, mechanism 1)", file, copyFresh);
        Report("memory (AvMemXfer, ~1 MiB strips)", memory, copyWarm);
        Report("memory (one strip for the image)", whole, copyWarm);

        if (!sourceOpen) {
            std::printf("  through the data source: not run (km7d32.ds here, the driver installed in the "
                        "Windows directory: see tools/wine-install.sh)\n");
            continue;
        }
        // Through DS_Entry: DAT_IMAGEINFO, the transfer, MSG_ENDXFER. The
        // driver alone is timed again in turn with the source, on the image
        // the source derived (its width is aligned), so that both see the
        // same load of the machine.
        TW_IMAGEINFO info{};
        if (!ds.Prepare(resolution, TWSX_NATIVE) || ds.Image(info, [&] { return ds.Native(); }) < 0) {
            std::printf("  through DS_Entry: the first image failed\n");
            continue;
        }
        Page same = SizedPage(resolution, info.ImageWidth, info.ImageLength);
        std::vector<BYTE> appBuffer;
        struct Mechanism {
            const char* name;
            TW_UINT16 mechanism;
        };
        constexpr Mechanism kMechanisms[] = {
            {"native", TWSX_NATIVE}, {"memory (1 MiB strips)", TWSX_MEMORY}, {"file", TWSX_FILE}};
        std::printf("  through DS_Entry (%ld x %ld pixels), in turn with the driver alone on that image, "
                    "best of %d each:\n",
                    static_cast<long>(info.ImageWidth), static_cast<long>(info.ImageLength), kPairedRuns);
        ds.ownMs = 1e30;
        for (const Mechanism& m : kMechanisms) {
            if (!ds.Prepare(resolution, m.mechanism)) {
                std::printf("    %-32s cannot be negotiated\n", m.name);
                continue;
            }
            double direct = 1e30, through = 1e30;
            std::vector<double> ratios; // of each pair, run one after the other
            for (int i = 0; i < kPairedRuns && through >= 0; ++i) {
                const double start = Now();
                const bool done = m.mechanism == TWSX_NATIVE   ? Native(same)
                                  : m.mechanism == TWSX_MEMORY ? Memory(same, strip, kStripBytes)
                                                               : File(same, filePath);
                const double alone = done ? (Now() - start) * 1000 : 1e30;
                direct = std::min(direct, alone);
                const double ms = ds.Image(info, [&] {
                    return m.mechanism == TWSX_NATIVE   ? ds.Native()
                           : m.mechanism == TWSX_MEMORY ? ds.Memory(appBuffer)
                                                        : ds.File();
                });
                through = ms < 0 ? -1 : std::min(through, ms);
                ratios.push_back(ms / alone);
            }
            ReportSource(m.name, through, direct, Median(ratios));
        }
        std::printf("    %-32s %8.3f ms\n", "DAT_IMAGEINFO + MSG_ENDXFER", ds.ownMs);
        DeleteFileA(ds.filePath.c_str());
        DeleteFileA(filePath.c_str());
    }
    if (sourceOpen) {
        ReportProcessEvent(ds);
        ds.Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &ds.identity);
    }
    FreeLibrary(transfer);
    FreeLibrary(device);
    return 0;
}

/*
 * Handles the DAT_USERINTERFACE triplets. MSG_ENABLEDS shows a logo dialog and registers the
 * application in the application table. It then binds and tests the driver, refreshes the ability
 * records and allocates the work buffers. Finally it either loads a UI plug-in DLL named in the
 * model file with the logo window as its parent, or, without a UI, announces that a transfer is
 * ready. MSG_DISABLEDS reverses this through TearDownUserInterface and returns the source to the
 * open state. The globals sourceState, uiInUse, logoWindow, uiDialog, uiLibrary and the work
 * buffers carry the session between the two messages.
 */
#include "userinterface.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "architecture.h"
#include "calibration.h"
#include "driver.h"
#include "entry.h"
#include "errors.h"
#include "imaging.h"
#include "notify.h"
#include "printqueue.h"
#include "profile.h"
#include "services.h"
#include "state.h"

namespace {

typedef HWND(__cdecl* CreateDialogFunction)(HWND parent);

// Maximum length for the UI names, file names and function names read from the model file.
constexpr int kUITextMax = 29;
// The index slots RegisterApplication searches are keyed by these decimal numbers.
constexpr int kApplicationSlots = 99; // "0" to "98"; "99" is never used

const char kEnableFailure[] = "General failure in response to MSG_ENABLEDS.  ";
// Enable is where the scanner is connected: its failures name the open.
const char kConnectFailure[] = "General failure in response to MSG_OPENDS.  ";

void WriteTrayErrorCode(const char* code)
{
    // The tray file's error code is written only for Pagerol: "0" once the driver is bound, "-2"
    // when an enable fails.
    WriteText(WindowsPath(kTrayFileName), kSectionTwain, "Error Code", code);
}

// The logo: the imaging library is loaded while the logo window lives; a
// missing library or logo file leaves the window plain.
struct Logo {
    HMODULE fileLibrary;
    HMODULE kernelLibrary;
    // All four entry points must resolve or LoadLogo reports failure; the libraries then stay
    // loaded until ReleaseLogo runs.
    LoadFileProc loadFile;
    FreeBitmapProc freeBitmap;
    PaintDCProc paintDC;
    CreatePaintPaletteProc createPaintPalette;
    // Filled by loadFile and released through freeBitmap.
    BitmapHandle bitmap;
    // Created at the first paint and deleted in ReleaseLogo.
    HPALETTE palette;
};
// One logo is kept at a time, shared by every logo window this file creates.
Logo logo;

void ReleaseLogo()
{
    if (logo.freeBitmap)
        logo.freeBitmap(&logo.bitmap);
    if (logo.palette)
        DeleteObject(logo.palette);
    if (logo.fileLibrary)
        FreeLibrary(logo.fileLibrary);
    if (logo.kernelLibrary)
        FreeLibrary(logo.kernelLibrary);
    // Zeroing prevents a later ReleaseLogo from freeing the same handles a second time.
    logo = Logo{};
}

bool LoadLogo()
{
    // A previous load is released first, so reopening the window does not leak libraries or
    // bitmaps.
    ReleaseLogo();
    logo.fileLibrary = LoadLibraryA("LTFIL60N.dll");
    logo.kernelLibrary = LoadLibraryA("LTKRN60N.dll");
    if (!logo.fileLibrary || !logo.kernelLibrary)
        return false;
    logo.loadFile = reinterpret_cast<LoadFileProc>(GetProcAddress(logo.fileLibrary, "L_LoadFile"));
    logo.freeBitmap = reinterpret_cast<FreeBitmapProc>(GetProcAddress(logo.kernelLibrary, "L_FreeBitmap"));
    logo.paintDC = reinterpret_cast<PaintDCProc>(GetProcAddress(logo.kernelLibrary, "L_PaintDC"));
    logo.createPaintPalette =
        reinterpret_cast<CreatePaintPaletteProc>(GetProcAddress(logo.kernelLibrary, "L_CreatePaintPalette"));
    if (!logo.loadFile || !logo.freeBitmap || !logo.paintDC || !logo.createPaintPalette)
        return false;
    const std::string path = WindowsPath("\\kmlogo.km");
    // The window is resized to the logo only when this returns kImagingSuccess.
    return logo.loadFile(path.c_str(), &logo.bitmap, 0, kOrderBgr, kLoadAllocate | kLoadStore, nullptr,
                         nullptr) == kImagingSuccess;
}

// The client area becomes the logo's size, the window centred on the screen.
void FitWindowToLogo(HWND window)
{
    RECT frame{0, 0, logo.bitmap.width, logo.bitmap.height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // With a 1024-pixel screen and a 400-pixel frame, left is (1024 - 400) / 2 = 312; top is also
    // raised by one caption height.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2 - GetSystemMetrics(SM_CYCAPTION);
    MoveWindow(window, left, top, width + 1, height + 1, FALSE);
}

void PaintLogo(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // The palette is created once per loaded logo, using the device context of the first paint.
    if (!logo.palette && logo.createPaintPalette)
        logo.palette = logo.createPaintPalette(dc, &logo.bitmap);
    if (BitmapPresent(&logo.bitmap) && logo.paintDC) {
        // The previous palette is selected back after painting, so the device context is left as
        // it was found.
        HPALETTE previous = logo.palette ? SelectPalette(dc, logo.palette, FALSE) : nullptr;
        if (logo.palette)
            RealizePalette(dc);
        RECT whole{0, 0, logo.bitmap.width, logo.bitmap.height};
        logo.paintDC(dc, &logo.bitmap, nullptr, nullptr, &whole, &paint.rcPaint, SRCCOPY);
        if (previous)
            SelectPalette(dc, previous, FALSE);
    }
    EndPaint(window, &paint);
}

INT_PTR CALLBACK LogoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        if (LoadLogo())
            FitWindowToLogo(window);
        return TRUE;
    case WM_PAINT:
        PaintLogo(window);
        return TRUE;
    case WM_COMMAND:
        // Reload commands reload the plug-in with the logo window as its parent; if that fails,
        // the source manager is asked to close the source.
        if (LOWORD(wParam) >= kFirstReloadCommand && LOWORD(wParam) <= kLastReloadCommand) {
            if (!LoadUIPlugin(window))
                NotifyCloseDSReq();
            ShowWindow(window, SW_HIDE);
            return TRUE;
        }
        break;
    case WM_TIMER:
        if (wParam == kUIChangeTimer) {
            // The timer is turned into command kFirstReloadCommand + 1 and killed, so each request
            // causes one reload.
            SendMessageA(window, WM_COMMAND, kFirstReloadCommand + 1, 0);
            KillTimer(window, kUIChangeTimer);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        ReleaseLogo();
        return TRUE;
    }
    // The plug-in asks for another user interface through win.ini.
    if (ReadInt(kWinIni, kSectionScanner, "UI change", 0) != 0) {
        WriteText(kWinIni, kSectionScanner, "UI change", "0");
        SetTimer(window, kUIChangeTimer, 100, nullptr);
    }
    return FALSE;
}

void CreateLogoWindow()
{
    // The dialog template depends on whether the logo file exists.
    const char* templateName = FileExists(WindowsPath("\\kmlogo.km")) ? "ShowLogo" : "NoShowLogo";
    // A modeless dialog owned by the application's window; on failure logoWindow stays null and
    // later steps skip it.
    logoWindow = CreateDialogParamA(moduleInstance, templateName, appWindow, LogoWindowProc, 0);
    if (logoWindow) {
        ShowWindow(logoWindow, SW_SHOW);
        UpdateWindow(logoWindow);
    }
}

void DestroyLogoWindow()
{
    if (logoWindow)
        DestroyWindow(logoWindow);
    logoWindow = nullptr;
}

void FreeWorkBuffers()
{
    for (int i = 0; i < kWorkBufferCount; ++i) {
        if (workBufferHandles[i]) {
            GlobalUnlock(workBufferHandles[i]);
            GlobalFree(workBufferHandles[i]);
        }
        workBufferHandles[i] = nullptr;
        workBuffers[i] = nullptr;
    }
}

bool AllocateWorkBuffers()
{
    // Buffers left by an enable that failed at the plug-in are replaced.
    FreeWorkBuffers();
    for (int i = 0; i < kWorkBufferCount; ++i) {
        // Moveable, zeroed blocks are kept locked for their whole life; if one allocation or lock
        // fails, all buffers are freed.
        workBufferHandles[i] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kWorkBufferSize);
        workBuffers[i] = workBufferHandles[i] ? GlobalLock(workBufferHandles[i]) : nullptr;
        if (!workBuffers[i]) {
            FreeWorkBuffers();
            return false;
        }
    }
    return true;
}

void ReleaseUIPlugin()
{
    // The plug-in may already have destroyed its dialog, so IsWindow is checked before
    // DestroyWindow.
    if (uiDialog && IsWindow(uiDialog))
        DestroyWindow(uiDialog);
    uiDialog = nullptr;
    if (uiLibrary)
        FreeLibrary(uiLibrary);
    uiLibrary = nullptr;
}

// After the logo window appeared, a failed enable takes it down again.
TW_UINT16 FailEnable()
{
    DestroyLogoWindow();
    if (IsApp("Pagerol"))
        WriteTrayErrorCode("-2");
    return TWRC_FAILURE;
}

void ChooseScanMethod()
{
    // Type 64 is a feeder, 128 a flatbed, 160 both. A feeder uses method 1 when paper is loaded
    // and 2 otherwise; a flatbed always uses 2. Any other type keeps its current method.
    switch (scannerAbility.scannerType) {
    case 64:
    case 160:
        settings.scanMethod = PaperInFeeder() ? 1 : 2;
        break;
    case 128:
        settings.scanMethod = 2;
        break;
    }
}

TW_UINT16 EnableSource(const TW_USERINTERFACE& ui)
{
    // Enabling is accepted only from the open state; the companion is still started on this
    // failure.
    if (sourceState != kStateOpen) {
        FailTriplet(TWCC_SEQERROR, kEnableFailure);
        StartCompanion("twain_in");
        return TWRC_FAILURE;
    }
    // This check runs before the logo window exists, so nothing has to be taken down.
    if (!PrintQueueIdle()) {
        ShowPrintJobsMessage();
        return TWRC_FAILURE;
    }
    appWindow = static_cast<HWND>(ui.hParent);
    CreateLogoWindow();
    // WordScan never gets the plug-in UI, even when the application asks for it.
    uiInUse = ui.ShowUI && !IsApp("WordScan");

    // Registration fails only when all 99 index slots are taken.
    if (!RegisterApplication(AppName()))
        return FailEnable();
    const std::string table = WindowsPath(kAppTableFileName);
    // Read after registration, so a newly registered application reads the "0" just written.
    lineArtInvert = ReadInt(table, kSectionLineArt, AppName(), 0);
    grayInvert = ReadInt(table, kSectionGray, AppName(), 0);

    if (!BindDriver()) {
        // The logo is removed before the error box appears; FailEnable's return value is ignored
        // here.
        FailEnable();
        DS_Error(appWindow, kConnectFailure, kResultNotBound);
        UnbindDriver();
        return TWRC_FAILURE;
    }
    // A non-numeric Interface value turns into interface 0 through atoi.
    const int interfaceNumber =
        std::atoi(ReadText(settingsPath, kSectionScanner, "Interface", "0", 9).c_str());
    if (IsApp("Pagerol"))
        WriteTrayErrorCode("0");
    if (TestScanner(appWindow, interfaceNumber) == 0) {
        FailEnable();
        DS_Error(appWindow, kConnectFailure, kResultNoAnswer);
        StartCompanion("twain_false");
        UnbindDriver();
        return TWRC_FAILURE;
    }
    // Abilities are refreshed into the global before calibration, the lamp and scan-method choices
    // use them.
    GetAbilityForUIEx(&scannerAbility);
    if (ReadInt(settingsPath, kSectionScanner, "DoCalibration", 0) != 0) {
        // One-shot calibration: the flag is written back to "0" after the run.
        DoCalibration(0, 1, 8);
        WriteText(settingsPath, kSectionScanner, "DoCalibration", "0");
    }
    if (ReadInt(ModelFilePath(), kSectionDS, "LAMPON", 0) != 0 && driver.trunOnLamp)
        driver.trunOnLamp();
    if (!AllocateWorkBuffers()) {
        FailEnable();
        DS_Error(appWindow, kConnectFailure, TWCC_LOWMEMORY);
        UnbindDriver();
        return TWRC_FAILURE;
    }

    TW_UINT16 result;
    if (uiInUse) {
        bool loaded = false;
        // The plug-in's parent is the logo window, which is hidden but kept alive while the
        // plug-in dialog is up.
        if (logoWindow) {
            loaded = LoadUIPlugin(logoWindow);
            if (uiDialog)
                BringWindowToTop(uiDialog);
            ShowWindow(logoWindow, SW_HIDE);
        }
        // Enabled only when the logo window exists, the plug-in loaded and its dialog was created.
        if (logoWindow && uiDialog && loaded) {
            sourceState = kStateEnabled;
            result = TWRC_SUCCESS;
        } else {
            DS_Error(appWindow, kEnableFailure, 3);
            result = TWRC_FAILURE;
        }
    } else {
        // The state must be enabled before the transfer is announced, because the application may
        // ask for it at once.
        sourceState = kStateEnabled;
        DestroyLogoWindow();
        ChooseScanMethod();
        if (NotifyXferReady() != 0) {
            conditionCode = TWCC_SUCCESS;
            result = TWRC_SUCCESS;
        } else {
            // No source manager could be reached, so the transfer was never
            // announced: the application would wait for it for ever.
            sourceState = kStateOpen;
            FreeWorkBuffers();
            conditionCode = TWCC_BUMMER;
            DS_Error(appWindow, kEnableFailure, 3);
            result = TWRC_FAILURE;
        }
    }
    // The companion is started with "twain_in" on both the success and the failure paths that
    // reach this point.
    StartCompanion("twain_in");
    return result;
}

TW_UINT16 DisableSource(const TW_USERINTERFACE& ui)
{
    // Accepted from the enabled state up to and including transferring.
    if (sourceState < kStateEnabled || sourceState > kStateTransferring)
        return FailTriplet(TWCC_SEQERROR, "General failure in response to MSG_DISABLEDS.  ");
    // Without a visible UI, only the logo window can still be showing, so it is hidden before
    // teardown.
    if ((!ui.ShowUI || !uiInUse) && logoWindow)
        ShowWindow(logoWindow, SW_HIDE);
    TearDownUserInterface();
    sourceState = kStateOpen;
    StartCompanion("twain_out");
    return TWRC_SUCCESS;
}

} // namespace

TW_UINT16 UserInterfaceHandler(TripletCall* call)
{
    // The triplet's data is read as a TW_USERINTERFACE for every message, including unknown ones.
    const auto& ui = *static_cast<const TW_USERINTERFACE*>(call->data);
    switch (call->msg) {
    case MSG_ENABLEDS:
        return EnableSource(ui);
    case MSG_DISABLEDS:
        return DisableSource(ui);
    default:
        return FailTriplet(TWCC_BADPROTOCOL, "General failure in response to DAT_USERINTERFACE.  ");
    }
}

bool RegisterApplication(const char* productName)
{
    const std::string table = WindowsPath(kAppTableFileName);
    // An application already has a LineArt entry; the default of -1 marks one that is missing.
    if (ReadInt(table, kSectionLineArt, productName, -1) != -1)
        return true;
    // The first free index slot takes the name. For example, with slots "0" to "2" used, key "3"
    // gets it, along with the name, alias and invert entries.
    for (int slot = 0; slot < kApplicationSlots; ++slot) {
        char key[8];
        wsprintfA(key, "%d", slot);
        // A read of at most one character is enough to tell an occupied slot from an empty one.
        if (!ReadText(table, kSectionIndexMapping, key, "", 1).empty())
            continue;
        WriteText(table, kSectionIndexMapping, key, productName);
        WriteText(table, kSectionApNameMapping, productName, productName);
        WriteText(table, kSectionAliasMapping, productName, productName);
        WriteText(table, kSectionLineArt, productName, "0");
        WriteText(table, kSectionGray, productName, "0");
        return true;
    }
    return false;
}

bool LoadUIPlugin(HWND parent)
{
    ReleaseUIPlugin();

    const std::string model = ModelFilePath();
    std::string uiNumber = ReadText(settingsPath, kSectionScanner, "UI version", "0", 4);
    // The model file may set how many names to try; without it, three are tried.
    const int attempts = ReadInt(model, kSectionUIVersion, "UI Num", 3);
    std::string uiName;
    // The configured number first, then "0", "1", ... until all attempts are made.
    for (int attempt = 0; !uiLibrary && attempt < attempts; ++attempt) {
        // Number, then UI name, then the file name from the language section, then the driver
        // folder below the Windows directory: together these make the library path.
        uiName = ReadText(model, kSectionUIVersion, uiNumber.c_str(), "Error", kUITextMax);
        const std::string language = ReadLanguage("Error");
        const std::string file = ReadText(model, language.c_str(), uiName.c_str(), "Error", kUITextMax);
        const std::string folder = ReadText(model, kSectionDS, kDriverFolderKey, "Error", kDriverFolderMax);
        uiLibrary = LoadLibraryA(WindowsPath(folder + file).c_str());
        if (!uiLibrary)
            uiNumber = std::to_string(attempt);
    }
    if (!uiLibrary)
        return false;

    // The function name comes from the section named by the UI name that loaded.
    const std::string function = ReadText(model, uiName.c_str(), "function", "Error", kUITextMax);
    auto create = reinterpret_cast<CreateDialogFunction>(GetProcAddress(uiLibrary, function.c_str()));
    if (!create) {
        // A plug-in without its creation function counts as not loaded.
        FreeLibrary(uiLibrary);
        uiLibrary = nullptr;
        return false;
    }
    // The result may be true with a null dialog; EnableSource checks uiDialog separately.
    uiDialog = create(parent);
    return true;
}

void StartCompanion(const char* keyword)
{
    // The companion program sits in the driver folder below the Windows directory and takes the
    // keyword as its argument; its start result is ignored.
    const std::string command = WindowsPath(driverFolder) + "vostel32.exe " + keyword;
    WinExec(command.c_str(), SW_SHOW);
}

void TearDownUserInterface()
{
    if (uiDialog) {
        // The global is cleared before the cancel is sent, so code re-entered from the plug-in's
        // handler sees no dialog.
        HWND dialog = uiDialog;
        uiDialog = nullptr;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        // A plug-in that kept its dialog must not leave it running code
        // from a released library.
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }
    // The dialog goes first, then the logo window, then the plug-in library, and last the work
    // buffers the dialog may have used.
    DestroyLogoWindow();
    ReleaseUIPlugin();
    FreeWorkBuffers();
}

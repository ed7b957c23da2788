/*
 * Drives one TWAIN session from the command line: open the source manager, pick and open a source,
 * negotiate capabilities, enable it, then pump messages until the transfers end, something fails,
 * the timeout passes or the source asks to close, and finally undo whatever was opened. appState
 * follows the TWAIN states 2 to 7, and every step updates it so that Shutdown and
 * StopPendingTransfers know what remains to undo. Source notifications reach OfferToSource either
 * from WaitForImages's own loop or from the message hook when another loop takes them, and
 * MSG_XFERREADY runs RunTransfers right where it arrives. The file-scope flags and progressTick
 * are shared by these paths and decide when the wait ends and the exit status.
 */
#include "acquire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "guard.h"
#include "names.h"
#include "output.h"
#include "session.h"
#include "transfer.h"

namespace {

// Timer id; WindowProc swallows its ticks, which only serve to wake the wait.
constexpr UINT_PTR kPollTimer = 1;
// Lets the loop look at its deadline, and gives the manager a message with
// our window now and then (Wine's manager re-posts a lost notification
// when it sees one).
constexpr UINT kPollMs = 200;

// Set by ListSources or Acquire before any helper runs; every helper reads the run's choices
// through it.
const Options* options;
int imageNumber;   // transfers started, numbering the output files
// Counts only images that matched their announced shape; Acquire exits with 1 while it is zero.
int imagesSaved;
bool failed;       // a failure was reported; the exit status is 1
bool finished;     // the transfers are over, the source may be disabled
// Set by a close request from the source; it ends the wait and stops the transfer loop after the
// image in hand.
bool closeRequested;
// True while RunTransfers runs, so a ready notification arriving through the hook during a
// transfer does not start a nested loop.
bool transferring;
unsigned long long progressTick; // when we last heard of an image (or enabled)
HHOOK messageHook;

void Fail(const std::string& reason)
{
    PrintError(reason);
    failed = true;
}

std::string Name(const TW_STR32 text)
{
    // A TW_STR32 may fill its array without a terminator; strnlen keeps the read inside it.
    return std::string(text, strnlen(text, sizeof(TW_STR32)));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kPollTimer)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

bool CreateAppWindow()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TwscanWindow";
    RegisterClassA(&windowClass);
    // Never shown: it is the parent the source manager and the source need.
    appWindow = CreateWindowExA(0, windowClass.lpszClassName, "twscan", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    if (!appWindow)
        Fail("cannot create a window (error " + std::to_string(GetLastError()) + ")");
    return appWindow != nullptr;
}

void FillAppIdentity()
{
    appIdentity = {};
    // Id 0 leaves the manager to assign the application's id when MSG_OPENDSM succeeds.
    appIdentity.Id = 0;
    appIdentity.Version.MajorNum = 1;
    appIdentity.Version.MinorNum = 0;
    appIdentity.Version.Language = TWLG_USA;
    appIdentity.Version.Country = TWCY_USA;
    std::strcpy(appIdentity.Version.Info, "twscan 1.0");
    appIdentity.ProtocolMajor = TWON_PROTOCOLMAJOR;
    appIdentity.ProtocolMinor = TWON_PROTOCOLMINOR;
    appIdentity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strcpy(appIdentity.Manufacturer, "Tovrin project");
    std::strcpy(appIdentity.ProductFamily, "twscan");
    // At most size - 1 characters are copied into the zeroed field, so a long name is cut and
    // still ends in a terminator.
    std::strncpy(appIdentity.ProductName, options->app.c_str(), sizeof(TW_STR32) - 1);
}

bool OpenManager()
{
    FillAppIdentity();
    const TW_UINT16 rc = CallManager(DAT_PARENT, MSG_OPENDSM, &appWindow);
    if (rc != TWRC_SUCCESS) {
        Fail("cannot open the source manager: " + FailureText(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, rc));
        return false;
    }
    // State 3 is reached only when the manager opened; Shutdown closes the manager only from
    // there.
    appState = 3;
    return true;
}

// Walks the manager's list of sources; visit returns true to stop.
template <typename Visit>
bool WalkSources(Visit visit)
{
    // Returns false only after Fail; the end of the list, a stop requested by visit and having no
    // source at all all count as success.
    TW_IDENTITY identity{};
    TW_UINT16 msg = MSG_GETFIRST;
    for (;;) {
        const TW_UINT16 rc = CallManager(DAT_IDENTITY, msg, &identity);
        if (rc == TWRC_ENDOFLIST)
            return true;
        if (rc != TWRC_SUCCESS) {
            if (msg == MSG_GETFIRST && rc == TWRC_FAILURE && lastConditionCode == TWCC_NODS)
                return true; // no source at all
            Fail("cannot list the sources: " + FailureText(DG_CONTROL, DAT_IDENTITY, msg, rc));
            return false;
        }
        if (visit(identity))
            return true;
        msg = MSG_GETNEXT;
    }
}

bool ChooseSource()
{
    // With no name given the manager's default source is used; otherwise the product name must
    // match exactly.
    if (options->source.empty()) {
        const TW_UINT16 rc = CallManager(DAT_IDENTITY, MSG_GETDEFAULT, &sourceIdentity);
        if (rc != TWRC_SUCCESS) {
            Fail("no data source to open: " + FailureText(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, rc));
            return false;
        }
        return true;
    }
    bool found = false;
    std::string known;
    if (!WalkSources([&](const TW_IDENTITY& identity) {
            if (Name(identity.ProductName) == options->source) {
                sourceIdentity = identity;
                found = true;
                return true;
            }
            // The names that did not match are collected for the error message, in the manager's
            // order.
            known += (known.empty() ? "" : ", ") + Name(identity.ProductName);
            return false;
        }))
        return false;
    if (!found)
        Fail("no data source named \"" + options->source + "\"; the source manager knows: " +
             (known.empty() ? "none" : known));
    return found;
}

bool OpenSource()
{
    const TW_UINT16 rc = CallManager(DAT_IDENTITY, MSG_OPENDS, &sourceIdentity);
    if (rc != TWRC_SUCCESS) {
        Fail("cannot open the source \"" + Name(sourceIdentity.ProductName) +
             "\": " + FailureText(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, rc));
        return false;
    }
    // State 4: Shutdown closes the source from here even if negotiation fails later.
    appState = 4;
    return true;
}

TW_UINT32 Fix32Item(TW_INT16 whole, TW_UINT16 frac)
{
    // A TW_FIX32 in a one-value item: Whole first, then Frac.
    return static_cast<TW_UINT16>(whole) | (static_cast<TW_UINT32>(frac) << 16);
}

// Inches as TW_FIX32. The fraction is rounded up to the next 1/65536 so that
// a source which converts to its own units and truncates lands on the
// intended edge rather than one unit short.
TW_FIX32 ToFix32(double value)
{
    TW_FIX32 fix;
    // 8.5 becomes whole 8 and frac 32768, and 0.1 becomes 6553.6 rounded up to 6554; the 1e-6
    // keeps exact fractions such as 0.25 (16384) from rising by one. A value just under an integer
    // gives a frac of 65536, which is carried into the whole part.
    double whole = std::floor(value);
    double frac = std::ceil((value - whole) * 65536.0 - 1e-6);
    if (frac >= 65536) {
        whole += 1;
        frac = 0;
    }
    fix.Whole = static_cast<TW_INT16>(whole);
    // At an exact integer, ceil of -1e-6 is negative zero, which max turns into 0.
    fix.Frac = static_cast<TW_UINT16>(std::max(0.0, frac));
    return fix;
}

bool SetCapability(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 item, const std::string& shown)
{
    // GHND gives a zeroed moveable block; the container is freed right after MSG_SET whatever the
    // result.
    HGLOBAL container = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
    auto* value = container ? static_cast<pTW_ONEVALUE>(GlobalLock(container)) : nullptr;
    if (!value) {
        if (container)
            GlobalFree(container);
        Fail("not enough memory for a capability container");
        return false;
    }
    value->ItemType = itemType;
    value->Item = item;
    GlobalUnlock(container);
    TW_CAPABILITY capability{cap, TWON_ONEVALUE, container};
    const TW_UINT16 rc = CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
    GlobalFree(container);
    // TWRC_CHECKSTATUS counts as success: the note says the source chose a nearby value.
    if (rc == TWRC_CHECKSTATUS) {
        PrintError("note: the source adjusted " + CapabilityName(cap) + " (asked for " + shown + ")");
        return true;
    }
    if (rc != TWRC_SUCCESS) {
        Fail("the source refused " + CapabilityName(cap) + " = " + shown + ": " +
             FailureText(DG_CONTROL, DAT_CAPABILITY, MSG_SET, rc));
        return false;
    }
    return true;
}

bool SetFrame()
{
    // Frame values are read as left, top, right, bottom in inches; Negotiate sets the units to
    // inches before calling this.
    TW_IMAGELAYOUT layout{};
    layout.Frame.Left = ToFix32(options->frame[0]);
    layout.Frame.Top = ToFix32(options->frame[1]);
    layout.Frame.Right = ToFix32(options->frame[2]);
    layout.Frame.Bottom = ToFix32(options->frame[3]);
    layout.DocumentNumber = layout.PageNumber = layout.FrameNumber = TWON_DONTCARE32;
    const TW_UINT16 rc = CallSource(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
    if (rc == TWRC_CHECKSTATUS) {
        PrintError("note: the source adjusted the frame");
        return true;
    }
    if (rc != TWRC_SUCCESS) {
        Fail("the source refused the frame: " + FailureText(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, rc));
        return false;
    }
    return true;
}

bool Negotiate()
{
    static constexpr const char* kMechanisms[] = {"native", "file", "memory"};
    static constexpr const char* kPixelTypes[] = {"bw", "gray", "rgb"};
    // The steps run in a fixed order and stop at the first refusal: mechanism, pixel type, both
    // resolutions, units with frame, count; options->xfer and options->pixel index the name tables
    // directly.
    if (!SetCapability(ICAP_XFERMECH, TWTY_UINT16, options->xfer, kMechanisms[options->xfer]))
        return false;
    // A negative pixel type, a zero dpi, an unset frame and a zero count each leave the source's
    // own value.
    if (options->pixel >= 0 &&
        !SetCapability(ICAP_PIXELTYPE, TWTY_UINT16, options->pixel, kPixelTypes[options->pixel]))
        return false;
    if (options->dpi > 0) {
        const TW_UINT32 dpi = Fix32Item(static_cast<TW_INT16>(options->dpi), 0);
        const std::string shown = std::to_string(options->dpi);
        if (!SetCapability(ICAP_XRESOLUTION, TWTY_FIX32, dpi, shown) ||
            !SetCapability(ICAP_YRESOLUTION, TWTY_FIX32, dpi, shown))
            return false;
    }
    if (options->frameSet &&
        (!SetCapability(ICAP_UNITS, TWTY_UINT16, TWUN_INCHES, "inches") || !SetFrame()))
        return false;
    if (options->count != 0 &&
        !SetCapability(CAP_XFERCOUNT, TWTY_INT16, static_cast<TW_UINT16>(options->count),
                       std::to_string(options->count)))
        return false;
    return true;
}

// Ends the pending transfers after a failure or when we want no more:
// MSG_ENDXFER for the image in hand, MSG_RESET for the rest.
void StopPendingTransfers()
{
    // Below state 6 no transfer is pending, so there is nothing to end.
    if (appState < 6)
        return;
    TW_PENDINGXFERS pending{};
    if (appState == 7) {
        const TW_UINT16 rc = CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        // When ending the image in hand leaves none pending, no reset is needed; in state 6, or
        // with images still pending, MSG_RESET discards the rest.
        if (rc == TWRC_SUCCESS && pending.Count == 0) {
            appState = 5;
            return;
        }
    }
    pending = {};
    CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
    // The reset's result is not checked; the session is taken to be back in state 5 either way.
    appState = 5;
}

void RunTransfers()
{
    transferring = true;
    const int savedBefore = imagesSaved;
    for (;;) {
        // imageNumber is never reset, so file names keep counting across retries through the
        // dialog.
        const int n = ++imageNumber;
        const std::string label = "image " + std::to_string(n) + ": ";
        TW_IMAGEINFO info{};
        TW_UINT16 rc = CallSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
        if (rc != TWRC_SUCCESS) {
            Fail(label + FailureText(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, rc));
            break;
        }
        if (info.ImageWidth <= 0 || info.ImageLength <= 0 || !CanSave(info)) {
            Fail(label + "the source announced an image of " + std::to_string(info.ImageWidth) + "x" +
                 std::to_string(info.ImageLength) + ", " + std::to_string(info.BitsPerPixel) +
                 " bits, which twscan cannot save");
            break;
        }
        const std::string path = OutputName(options->out, n);
        ImageShape delivered;
        std::string reason;
        const TransferResult result = TransferImage(options->xfer, info, path, delivered, reason);
        // State 7 is set whatever the transfer gave, so both MSG_ENDXFER below and the cleanup in
        // StopPendingTransfers apply.
        appState = 7;
        if (result == TransferResult::Failed) {
            Fail(label + reason);
            break;
        }
        if (result == TransferResult::Cancelled) {
            // A cancelled image is neither saved nor a failure; the loop still ends it and moves
            // to the next.
            PrintError(label + "the source cancelled the transfer");
        } else if (!Matches(info, delivered)) {
            Fail(label + MismatchText(info, delivered) + " (" + path + " kept)");
            break;
        } else {
            ++imagesSaved;
            // Each saved image restarts the timeout that WaitForImages measures from progressTick.
            progressTick = NowMs();
            PrintLine(label + std::to_string(delivered.width) + "x" + std::to_string(delivered.height) +
                      ", " + std::to_string(delivered.bits) + " bits, " + path);
        }
        TW_PENDINGXFERS pending{};
        rc = CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        if (rc != TWRC_SUCCESS) {
            Fail(FailureText(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, rc));
            break;
        }
        // No image left: back to state 5 without a reset.
        if (pending.Count == 0) {
            appState = 5;
            break;
        }
        appState = 6;
        // A source that ignores CAP_XFERCOUNT still gets no more than asked for.
        if (closeRequested || (options->count > 0 && n >= options->count))
            break;
    }
    // Breaking off with images still pending (a failure, a close or the count reached) leaves
    // state 6 or 7, and this resets them to state 5.
    StopPendingTransfers();
    // With the dialog, a scan the person stopped delivers nothing: the dialog
    // stays for another try, and so does the session.
    finished = !(options->ui && imagesSaved == savedBefore && !failed && !closeRequested);
    if (!finished)
        progressTick = NowMs();
    transferring = false;
}

void HandleSourceMessage(TW_UINT16 message)
{
    switch (message) {
    case MSG_XFERREADY:
        // A ready notification counts only in state 5, outside a running transfer and before the
        // session is finished; repeats are ignored.
        if (appState == 5 && !transferring && !finished) {
            appState = 6;
            RunTransfers();
        }
        break;
    case MSG_CLOSEDSREQ:
    // Both close messages are treated alike: the wait ends and Shutdown disables and closes the
    // source.
    case MSG_CLOSEDSOK:
        closeRequested = true;
        break;
    default:
        break;
    }
}

// Offers a message to the source; true when it was the source's event.
bool OfferToSource(MSG& message)
{
    // Below state 5 the source is not enabled, so the message belongs to the application.
    if (appState < 5)
        return false;
    TW_EVENT event{&message, MSG_NULL};
    if (CallSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event) != TWRC_DSEVENT)
        return false;
    HandleSourceMessage(event.TWMessage);
    return true;
}

// Messages taken from our queue by a loop that is not ours (a message box
// of the source, a loop inside MSG_ENABLEDS) would never reach
// MSG_PROCESSEVENT. The ones meant for us (our window, or no window) are
// offered to the source here; a notification found this way is handled at
// once, inside the call that is still running, and the message becomes
// WM_NULL for the loop that took it.
LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam)
{
    // Guards against re-entry when the source's own call, made from inside the hook, takes
    // messages from this queue.
    static bool offering;
    auto* message = reinterpret_cast<MSG*>(lParam);
    // Only removed messages, only while a call into the manager or source is in progress
    // (tripletDepth above zero), and only those for appWindow or for no window are offered.
    if (code == HC_ACTION && removal == PM_REMOVE && tripletDepth > 0 && !offering &&
        (message->hwnd == nullptr || message->hwnd == appWindow)) {
        offering = true;
        // The source gets a copy, so turning the original into WM_NULL does not change what it
        // saw.
        MSG copy = *message;
        if (OfferToSource(copy))
            message->message = WM_NULL;
        offering = false;
    }
    return CallNextHookEx(messageHook, code, removal, lParam);
}

bool Enable()
{
    TW_USERINTERFACE ui{};
    ui.ShowUI = options->ui ? TRUE : FALSE;
    ui.ModalUI = FALSE;
    ui.hParent = appWindow;
    // State 5 from here on: a notification may come before the call returns.
    appState = 5;
    // The timeout is counted from the moment of enabling until the first image arrives.
    progressTick = NowMs();
    const TW_UINT16 rc = CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    if (rc != TWRC_SUCCESS && rc != TWRC_CHECKSTATUS) {
        Fail("the source cannot be enabled: " +
             FailureText(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, rc));
        // A notification during the failed call may have advanced the state to 6 or 7, so pending
        // transfers are ended before the state drops to 4.
        StopPendingTransfers();
        appState = 4;
        return false;
    }
    return true;
}

void WaitForImages()
{
    // The deadline is always counted from progressTick: a 30 second timeout allows 30000 ms after
    // enabling or after the last saved image.
    const auto timeoutMs = static_cast<unsigned long long>(options->timeout * 1000);
    SetTimer(appWindow, kPollTimer, kPollMs, nullptr);
    while (!finished && !closeRequested && !failed) {
        const unsigned long long deadline = progressTick + timeoutMs;
        const unsigned long long now = NowMs();
        if (now >= deadline) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", options->timeout);
            Fail("no transfer from the source within " + std::string(seconds) + " seconds");
            break;
        }
        ArmGuardUntil(deadline);
        // Sleeps at most a second per round, and the 200 ms timer wakes it sooner;
        // MWMO_INPUTAVAILABLE also returns for input already in the queue.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min(deadline - now, 1000ull)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        // Stops taking messages as soon as a flag is set, so the rest stay queued for whatever
        // runs next.
        while (!finished && !closeRequested && !failed &&
               PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A source event is handled inside OfferToSource and is never dispatched to a window.
            if (OfferToSource(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    KillTimer(appWindow, kPollTimer);
}

// Disable, close the source, close the manager: whatever of it is open.
void Shutdown()
{
    // Each step lowers appState even when its call fails, so the following steps still run and the
    // session is always taken down to state 2.
    StopPendingTransfers();
    if (appState == 5) {
        TW_USERINTERFACE ui{};
        ui.ShowUI = options->ui ? TRUE : FALSE;
        ui.hParent = appWindow;
        const TW_UINT16 rc = CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
        if (rc != TWRC_SUCCESS) {
            Fail(FailureText(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, rc));
        }
        appState = 4;
    }
    if (appState == 4) {
        const TW_UINT16 rc = CallManager(DAT_IDENTITY, MSG_CLOSEDS, &sourceIdentity);
        if (rc != TWRC_SUCCESS) {
            Fail(FailureText(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, rc));
        }
        appState = 3;
    }
    if (appState == 3) {
        const TW_UINT16 rc = CallManager(DAT_PARENT, MSG_CLOSEDSM, &appWindow);
        if (rc != TWRC_SUCCESS) {
            Fail(FailureText(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, rc));
        }
        appState = 2;
    }
}

} // namespace

int ListSources(const Options& chosen)
{
    options = &chosen;
    if (!CreateAppWindow() || !OpenManager())
        return 1;
    int listed = 0;
    // No hook is installed for listing, since no source is enabled here.
    WalkSources([&](const TW_IDENTITY& identity) {
        PrintLine(Name(identity.ProductName));
        ++listed;
        return false;
    });
    Shutdown();
    // An empty list counts as a failure only when walking the list did not already fail.
    if (!failed && listed == 0)
        Fail("the source manager knows no data source");
    return failed ? 1 : 0;
}

int Acquire(const Options& chosen)
{
    options = &chosen;
    if (!CreateAppWindow())
        return 1;
    // The hook covers this thread only; a failure to install it leaves messageHook null, and the
    // session goes on without it.
    messageHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    // The chain stops at the first step that fails, and Shutdown then undoes whatever had been
    // opened.
    if (OpenManager() && ChooseSource() && OpenSource() && Negotiate() && Enable())
        WaitForImages();
    Shutdown();
    if (messageHook)
        UnhookWindowsHookEx(messageHook);
    if (!failed && imagesSaved == 0)
        Fail(closeRequested ? "the source asked to close before delivering an image"
                            : "no image was saved");
    // Exits with 1 after any failure or when no image was saved, whatever the cause.
    return failed || imagesSaved == 0 ? 1 : 0;
}

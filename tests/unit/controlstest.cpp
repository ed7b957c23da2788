/*
 * Gives Win32 control tests a parent window. TestParent switches its window to the static Proc,
 * which finds the object through GWLP_USERDATA and appends each WM_COMMAND and each balloon text
 * request to public vectors. Tests create controls with Child, then call Pump or PumpUntil so that
 * queued messages reach Proc before they read commands or asks. PixelOf has a control print into
 * an off-screen bitmap and reads one pixel back.
 */
#include "controlstest.h"

namespace {

constexpr char kParentClass[] = "ControlsTestParent";

void RegisterParentClass()
{
    // Window classes are registered per process, so the flag keeps a second TestParent from
    // registering the class again.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA wc{};
    wc.lpszClassName = kParentClass;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpfnWndProc = DefWindowProcA;
    RegisterClassA(&wc);
    registered = true;
}

} // namespace

TestParent::TestParent()
{
    RegisterParentClass();
    brush_ = CreateSolidBrush(kParentBrushColour);
    window = CreateWindowExA(0, kParentClass, "controls", WS_OVERLAPPED | WS_VISIBLE, 100, 100,
                             400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // USERDATA is stored before the procedure is replaced because Proc reads self from it for
    // every message. Messages sent during CreateWindowExA went to DefWindowProcA instead.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc));
    Pump();
}

TestParent::~TestParent()
{
    DestroyWindow(window);
    DeleteObject(brush_);
    Pump();
}

HWND TestParent::Child(const char* className, int id, int x, int y, int width, int height,
                       DWORD style)
{
    // The id travels in the HMENU argument, which for a child window is its control identifier and
    // comes back as LOWORD(wParam) in WM_COMMAND.
    return CreateWindowExA(0, className, "", WS_CHILD | style, x, y, width, height, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

std::vector<Notification> TestParent::With(int code) const
{
    std::vector<Notification> found;
    for (const auto& n : commands)
        if (n.code == code)
            found.push_back(n);
    return found;
}

LRESULT CALLBACK TestParent::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TestParent*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
        self->commands.push_back(
            {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return 0;
    case kBalloonTextRequest: {
        auto* balloon = reinterpret_cast<HWND>(wParam);
        // The request is copied out of lParam so that it outlives the message. An empty answer
        // sends no text, so a test can see the balloon left without an answer.
        self->asks.push_back({balloon, *reinterpret_cast<const BalloonRequest*>(lParam)});
        if (!self->answer.empty())
            vaBlnSetText(balloon, self->answer.c_str());
        return 1;
    }
    case WM_CTLCOLORBTN:
        // Buttons that ask for their background get the kParentBrushColour brush, so PixelOf shows
        // that colour wherever a button paints with its parent's brush.
        return reinterpret_cast<LRESULT>(self->brush_);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction stays correct across a GetTickCount wrap: a start of 0xFFFFFFF0 and
        // a current count of 0x10 give 0x20 elapsed.
        if (GetTickCount() - start > milliseconds)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    return true;
}

COLORREF PixelOf(HWND control, int x, int y)
{
    RECT client;
    GetClientRect(control, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the DIB top-down, so GetPixel's y counts from the top like the
    // control's client coordinates.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // GDI may batch drawing, and the flush makes the control's painting land in the bitmap before
    // GetPixel reads it.
    GdiFlush();
    const COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
}

PictureDescriptor Resource(UINT id)
{
    return PictureDescriptor{kPictureResource, 0, id};
}

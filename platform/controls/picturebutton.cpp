// The picture button vaBtn10: a push or toggle button showing a bitmap of
// the dialog's module, with a raised, pressed and disabled look, keyboard
// focus, mouse capture and radio groups among its siblings.
#include <algorithm>

#include "btn32d10.h"
#include "buttonlibrary.h"
#include "controlclass.h"
#include "controllayout.h"
#include "gdiguard.h"
#include "offscreen.h"

#include <windowsx.h>

namespace {

struct Picture {
    HBITMAP bitmap = nullptr;
    UINT resourceId = 0;
    SIZE size{};
};

struct ButtonState {
    Picture up, down, disabled;
    bool borderShowDefault = false;
    COLORREF backColour = GetSysColor(COLOR_BTNFACE);
    int shape = kShapeRectangle;
    float roundWidth = 0.0f;
    float roundHeight = 0.0f;
    int pictureStyle = kPictureCentred;
    int group = 0;
    bool downEffect = true;
    int type = kButtonPush;
    int groupSelect = kGroupRadio;
    bool value = false;     // down (toggle) or set down by vaBtnSetValue
    bool tracking = false;  // the mouse pressed it and holds the capture
    bool inside = false;    // ... and is over it now
    bool keyDown = false;   // Space is held on it
};

ATOM buttonClass = 0;

ButtonState* StateOf(HWND window)
{
    return ControlState<ButtonState>(window, buttonClass);
}

void Release(Picture& picture)
{
    if (picture.bitmap)
        DeleteObject(picture.bitmap);
    picture = Picture{};
}

// Kind 5 names a bitmap of the module that created the parent dialog; the
// button's own module is tried after it (they are the same for a template).
bool Load(HWND button, const PictureDescriptor* descriptor, Picture& picture)
{
    if (!descriptor)
        return false;
    if (descriptor->kind == kPictureNone) {
        Release(picture);
        return true;
    }
    if (descriptor->kind != kPictureResource || descriptor->resourceId == 0 ||
        descriptor->resourceId > 0xFFFF)
        return false;
    const UINT id = descriptor->resourceId;
    HBITMAP bitmap = nullptr;
    HWND parent = GetParent(button);
    HINSTANCE modules[] = {
        parent ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE)) : nullptr,
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(button, GWLP_HINSTANCE)),
    };
    for (HINSTANCE module : modules) {
        if (module && !bitmap)
            bitmap = static_cast<HBITMAP>(
                LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
    // A missing bitmap leaves the face without that picture.
    Release(picture);
    if (!bitmap)
        return false;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    picture.bitmap = bitmap;
    picture.resourceId = id;
    picture.size = SIZE{info.bmWidth, std::abs(info.bmHeight)};
    return true;
}

bool DrawnDown(const ButtonState& s)
{
    return s.value || (s.tracking && s.inside) || s.keyDown;
}

// The brush the parent paints behind its controls, for the corners that a
// rounded button leaves.
HBRUSH ParentBrush(HWND button, HDC dc)
{
    HWND parent = GetParent(button);
    HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageA(
                                parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                reinterpret_cast<LPARAM>(button)))
                          : nullptr;
    return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

// Half way to white.
COLORREF Lighter(COLORREF colour)
{
    return RGB((GetRValue(colour) + 255) / 2, (GetGValue(colour) + 255) / 2, (GetBValue(colour) + 255) / 2);
}

// A rounded face: light upper-left and dark lower-right rims (swapped when
// down), the face colour inside, a dark outline.
void DrawRoundedFace(HDC dc, const RECT& r, SIZE corner, COLORREF face, bool down)
{
    auto region = [&](LONG dl, LONG dt, LONG dr, LONG db) {
        return CreateRoundRectRgn(r.left + dl, r.top + dt, r.right + 1 + dr, r.bottom + 1 + db,
                                  corner.cx, corner.cy);
    };
    GdiObject<HRGN> outline(region(0, 0, -1, -1));
    GdiObject<HRGN> shifted(region(1, 1, -1, -1));
    GdiObject<HRGN> inner(region(2, 2, -3, -3));
    GdiObject<HBRUSH> faceBrush(CreateSolidBrush(face));
    HBRUSH light = GetSysColorBrush(down ? COLOR_3DSHADOW : COLOR_3DHIGHLIGHT);
    HBRUSH dark = GetSysColorBrush(down ? COLOR_3DHIGHLIGHT : COLOR_3DSHADOW);
    FillRgn(dc, outline.get(), light);
    GdiObject<HRGN> lowerRight(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(lowerRight.get(), shifted.get(), outline.get(), RGN_AND);
    FillRgn(dc, lowerRight.get(), dark);
    FillRgn(dc, inner.get(), faceBrush.get());
    FrameRgn(dc, outline.get(), GetSysColorBrush(COLOR_3DDKSHADOW), 1, 1);
}

// Draws the picture into area: natural size or fitted, faded when grey.
void DrawPicture(HDC dc, const Picture& picture, const RECT& area, int style, bool grey,
                 COLORREF backColour)
{
    if (!picture.bitmap || area.right <= area.left || area.bottom <= area.top)
        return;
    const RECT place = PicturePlacement(picture.size, area, style);
    MemoryDC source(dc);
    if (!source)
        return;
    SelectGuard selected(source.get(), picture.bitmap);
    SavedDC saved(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (width == picture.size.cx && height == picture.size.cy) {
        BitBlt(dc, place.left, place.top, width, height, source.get(), 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchBlt(dc, place.left, place.top, width, height, source.get(), 0, 0, picture.size.cx,
                   picture.size.cy, SRCCOPY);
    }
    if (grey) {
        // Disabled without a picture of its own: the face colour laid over
        // the picture at 60 per cent, so it reads as washed out.
        MemoryDC tint(dc);
        GdiObject<HBITMAP> pixel(CreateCompatibleBitmap(dc, 1, 1));
        if (tint && pixel) {
            SelectGuard tintSelected(tint.get(), pixel.get());
            SetPixelV(tint.get(), 0, 0, backColour);
            BLENDFUNCTION blend{AC_SRC_OVER, 0, 150, 0};
            AlphaBlend(dc, place.left, place.top, width, height, tint.get(), 0, 0, 1, 1, blend);
        }
    }
}

// The button in its state, on dc.
void DrawButton(HWND window, const ButtonState* s, HDC dc, const RECT& client)
{
    const bool enabled = IsWindowEnabled(window);
    const bool focused = GetFocus() == window;
    const bool down = DrawnDown(*s);
    FillRect(dc, &client, ParentBrush(window, dc));

    RECT face = client;
    if (s->borderShowDefault && focused) {
        // The default-button frame around the focused button.
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    const SIZE corner = CornerEllipse(s->shape, s->roundWidth, s->roundHeight,
                                      SIZE{face.right - face.left, face.bottom - face.top});
    // A toggle that stays down shows a lighter face, as Windows' checked
    // buttons do: the sunken edge alone is hard to tell at a glance.
    const COLORREF faceColour = s->value ? Lighter(s->backColour) : s->backColour;
    if (corner.cx > 1 && corner.cy > 1) {
        DrawRoundedFace(dc, face, corner, faceColour, down);
    } else {
        GdiObject<HBRUSH> faceBrush(CreateSolidBrush(faceColour));
        FillRect(dc, &face, faceBrush.get());
        DrawEdge(dc, &face, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }

    RECT area = face;
    InflateRect(&area, -3, -3);
    if (down && s->downEffect)
        OffsetRect(&area, 1, 1);
    const Picture* picture = &s->up;
    bool grey = false;
    if (!enabled) {
        // A disabled picture that is the up picture again looks disabled
        // only when drawn grey, like a missing one.
        if (s->disabled.bitmap && s->disabled.resourceId != s->up.resourceId)
            picture = &s->disabled;
        else
            grey = true;
        if (!picture->bitmap)
            picture = &s->disabled;
    } else if (down && s->down.bitmap) {
        picture = &s->down;
    }
    DrawPicture(dc, *picture, area, s->pictureStyle, grey, s->backColour);

    if (focused) {
        RECT focus = face;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void Paint(HWND window, HDC target)
{
    const ButtonState* s = StateOf(window);
    if (!s)
        return;
    // Off screen, so a press does not flicker.
    PaintOffScreen(window, target, [&](HDC dc, const RECT& client) { DrawButton(window, s, dc, client); });
}

void Redraw(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

// Pressing one toggle of a group puts up the others of that group among
// the button's siblings.
void RaiseGroupOthers(HWND window, int group)
{
    HWND parent = GetParent(window);
    if (!parent)
        return;
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        ButtonState* other = sibling == window ? nullptr : StateOf(sibling);
        if (other && other->group == group && other->value) {
            other->value = false;
            Redraw(sibling);
        }
    }
}

// The user pressed and released the button (mouse, Space, Enter, BM_CLICK).
void Click(HWND window)
{
    ButtonState* s = StateOf(window);
    if (!s || !IsWindowEnabled(window))
        return;
    if (s->type == kButtonToggle) {
        if (s->group == 0) {
            s->value = !s->value;
        } else if (!s->value) {
            s->value = true;
            RaiseGroupOthers(window, s->group);
        } else if (s->groupSelect == kGroupAtMostOne) {
            s->value = false;
        }
        Redraw(window);
    }
    // Last: the parent may destroy the button while it handles the click.
    if (HWND parent = GetParent(window))
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
}

void EndTracking(HWND window, ButtonState* s)
{
    if (s->tracking) {
        s->tracking = false;
        if (GetCapture() == window)
            ReleaseCapture();
        Redraw(window);
    }
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState* s = message == WM_NCCREATE ? nullptr : StateOf(window);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
        break;
    case WM_NCDESTROY:
        if (s) {
            Release(s->up);
            Release(s->down);
            Release(s->disabled);
            delete s;
            SetWindowLongPtrA(window, 0, 0);
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (dc)
            Paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(window, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ENABLE:
        if (s) {
            s->keyDown = false;
            EndTracking(window, s);
        }
        Redraw(window);
        return 0;
    case WM_SETFOCUS:
        Redraw(window);
        return 0;
    case WM_KILLFOCUS:
        if (s)
            s->keyDown = false;
        Redraw(window);
        return 0;
    case WM_GETDLGCODE: {
        // Enter presses the focused button instead of the dialog's default.
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        LRESULT code = DLGC_BUTTON;
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
            msg->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (!s)
            break;
        if (wParam == VK_SPACE && !s->tracking) {
            if (!s->keyDown) {
                s->keyDown = true;
                Redraw(window);
            }
            return 0;
        }
        if (wParam == VK_RETURN) {
            Click(window);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (s && wParam == VK_SPACE && s->keyDown) {
            s->keyDown = false;
            Redraw(window);
            Click(window);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == ' ' || wParam == '\r')
            return 0;  // handled as key presses
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!s || !IsWindowEnabled(window))
            break;
        if (GetFocus() != window)
            SetFocus(window);
        SetCapture(window);
        s->tracking = true;
        s->inside = true;
        Redraw(window);
        return 0;
    case WM_MOUSEMOVE:
        if (s && s->tracking) {
            RECT client;
            GetClientRect(window, &client);
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const bool inside = PtInRect(&client, point) != FALSE;
            if (inside != s->inside) {
                s->inside = inside;
                Redraw(window);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (s && s->tracking) {
            RECT client;
            GetClientRect(window, &client);
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const bool click = PtInRect(&client, point) != FALSE;
            EndTracking(window, s);
            if (click)
                Click(window);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (s && s->tracking && reinterpret_cast<HWND>(lParam) != window) {
            s->tracking = false;
            Redraw(window);
        }
        return 0;
    case BM_CLICK:
        Click(window);
        return 0;
    case BM_GETCHECK:
        return s && s->value ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (s) {
            s->value = wParam == BST_CHECKED;
            Redraw(window);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs change on the button's state and repaints it; FALSE for a window
// that is no picture button of this process.
template <typename Change>
BOOL Update(HWND window, Change change)
{
    ButtonState* s = StateOf(window);
    if (!s)
        return FALSE;
    const bool done = change(*s);
    Redraw(window);
    return done ? TRUE : FALSE;
}

} // namespace

bool RegisterPictureButtonClass(HINSTANCE library)
{
    buttonClass = RegisterControlClass(library, kPictureButtonClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                       ButtonProc, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    return buttonClass != 0;
}

void UnregisterPictureButtonClass(HINSTANCE library)
{
    UnregisterControlClass(library, kPictureButtonClass, buttonClass);
}

extern "C" {

BOOL WINAPI vaBtnSetPicture(HWND button, const PictureDescriptor* picture)
{
    return Update(button, [&](ButtonState& s) { return Load(button, picture, s.up); });
}

BOOL WINAPI vaBtnSetPictureDown(HWND button, const PictureDescriptor* picture)
{
    return Update(button, [&](ButtonState& s) { return Load(button, picture, s.down); });
}

BOOL WINAPI vaBtnSetPictureDisabled(HWND button, const PictureDescriptor* picture)
{
    return Update(button, [&](ButtonState& s) { return Load(button, picture, s.disabled); });
}

BOOL WINAPI vaBtnSetBorderShowDefault(HWND button, BOOL show)
{
    return Update(button, [&](ButtonState& s) { return s.borderShowDefault = show != FALSE, true; });
}

BOOL WINAPI vaBtnSetBackColor(HWND button, COLORREF colour)
{
    return Update(button, [&](ButtonState& s) { return s.backColour = colour & 0xFFFFFF, true; });
}

BOOL WINAPI vaBtnSetSegmentShape(HWND button, int shape)
{
    return Update(button, [&](ButtonState& s) { return s.shape = shape, true; });
}

BOOL WINAPI vaBtnSetSegmentRoundWidth(HWND button, float percent)
{
    return Update(button, [&](ButtonState& s) { return s.roundWidth = percent, true; });
}

BOOL WINAPI vaBtnSetSegmentRoundHeight(HWND button, float percent)
{
    return Update(button, [&](ButtonState& s) { return s.roundHeight = percent, true; });
}

BOOL WINAPI vaBtnSetPictureStyle(HWND button, int style)
{
    return Update(button, [&](ButtonState& s) { return s.pictureStyle = style, true; });
}

BOOL WINAPI vaBtnSetGroupID(HWND button, int group)
{
    return Update(button, [&](ButtonState& s) { return s.group = group, true; });
}

BOOL WINAPI vaBtnSetButtonDownEffect(HWND button, BOOL shift)
{
    return Update(button, [&](ButtonState& s) { return s.downEffect = shift != FALSE, true; });
}

BOOL WINAPI vaBtnSetButtonType(HWND button, int type)
{
    return Update(button, [&](ButtonState& s) {
        s.type = type == kButtonToggle ? kButtonToggle : kButtonPush;
        return true;
    });
}

BOOL WINAPI vaBtnSetGroupSelect(HWND button, int select)
{
    return Update(button, [&](ButtonState& s) { return s.groupSelect = select, true; });
}

BOOL WINAPI vaBtnSetValue(HWND button, int down)
{
    return Update(button, [&](ButtonState& s) { return s.value = down != 0, true; });
}

int WINAPI vaBtnGetValue(HWND button)
{
    const ButtonState* s = StateOf(button);
    return s && s->value ? 1 : 0;
}

} // extern "C"

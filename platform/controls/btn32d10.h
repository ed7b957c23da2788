// btn32d10.dll: the picture button (window class vaBtn10) and the balloon
// tip (window class vaBln10), and the functions that set them up. Both
// classes are registered as global classes while the library is loaded.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr char kPictureButtonClass[] = "vaBtn10";
constexpr char kBalloonClass[] = "vaBln10";

#pragma pack(push, 1)

// Where a button's picture comes from (passed by address, 10 bytes).
struct PictureDescriptor {
    uint16_t kind;        // kPictureNone or kPictureResource
    uint32_t reserved;    // 0
    uint32_t resourceId;  // bitmap resource id for kPictureResource
};

#pragma pack(pop)

static_assert(offsetof(PictureDescriptor, kind) == 0, "PictureDescriptor layout");
static_assert(offsetof(PictureDescriptor, reserved) == 2, "PictureDescriptor layout");
static_assert(offsetof(PictureDescriptor, resourceId) == 6, "PictureDescriptor layout");
static_assert(sizeof(PictureDescriptor) == 10, "PictureDescriptor layout");

constexpr uint16_t kPictureNone = 0;      // removes the picture
constexpr uint16_t kPictureResource = 5;  // bitmap resource of the module that created the parent

// Button types.
constexpr int kButtonPush = 0;    // down while pressed, BN_CLICKED on release
constexpr int kButtonToggle = 1;  // a click puts it down (or up); stays until set up

// Group select: how a button of a group (group ID nonzero) behaves when the
// user presses it. Every other value behaves as kGroupRadio.
constexpr int kGroupAtMostOne = 1;  // pressing the down button puts it up
constexpr int kGroupRadio = 3;      // the down button stays down (the default)

// Segment shapes (the button's outline).
constexpr int kShapeRectangle = 0;
constexpr int kShapeRounded = 1;       // corners from SegmentRoundWidth/Height (percent)
constexpr int kShapeRoundedSmall = 4;  // small fixed rounded corners

// Picture styles.
constexpr int kPictureCentred = 0;  // natural size, centred, clipped
constexpr int kPictureFitted = 1;   // scaled to the face, proportions kept, centred

// The balloon asks its parent for the text of the control under the mouse
// with this message: wParam = the balloon window, lParam = BalloonRequest*.
// The parent answers by calling vaBlnSetText before it returns.
constexpr UINT kBalloonTextRequest = 0x751;

#pragma pack(push, 4)

struct BalloonRequest {
    uint32_t size;        // sizeof(BalloonRequest)
    int32_t balloonId;    // control id of the balloon window
    uint32_t control;     // the control under the mouse, as 32 bits (see BalloonRequestControl)
    int32_t controlId;    // its control id
    int32_t x, y;         // the mouse in the parent's client coordinates
};

#pragma pack(pop)

static_assert(offsetof(BalloonRequest, size) == 0, "BalloonRequest layout");
static_assert(offsetof(BalloonRequest, balloonId) == 4, "BalloonRequest layout");
static_assert(offsetof(BalloonRequest, control) == 8, "BalloonRequest layout");
static_assert(offsetof(BalloonRequest, controlId) == 12, "BalloonRequest layout");
static_assert(offsetof(BalloonRequest, x) == 16, "BalloonRequest layout");
static_assert(offsetof(BalloonRequest, y) == 20, "BalloonRequest layout");

// Window handles are 32-bit values sign-extended on 64-bit Windows.
inline uint32_t HandleTo32(HWND window)
{
    return static_cast<uint32_t>(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}
inline HWND BalloonRequestControl(const BalloonRequest* request)
{
    return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(request->control)));
}

extern "C" {
// Each takes the control first; 1 when done, 0 for a window that is not
// a control of this library or an argument it cannot use.
BOOL WINAPI vaBtnSetPicture(HWND button, const PictureDescriptor* picture);
BOOL WINAPI vaBtnSetPictureDown(HWND button, const PictureDescriptor* picture);
BOOL WINAPI vaBtnSetPictureDisabled(HWND button, const PictureDescriptor* picture);
BOOL WINAPI vaBtnSetBorderShowDefault(HWND button, BOOL show);
BOOL WINAPI vaBtnSetBackColor(HWND button, COLORREF colour);
BOOL WINAPI vaBtnSetSegmentShape(HWND button, int shape);
BOOL WINAPI vaBtnSetSegmentRoundWidth(HWND button, float percent);
BOOL WINAPI vaBtnSetSegmentRoundHeight(HWND button, float percent);
BOOL WINAPI vaBtnSetPictureStyle(HWND button, int style);
BOOL WINAPI vaBtnSetGroupID(HWND button, int group);
BOOL WINAPI vaBtnSetButtonDownEffect(HWND button, BOOL shift);
BOOL WINAPI vaBtnSetButtonType(HWND button, int type);
BOOL WINAPI vaBtnSetGroupSelect(HWND button, int select);
BOOL WINAPI vaBtnSetValue(HWND button, int down);  // no notification
int WINAPI vaBtnGetValue(HWND button);             // nonzero when down

BOOL WINAPI vaBlnSetShape(HWND balloon, int shape);
BOOL WINAPI vaBlnSetTailType(HWND balloon, int tail);
BOOL WINAPI vaBlnSetText(HWND balloon, const char* text);
BOOL WINAPI vaBlnSetAutoSize(HWND balloon, BOOL autoSize);
BOOL WINAPI vaBlnSetInterval(HWND balloon, int milliseconds);
BOOL WINAPI vaBlnSetIntervalNext(HWND balloon, int milliseconds);
}

// The picture button vaBtn10 in a window of this program: clicks by mouse
// and keyboard, toggles and radio groups, pictures and the pressed and
// disabled looks, driven through messages and the vaBtn functions.
#include "controlstest.h"

namespace {

// At packs client coordinates into the LPARAM that mouse messages carry, x in the low word and y
// in the high word; MAKELPARAM keeps 16 bits of each, so a negative x such as -3 arrives as 0xFFFD
// in the low word.
LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

// Each test gets a fresh TestParent, so the notifications the tests count start empty.
class ButtonTest : public ::testing::Test {
protected:
    TestParent parent;

    // Buttons are 40 x 40 at y 10; tests that need several pass x in steps of 50 so the faces
    // never overlap, and group 0 skips vaBtnSetGroupID, which leaves the button in no group (the
    // invert button in GroupBehavesAsRadioButtons).
    HWND Button(int id, int type = kButtonPush, int group = 0, int x = 10)
    {
        HWND button = parent.Child(kPictureButtonClass, id, x, 10, 40, 40);
        // EXPECT rather than ASSERT because the gtest ASSERT macros return from the enclosing
        // function, which only compiles in functions returning void.
        EXPECT_TRUE(button != nullptr);
        vaBtnSetButtonType(button, type);
        if (group)
            vaBtnSetGroupID(button, group);
        return button;
    }

    // The press is always at the centre (20, 20); the move with MK_LBUTTON before the release lets
    // the button see where the mouse went, as a real drag would, so only the release point decides
    // inside or outside.
    void MouseClick(HWND button, POINT up = {20, 20})
    {
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
        SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, At(up.x, up.y));
        SendMessageA(button, WM_LBUTTONUP, 0, At(up.x, up.y));
    }

    // Returns a new vector on each call, so calling it again after more input sees the later
    // clicks too.
    std::vector<Notification> Clicks() const { return parent.With(BN_CLICKED); }
};

// Set once by ClickHandlerMayDestroyTheButton so DestroyingParent can hand every message on to the
// parent's own procedure.
WNDPROC destroyerPrevious = nullptr;

// The control is destroyed before the message is forwarded, so the parent still records the click,
// while the button's WM_LBUTTONUP handling resumes with its window already gone.
LRESULT CALLBACK DestroyingParent(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED)
        DestroyWindow(reinterpret_cast<HWND>(lp));
    return CallWindowProcA(destroyerPrevious, w, m, wp, lp);
}

} // namespace

// Press and release at (5, 5) and (6, 6), both well inside the 40 x 40 face: capture and focus
// come with the press, the click and the end of capture only with the release.
TEST_F(ButtonTest, MousePressCapturesAndReleaseInsideClicks)
{
    HWND button = Button(1109);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(button, GetCapture());
    EXPECT_EQ(button, GetFocus());
    EXPECT_TRUE(Clicks().empty()) << "no click before the release";
    SendMessageA(button, WM_LBUTTONUP, 0, At(6, 6));
    EXPECT_EQ(nullptr, GetCapture());
    ASSERT_EQ(1u, Clicks().size());
    EXPECT_EQ(1109, Clicks()[0].id);
    EXPECT_EQ(button, Clicks()[0].from);
    // A push button does not latch, so its value reads 0 again right after the click.
    EXPECT_EQ(0, vaBtnGetValue(button)) << "a push button does not stay down";
}

// One release point past each edge: x -3 left of the face, y 45 below its 40 rows, x 41 right of
// it; each release must also end the capture, or the next press would find it still held.
TEST_F(ButtonTest, ReleaseOutsideDoesNotClick)
{
    HWND button = Button(1114);
    for (POINT outside : {POINT{-3, 20}, POINT{20, 45}, POINT{41, 0}}) {
        MouseClick(button, outside);
        EXPECT_EQ(nullptr, GetCapture());
    }
    EXPECT_TRUE(Clicks().empty());
    // Out and back in again before the release still clicks.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    // x 80 is outside and x 30 back inside; the click depends on where the mouse is at the
    // release, not on whether it ever left.
    SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, At(80, 20));
    SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, At(30, 20));
    SendMessageA(button, WM_LBUTTONUP, 0, At(30, 20));
    EXPECT_EQ(1u, Clicks().size());
}

TEST_F(ButtonTest, LosingTheCaptureCancelsThePress)
{
    HWND button = Button(1114);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
    // ReleaseCapture sends the button WM_CAPTURECHANGED; the test requires the press to be dropped
    // then, so the later release at the centre produces no click.
    ReleaseCapture();
    SendMessageA(button, WM_LBUTTONUP, 0, At(20, 20));
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(ButtonTest, KeyboardSpaceAndEnterClick)
{
    HWND button = Button(1016);
    SetFocus(button);
    // Space clicks only on its key-up, while Enter clicks on its key-down alone, hence 1 and then
    // 2 clicks.
    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(Clicks().empty()) << "Space clicks on its release";
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(1u, Clicks().size());
    SendMessageA(button, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(2u, Clicks().size());
    // Focus moving away between press and release cancels the press.
    HWND other = Button(1015, kButtonPush, 0, 60);
    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    // Moving focus sends the button WM_KILLFOCUS between the Space down and up; the count staying
    // at 2 shows the press was cancelled.
    SetFocus(other);
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(2u, Clicks().size());
    // Enter is the button's, not the dialog's default.
    MSG enter{button, WM_KEYDOWN, VK_RETURN, 0};
    // WM_GETDLGCODE with the Enter message in lParam; DLGC_WANTMESSAGE makes IsDialogMessage
    // deliver Enter to the button rather than treat it as the dialog's default push.
    EXPECT_TRUE(SendMessageA(button, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTMESSAGE);
}

TEST_F(ButtonTest, ToggleStaysDownUntilClickedAgain)
{
    HWND button = Button(1105, kButtonToggle);
    MouseClick(button);
    EXPECT_NE(0, vaBtnGetValue(button));
    MouseClick(button);
    EXPECT_EQ(0, vaBtnGetValue(button));
    // Each click notifies whatever the new value, so two clicks give two BN_CLICKED.
    EXPECT_EQ(2u, Clicks().size());
}

TEST_F(ButtonTest, GroupBehavesAsRadioButtons)
{
    HWND lineart = Button(1109, kButtonToggle, 1, 10);
    HWND gray = Button(1112, kButtonToggle, 1, 60);
    HWND colour = Button(1113, kButtonToggle, 1, 110);
    HWND speed = Button(1106, kButtonToggle, 2, 160);
    HWND invert = Button(1105, kButtonToggle, 0, 210);
    // The button in the second parent reuses id 1109 and group 1, so lifting it would show
    // grouping by id or group number without regard to the parent.
    TestParent otherDialog;
    HWND elsewhere = otherDialog.Child(kPictureButtonClass, 1109, 10, 10, 40, 40);
    vaBtnSetButtonType(elsewhere, kButtonToggle);
    vaBtnSetGroupID(elsewhere, 1);
    // All except gray start down; vaBtnSetValue sends no notification, so Clicks is still empty
    // before the click on gray.
    for (HWND b : {lineart, colour, speed, invert, elsewhere})
        vaBtnSetValue(b, 1);

    MouseClick(gray);
    EXPECT_NE(0, vaBtnGetValue(gray));
    EXPECT_EQ(0, vaBtnGetValue(lineart));
    EXPECT_EQ(0, vaBtnGetValue(colour));
    EXPECT_NE(0, vaBtnGetValue(speed)) << "another group";
    EXPECT_NE(0, vaBtnGetValue(invert)) << "no group";
    EXPECT_NE(0, vaBtnGetValue(elsewhere)) << "another parent";
    ASSERT_EQ(1u, Clicks().size()) << "only the pressed button notifies";
    EXPECT_EQ(1112, Clicks()[0].id);

    // Group select 3: the down button stays down when pressed again.
    vaBtnSetGroupSelect(gray, kGroupRadio);
    MouseClick(gray);
    EXPECT_NE(0, vaBtnGetValue(gray));
    // Pressing the down button again under kGroupRadio still notifies, so the count reaches 2
    // although the value stays nonzero.
    EXPECT_EQ(2u, Clicks().size());
    // Group select 1: pressing it again puts it up.
    vaBtnSetGroupSelect(gray, kGroupAtMostOne);
    MouseClick(gray);
    EXPECT_EQ(0, vaBtnGetValue(gray));
}

TEST_F(ButtonTest, SetValueNeitherNotifiesNorTouchesTheGroup)
{
    HWND a = Button(1106, kButtonToggle, 2, 10);
    HWND b = Button(1107, kButtonToggle, 2, 60);
    vaBtnSetValue(a, 1);
    vaBtnSetValue(b, 1);
    // Both group-2 buttons may be down at once when set directly; commands counts every
    // WM_COMMAND, not only BN_CLICKED.
    EXPECT_NE(0, vaBtnGetValue(a));
    EXPECT_NE(0, vaBtnGetValue(b));
    vaBtnSetValue(b, 0);
    EXPECT_EQ(0, vaBtnGetValue(b));
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(ButtonTest, DisabledButtonIgnoresMouseAndKeys)
{
    HWND button = Button(1325, kButtonToggle);
    // Every input path (mouse, Space, Enter and the standard BM_CLICK message) must leave no
    // capture, no click and the toggle still up.
    EnableWindow(button, FALSE);
    MouseClick(button);
    EXPECT_EQ(nullptr, GetCapture());
    SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
    SendMessageA(button, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Clicks().empty());
    EXPECT_EQ(0, vaBtnGetValue(button));
}

TEST_F(ButtonTest, ClickHandlerMayDestroyTheButton)
{
    HWND button = Button(1014);
    // The parent's answer to the click destroys the button (as EXIT does).
    destroyerPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        parent.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DestroyingParent)));
    // The destruction happens inside the WM_LBUTTONUP handling, before MouseClick's SendMessageA
    // returns; the handle is invalid afterwards and exactly one click was recorded.
    MouseClick(button);
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(1u, Clicks().size());
}

TEST_F(ButtonTest, FunctionsRefuseWindowsThatAreNoButton)
{
    HWND plain = parent.Child("STATIC", 5, 0, 0, 10, 10);
    // Created hidden with style 0, as in the balloon tests, so the vaBtn functions must refuse it
    // by its kind rather than by visibility.
    HWND balloon = parent.Child(kBalloonClass, 1020, 50, 50, 10, 10, 0);
    const PictureDescriptor red = Resource(kRedPicture);
    // The parent window is refused too, and vaBtnGetValue answers 0 for each window that is no
    // button, including null.
    for (HWND w : {plain, balloon, HWND(nullptr), parent.window}) {
        EXPECT_FALSE(vaBtnSetPicture(w, &red));
        EXPECT_FALSE(vaBtnSetPictureDown(w, &red));
        EXPECT_FALSE(vaBtnSetPictureDisabled(w, &red));
        EXPECT_FALSE(vaBtnSetBorderShowDefault(w, 0));
        EXPECT_FALSE(vaBtnSetBackColor(w, RGB(192, 192, 192)));
        EXPECT_FALSE(vaBtnSetSegmentShape(w, 1));
        EXPECT_FALSE(vaBtnSetSegmentRoundWidth(w, 50.0f));
        EXPECT_FALSE(vaBtnSetSegmentRoundHeight(w, 50.0f));
        EXPECT_FALSE(vaBtnSetPictureStyle(w, 1));
        EXPECT_FALSE(vaBtnSetGroupID(w, 1));
        EXPECT_FALSE(vaBtnSetButtonDownEffect(w, 1));
        EXPECT_FALSE(vaBtnSetButtonType(w, 1));
        EXPECT_FALSE(vaBtnSetGroupSelect(w, 3));
        EXPECT_FALSE(vaBtnSetValue(w, 1));
        EXPECT_EQ(0, vaBtnGetValue(w));
    }
    HWND button = Button(1);
    // The vaBln functions get the mirror test: the picture button, a static and null must all be
    // refused.
    for (HWND w : {plain, button, HWND(nullptr)}) {
        EXPECT_FALSE(vaBlnSetShape(w, 3));
        EXPECT_FALSE(vaBlnSetTailType(w, 2));
        EXPECT_FALSE(vaBlnSetText(w, "x"));
        EXPECT_FALSE(vaBlnSetAutoSize(w, 1));
        EXPECT_FALSE(vaBlnSetInterval(w, 500));
        EXPECT_FALSE(vaBlnSetIntervalNext(w, 1000));
    }
}

TEST_F(ButtonTest, PictureDescriptorsThatNameNoBitmapAreRefused)
{
    HWND button = Button(1);
    const PictureDescriptor good = Resource(kRedPicture);
    EXPECT_TRUE(vaBtnSetPicture(button, &good));
    struct Case {
        const char* name;
        PictureDescriptor descriptor;
    } cases[] = {
        {"missing resource", Resource(999)},
        {"resource id 0", Resource(0)},
        {"id beyond 16 bits", Resource(0x10000 + kRedPicture)},
        {"unknown kind", PictureDescriptor{7, 0, kRedPicture}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(vaBtnSetPicture(button, &c.descriptor)) << c.name;
    EXPECT_FALSE(vaBtnSetPicture(button, nullptr));
    const PictureDescriptor none{kPictureNone, 0, 0};
    // A descriptor of kind kPictureNone with zero fields is accepted as a valid setting, unlike
    // the null pointer just before it.
    EXPECT_TRUE(vaBtnSetPicture(button, &none));
}

// Pixels of the painted face: button 40 x 40, pictures 16 x 16 centred,
// so (20, 20) shows the picture and (6, 6) the face.
TEST_F(ButtonTest, FaceShowsThePictureOfItsState)
{
    // A 16 x 16 picture centred in 40 spans 12 to 28 on each axis, so (20, 20) lies in it and (6,
    // 6) outside it.
    HWND button = Button(1113, kButtonToggle);
    const PictureDescriptor red = Resource(kRedPicture), green = Resource(kGreenPicture),
                            blue = Resource(kBluePicture);
    vaBtnSetBackColor(button, RGB(192, 192, 192));
    vaBtnSetPicture(button, &red);
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(button, 20, 20)) << "up";
    EXPECT_EQ(RGB(192, 192, 192), PixelOf(button, 6, 6)) << "face in the back colour";

    vaBtnSetValue(button, 1);
    // Down without a down picture keeps showing the up picture.
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(button, 20, 20)) << "down without a down picture";
    vaBtnSetPictureDown(button, &green);
    EXPECT_EQ(RGB(0, 255, 0), PixelOf(button, 20, 20)) << "down";
    vaBtnSetValue(button, 0);

    // A push button held by the mouse looks down too.
    HWND push = Button(1015, kButtonPush, 0, 60);
    vaBtnSetPicture(push, &red);
    vaBtnSetPictureDown(push, &green);
    SendMessageA(push, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(RGB(0, 255, 0), PixelOf(push, 20, 20)) << "held";
    // x 90 is outside the 40-wide face while the button is still held, so the up picture shows
    // again; the release there then ends the press without a click.
    SendMessageA(push, WM_MOUSEMOVE, MK_LBUTTON, At(90, 5));
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(push, 20, 20)) << "held but the mouse is outside";
    SendMessageA(push, WM_LBUTTONUP, 0, At(90, 5));

    // The toggle is up again (value 0 since the step above), so the grey look comes from the up
    // picture.
    EnableWindow(button, FALSE);
    const COLORREF faded = PixelOf(button, 20, 20);
    EXPECT_NE(RGB(255, 0, 0), faded) << "disabled without its own picture: drawn grey";
    // Red above green in the faded pixel shows the grey drawing is derived from the red up
    // picture, not a plain grey fill.
    EXPECT_GT(GetRValue(faded), GetGValue(faded)) << "still the up picture underneath";
    vaBtnSetPictureDisabled(button, &red);
    // Giving the up picture as the disabled picture leaves the same grey pixel, so it is treated
    // as no disabled picture.
    EXPECT_EQ(faded, PixelOf(button, 20, 20)) << "the up picture again counts as none";
    vaBtnSetPictureDisabled(button, &blue);
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(button, 20, 20)) << "disabled";
}

TEST_F(ButtonTest, PictureStyleAndShape)
{
    HWND button = Button(1101);
    const PictureDescriptor red = Resource(kRedPicture);
    vaBtnSetPicture(button, &red);
    vaBtnSetBackColor(button, RGB(192, 192, 192));
    EXPECT_EQ(RGB(192, 192, 192), PixelOf(button, 6, 6)) << "centred: the face around it";
    vaBtnSetPictureStyle(button, kPictureFitted);
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(button, 6, 6)) << "fitted to the face";

    // By the CornerEllipse cases, 50 per cent of a 40 x 40 button gives a 20 x 20 corner and the
    // small shape min(40 / 4, 8) = 8; either leaves (0, 0) outside the face, while (3, 20) on the
    // left edge at mid-height stays inside the small shape.
    EXPECT_NE(kParentBrushColour, PixelOf(button, 0, 0)) << "square corner";
    vaBtnSetSegmentShape(button, kShapeRounded);
    vaBtnSetSegmentRoundWidth(button, 50.0f);
    vaBtnSetSegmentRoundHeight(button, 50.0f);
    EXPECT_EQ(kParentBrushColour, PixelOf(button, 0, 0)) << "the parent shows in a round corner";
    vaBtnSetSegmentShape(button, kShapeRoundedSmall);
    EXPECT_EQ(kParentBrushColour, PixelOf(button, 0, 0));
    EXPECT_NE(kParentBrushColour, PixelOf(button, 3, 20)) << "small corners leave the sides";
}

TEST_F(ButtonTest, PicturesComeFromTheModuleOfTheParent)
{
    // A parent created by a module without these bitmaps: the button's own
    // module (this program) is the fallback, the system's module has none.
    HWND button = Button(1);
    // With the parent pointing at user32, the bitmap still loads from the button's own module.
    SetWindowLongPtrA(parent.window, GWLP_HINSTANCE,
                      reinterpret_cast<LONG_PTR>(GetModuleHandleA("user32.dll")));
    const PictureDescriptor red = Resource(kRedPicture);
    EXPECT_TRUE(vaBtnSetPicture(button, &red));
    // Now both the parent and the button point at a module without the bitmap, so the picture is
    // refused.
    SetWindowLongPtrA(button, GWLP_HINSTANCE,
                      reinterpret_cast<LONG_PTR>(GetModuleHandleA("user32.dll")));
    EXPECT_FALSE(vaBtnSetPicture(button, &red));
    // GetModuleHandleA(nullptr) is this program's module; the picture loads again although the
    // button still names user32, so the parent's module is tried first.
    SetWindowLongPtrA(parent.window, GWLP_HINSTANCE,
                      reinterpret_cast<LONG_PTR>(GetModuleHandleA(nullptr)));
    EXPECT_TRUE(vaBtnSetPicture(button, &red));
}

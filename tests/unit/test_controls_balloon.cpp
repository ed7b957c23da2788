// The balloon vaBln10: it watches the mouse over its parent's controls,
// asks the parent for a text after the mouse rested, shows it beside the
// control and hides when the mouse leaves.
#include "controlstest.h"

namespace {

class BalloonTest : public ::testing::Test {
protected:
    TestParent parent;
    HWND balloon = nullptr;
    HWND button = nullptr;

    void SetUp() override
    {
        // As the dialog makes it: hidden child, 10 x 10 at 50, 50, id 1020.
        balloon = parent.Child(kBalloonClass, 1020, 50, 50, 10, 10, 0);
        ASSERT_TRUE(balloon != nullptr);
        vaBlnSetShape(balloon, 3);
        vaBlnSetTailType(balloon, 2);
        vaBlnSetAutoSize(balloon, 1);
        vaBlnSetInterval(balloon, 100);
        vaBlnSetIntervalNext(balloon, 100);
        button = parent.Child(kPictureButtonClass, 1109, 20, 20, 40, 40);
        SetCursorPos(0, 0);  // away from the parent
        Pump();
    }

    void Hover(HWND control)
    {
        RECT r;
        GetWindowRect(control, &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    bool Asked(size_t count, DWORD wait = 2000)
    {
        return PumpUntil([&] { return parent.asks.size() >= count; }, wait);
    }
};

} // namespace

TEST_F(BalloonTest, AsksForTheTextOfTheControlAndShowsIt)
{
    EXPECT_FALSE(IsWindowVisible(balloon));
    Hover(button);
    ASSERT_TRUE(Asked(1));
    const BalloonAsk& ask = parent.asks[0];
    EXPECT_EQ(balloon, ask.balloon);
    EXPECT_EQ(sizeof(BalloonRequest), ask.request.size);
    EXPECT_EQ(HandleTo32(button), ask.request.control) << "third 32-bit field";
    EXPECT_EQ(button, BalloonRequestControl(&ask.request));
    EXPECT_EQ(1109, ask.request.controlId);
    EXPECT_EQ(1020, ask.request.balloonId);

    Pump();
    ASSERT_TRUE(IsWindowVisible(balloon));
    RECT shown, control;
    GetWindowRect(balloon, &shown);
    GetWindowRect(button, &control);
    EXPECT_GT(shown.right - shown.left, 10) << "sized to the text";
    EXPECT_TRUE(shown.top == control.bottom || shown.bottom == control.top) << "beside the control";
    EXPECT_EQ(1u, parent.asks.size()) << "asked once while the mouse rests";

    SetCursorPos(0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(balloon); }, 1000)) << "hides when the mouse leaves";
}

TEST_F(BalloonTest, HidesAndAsksNothingWhileTheParentIsDisabled)
{
    Hover(button);
    ASSERT_TRUE(Asked(1));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(balloon) != FALSE; }, 1000));

    // As under a modal dialog the parent opened: the mouse still rests on the button.
    EnableWindow(parent.window, FALSE);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(balloon); }, 1000)) << "hides";
    EXPECT_FALSE(Asked(2, 600)) << "asks nothing while disabled";

    EnableWindow(parent.window, TRUE);
    EXPECT_TRUE(Asked(2, 2000)) << "asks again once enabled";
}

TEST_F(BalloonTest, WaitsForTheIntervalBeforeAsking)
{
    vaBlnSetInterval(balloon, 1500);
    Hover(button);
    EXPECT_FALSE(Asked(1, 400));
    EXPECT_TRUE(Asked(1, 3000));
}

TEST_F(BalloonTest, NextControlWaitsForIntervalNext)
{
    HWND second = parent.Child(kPictureButtonClass, 1110, 120, 20, 40, 40);
    vaBlnSetIntervalNext(balloon, 1500);
    Hover(button);
    ASSERT_TRUE(Asked(1));
    Hover(second);
    EXPECT_FALSE(Asked(2, 400));
    ASSERT_TRUE(Asked(2, 3000));
    EXPECT_EQ(1110, parent.asks[1].request.controlId);
}

TEST_F(BalloonTest, WithoutAnAnswerNothingShows)
{
    parent.answer.clear();
    Hover(button);
    ASSERT_TRUE(Asked(1));
    Pump();
    EXPECT_FALSE(IsWindowVisible(balloon));
}

TEST_F(BalloonTest, TheSmallestControlUnderTheMouseIsMeant)
{
    // A group frame with an id around the button, created before it.
    DestroyWindow(button);
    parent.Child("STATIC", 1007, 5, 5, 200, 150, WS_VISIBLE | SS_ETCHEDFRAME);
    button = parent.Child(kPictureButtonClass, 1109, 20, 20, 40, 40);
    // A disabled control still gets its balloon (the service buttons).
    EnableWindow(button, FALSE);
    Hover(button);
    ASSERT_TRUE(Asked(1));
    EXPECT_EQ(button, BalloonRequestControl(&parent.asks[0].request));
    POINT insideFrameOnly{150, 100};
    ClientToScreen(parent.window, &insideFrameOnly);
    SetCursorPos(insideFrameOnly.x, insideFrameOnly.y);
    ASSERT_TRUE(Asked(2));
    EXPECT_EQ(1007, parent.asks[1].request.controlId);
}

TEST_F(BalloonTest, ControlsWithoutIdAndHiddenOnesAreNotAsked)
{
    HWND unnamed = parent.Child("STATIC", -1, 200, 20, 40, 40, WS_VISIBLE | SS_BLACKRECT);
    HWND hidden = parent.Child(kPictureButtonClass, 1704, 260, 20, 40, 40, 0);
    Hover(unnamed);
    EXPECT_FALSE(Asked(1, 400));
    Hover(hidden);
    EXPECT_FALSE(Asked(1, 400));
}

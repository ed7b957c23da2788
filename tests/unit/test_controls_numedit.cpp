// The number edit PICSNumEdit32: range, value, typing, pasting and leaving
// the edit; and keyboard focus moving through a dialog of these controls.
#include <cstring>
#include <limits>

#include "controlstest.h"

namespace {

// The range record as the dialog fills it.
NumEditRange RangeRecord(double minimum, double maximum)
{
    // Value-initialisation zeroes every field not set below, so calls differ only in the two
    // bounds.
    NumEditRange r{};
    r.one = 1;
    r.minimum = minimum;
    r.maximum = maximum;
    r.last = 1;
    return r;
}

// Each test gets a fresh parent holding a number edit with ID 107 and a plain button. Range and
// value messages go to the outer control, while keys, selection and pasting go to the EDIT it
// hosts. Notifications the parent receives are counted through parent.With.
class NumberEditTest : public ::testing::Test {
protected:
    TestParent parent;
    HWND edit = nullptr;   // the control
    HWND inner = nullptr;  // the EDIT it hosts
    HWND other = nullptr;  // somewhere else for the focus to go

    void SetUp() override
    {
        edit = parent.Child(kNumberEditClass, 107, 10, 10, 70, 24);
        ASSERT_TRUE(edit != nullptr);
        // The hosted EDIT is the control's first child window.
        inner = GetWindow(edit, GW_CHILD);
        ASSERT_TRUE(inner != nullptr);
        other = parent.Child("BUTTON", 9, 100, 10, 50, 20);
    }

    // The record is passed by address with wParam 1; the result is 1 when the range is taken and 0
    // when it is refused.
    LRESULT SetRange(double minimum, double maximum)
    {
        NumEditRange r = RangeRecord(minimum, maximum);
        return SendMessageA(edit, kNumEditSetRange, 1, reinterpret_cast<LPARAM>(&r));
    }
    int Value() { return int(SendMessageA(edit, kNumEditGetValue, 0, 0)); }
    void ShowValue(int v) { SendMessageA(edit, kNumEditShowValue, WPARAM(v), 0); }
    std::string Text()
    {
        // This is the hosted EDIT's text, which the user sees, limited to 63 characters by the
        // buffer.
        char text[64] = "";
        GetWindowTextA(inner, text, sizeof text);
        return text;
    }
    void Type(const std::string& keys)
    {
        // Each character becomes one WM_CHAR with repeat count 1; the cast through unsigned char
        // stops bytes above 127 from being sign-extended into a huge WPARAM.
        for (char c : keys)
            SendMessageA(inner, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
    }
    void SelectAll() { SendMessageA(inner, EM_SETSEL, 0, -1); }
    void Paste(const char* text)
    {
        // The clipboard is emptied so CF_TEXT holds only this text. After SetClipboardData the
        // memory belongs to the clipboard, and WM_PASTE then makes the hosted EDIT insert it over
        // the current selection.
        ASSERT_TRUE(OpenClipboard(parent.window));
        EmptyClipboard();
        // strlen + 1 makes room for the terminating zero that CF_TEXT needs.
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
        memcpy(GlobalLock(data), text, strlen(text) + 1);
        GlobalUnlock(data);
        SetClipboardData(CF_TEXT, data);
        CloseClipboard();
        SendMessageA(inner, WM_PASTE, 0, 0);
    }
    // This counts every EN_CHANGE the parent has recorded since set-up, so tests compare totals
    // before and after a step.
    size_t Changes() const { return parent.With(EN_CHANGE).size(); }
};

} // namespace

TEST_F(NumberEditTest, ShowsValuesPulledIntoTheRange)
{
    // The range -50..50 is accepted with 1. Values outside it are clamped both in the text and in
    // Value, so 60 shows as "50" and -51 as "-50".
    EXPECT_EQ(1, SetRange(-50.0, 50.0));
    struct Case {
        int shown;
        const char* text;
        int value;
    } cases[] = {{0, "0", 0}, {-50, "-50", -50}, {37, "37", 37}, {60, "50", 50}, {-51, "-50", -50}};
    for (const auto& c : cases) {
        ShowValue(c.shown);
        EXPECT_EQ(c.text, Text()) << c.shown;
        EXPECT_EQ(c.value, Value()) << c.shown;
    }
    EXPECT_EQ(0u, Changes()) << "shown values are not reported as typing";
    // A narrower range pulls the shown value in.
    SetRange(0.0, 9600.0);
    // Narrowing to 0..9600 keeps the shown 0, and 19200 is then clamped to the upper bound, 9600.
    EXPECT_EQ("0", Text());
    ShowValue(19200);
    EXPECT_EQ("9600", Text());
}

TEST_F(NumberEditTest, RefusesRangesThatAreNoRange)
{
    SetRange(0.0, 100.0);
    ShowValue(40);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN bound and a null record pointer are both refused with 0, and 0..100 stays in force, so
    // 150 is still clamped to 100.
    EXPECT_EQ(0, SetRange(nan, 10.0));
    EXPECT_EQ(0, SendMessageA(edit, kNumEditSetRange, 1, 0)) << "no record";
    ShowValue(150);
    EXPECT_EQ(100, Value()) << "the old range still holds";
    // The bounds 50 and 10 are swapped to 10..50. The shown 100 is pulled down to 50, and 5 is
    // later pulled up to 10.
    EXPECT_EQ(1, SetRange(50.0, 10.0)) << "reversed bounds are put in order";
    EXPECT_EQ(50, Value());
    ShowValue(5);
    EXPECT_EQ(10, Value());
}

TEST_F(NumberEditTest, TypingReportsChangesAndTheValue)
{
    SetRange(-50.0, 50.0);
    SetFocus(edit);
    // Focus given to the outer control is passed on to the hosted EDIT.
    EXPECT_EQ(inner, GetFocus()) << "the hosted edit takes the focus";
    SelectAll();
    Type("-1");
    Type("2");
    EXPECT_EQ("-12", Text());
    EXPECT_EQ(-12, Value());
    // Three keys typed over the selection give three EN_CHANGE notifications, one per key. The
    // last one carries the outer control's handle and ID 107, not those of the hosted EDIT.
    ASSERT_EQ(3u, Changes());
    const Notification change = parent.With(EN_CHANGE).back();
    EXPECT_EQ(107, change.id);
    EXPECT_EQ(edit, change.from);
    // Up and Down step the value, reported like typing.
    SendMessageA(inner, WM_KEYDOWN, VK_UP, 0);
    // Up raises -12 to -11, a step of 1, and counts as a fourth change.
    EXPECT_EQ(-11, Value());
    EXPECT_EQ(4u, Changes());
}

TEST_F(NumberEditTest, RefusesKeysThatMakeNoNumber)
{
    SetRange(0.0, 9600.0);
    ShowValue(300);
    SetFocus(edit);
    struct Case {
        const char* name;
        const char* keys;
    } cases[] = {
        {"letters", "abc"}, {"a decimal point", "."}, {"a sign below no negative range", "-"},
        {"blanks", " "},    {"a plus sign", "+"},     {"punctuation", ",e"},
    };
    for (const auto& c : cases) {
        // The caret is placed after "300" before each case, so any key that was accepted would
        // lengthen the text.
        SendMessageA(inner, EM_SETSEL, 3, 3);
        Type(c.keys);
        EXPECT_EQ("300", Text()) << c.name;
    }
    // Refused keys never count as changes.
    EXPECT_EQ(0u, Changes());
    // At most nine digits.
    SelectAll();
    Type("1234567890");
    // Of ten digits typed over the selection, only the first nine are kept.
    EXPECT_EQ("123456789", Text());
    // A minus is only a first character.
    SetRange(-50.0, 50.0);
    SelectAll();
    // Within -50..50, a minus typed after a digit is dropped, but one typed at position 0 is kept.
    Type("5-");
    EXPECT_EQ("5", Text());
    SendMessageA(inner, EM_SETSEL, 0, 0);
    Type("-");
    EXPECT_EQ("-5", Text());
    // Backspace still works.
    SendMessageA(inner, EM_SETSEL, 2, 2);
    // Backspace arrives as a WM_CHAR once keys are translated, so it is sent that way here. It
    // removes the 5 and leaves a lone minus, which typing allows.
    SendMessageA(inner, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("-", Text());
}

TEST_F(NumberEditTest, PastesOnlyNumbers)
{
    SetRange(-50.0, 50.0);
    ShowValue(7);
    SetFocus(edit);
    struct Case {
        const char* pasted;
        const char* text;
    } cases[] = {
        {" 42 \r\n", "42"}, {"+3", "3"}, {"-20", "-20"}, {"forty", "-20"},
        {"1.5", "-20"},     {"", "-20"}, {"12345678901", "-20"},
    };
    // Pasted text has its surrounding blanks and line ends trimmed and a leading plus dropped.
    // Letters, a decimal point, empty text or more than nine digits are refused and leave "-20" in
    // place.
    for (const auto& c : cases) {
        SelectAll();
        Paste(c.pasted);
        EXPECT_EQ(c.text, Text()) << "'" << c.pasted << "'";
    }
    SetFocus(other);
    // With the focus elsewhere, narrowing to 0..100 pulls -20 up to 0 straight away.
    SetRange(0.0, 100.0);
    EXPECT_EQ("0", Text());
    SetFocus(edit);
    SelectAll();
    Paste("-5");
    EXPECT_EQ("0", Text()) << "no minus in a range without negative values";
}

TEST_F(NumberEditTest, LeavingPullsTheTypedValueIntoTheRange)
{
    SetRange(0.0, 9600.0);
    ShowValue(300);
    SetFocus(edit);
    SelectAll();
    Type("99999");
    // While the user is typing, the text keeps "99999" but Value already reports it clamped to
    // 9600.
    EXPECT_EQ("99999", Text()) << "left alone while typing";
    EXPECT_EQ(9600, Value());
    const size_t typed = Changes();
    SetFocus(other);
    EXPECT_EQ("9600", Text());
    // Leaving the control rewrites the text to "9600" and raises exactly one more EN_CHANGE for
    // that rewrite.
    EXPECT_EQ(typed + 1, Changes()) << "the correction is reported";

    // Nothing typed: the last number comes back.
    SetFocus(edit);
    SelectAll();
    // After an emptied edit, Value still reports the last number, 9600, and leaving the control
    // puts that number back as text.
    SendMessageA(inner, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("", Text());
    EXPECT_EQ(9600, Value());
    SetFocus(other);
    EXPECT_EQ("9600", Text());

    // A lone minus likewise.
    SetRange(-50.0, 50.0);
    ShowValue(-5);
    SetFocus(edit);
    SelectAll();
    Type("-");
    // A lone minus is not a number either, so Value keeps -5 and leaving restores "-5".
    EXPECT_EQ(-5, Value());
    SetFocus(other);
    EXPECT_EQ("-5", Text());
}

TEST_F(NumberEditTest, ShowingTheSameValueLeavesTypingAlone)
{
    SetRange(0.0, 9600.0);
    ShowValue(300);
    SetFocus(edit);
    SelectAll();
    SendMessageA(inner, WM_CHAR, VK_BACK, 1);
    ShowValue(300);  // the dialog re-shows the stored value as the mouse moves
    // Re-showing the value the control already holds does not overwrite text the user is editing,
    // even empty text.
    EXPECT_EQ("", Text());
    Type("1200");
    // Showing 1200 while "1200" is typed changes nothing.
    ShowValue(1200);
    EXPECT_EQ("1200", Text());
    SelectAll();
    Type("99999");
    ShowValue(9600);
    EXPECT_EQ("99999", Text()) << "pulled in when the focus leaves, not before";
    ShowValue(600);
    EXPECT_EQ("600", Text()) << "another value is shown at once";
    SetFocus(other);
    // Once the control has lost focus, any shown value replaces the text at once.
    ShowValue(700);
    EXPECT_EQ("700", Text());
}

TEST_F(NumberEditTest, ActsAsOneControlForTheDialog)
{
    SetRange(0.0, 9600.0);
    ShowValue(600);
    BOOL ok = FALSE;
    // GetDlgItemInt and SetDlgItemInt address the outer control's ID, so the outer control must
    // read and set the hosted EDIT's text through the window-text messages.
    EXPECT_EQ(600u, GetDlgItemInt(parent.window, 107, &ok, FALSE));
    EXPECT_TRUE(ok);
    SetDlgItemInt(parent.window, 107, 1200, FALSE);
    EXPECT_EQ("1200", Text());
    EXPECT_EQ(1200, Value());
    EXPECT_EQ(107, GetDlgCtrlID(inner)) << "the dialog recognises the edit under the mouse";
    // Disabling the outer control disables the hosted EDIT with it, and enabling the outer control
    // enables it again.
    EnableWindow(edit, FALSE);
    EXPECT_FALSE(IsWindowEnabled(inner));
    EnableWindow(edit, TRUE);
    EXPECT_TRUE(IsWindowEnabled(inner));
}

TEST(PicsLibrary, VersionAndGlobalClass)
{
    // The version is expected to be 100. The picture button and balloon classes come from
    // btn32d10.dll, so both libraries must already be loaded for these lookups to succeed.
    EXPECT_EQ(100, GetPICSVersion());
    WNDCLASSA wc{};
    // A global class is found whatever module asks.
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kNumberEditClass, &wc));
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kPictureButtonClass, &wc));
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kBalloonClass, &wc));
}

namespace {

// An in-memory dialog template: the controls of a row of the dialog.
struct Item {
    // Each item describes one control of the template: its class name, its control ID, and the
    // styles added to WS_CHILD | WS_VISIBLE.
    const char* className;
    int id;
    DWORD style;
};

// Builds a DLGTEMPLATE followed by one DLGITEMTEMPLATE per item, all as 16-bit words. The dialog
// is 300x60 dialog units and uses no font. Its controls, each 40x20, form a row starting at x=5
// and spaced 50 units apart, so the third control sits at x=105.
std::vector<WORD> DialogTemplate(const std::vector<Item>& items)
{
    std::vector<WORD> t;
    // The low word goes first, matching the little-endian DWORD layout of the template.
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    // Each char is widened to a WORD, so names must be ASCII to give the right UTF-16 text; a zero
    // word ends the string.
    auto text = [&](const char* s) {
        while (*s)
            t.push_back(WORD(*s++));
        t.push_back(0);
    };
    dword(WS_POPUP | WS_VISIBLE);
    dword(0);
    // cdit must equal the number of items appended below.
    t.push_back(WORD(items.size()));
    for (short v : {0, 0, 300, 60})
        t.push_back(WORD(v));
    t.push_back(0);  // no menu
    t.push_back(0);  // standard class
    t.push_back(0);  // no title
    short x = 5;
    for (const Item& item : items) {
        // The vector's storage starts DWORD aligned, so an odd word count means the next item
        // would start on a 2-byte boundary; one padding word corrects that.
        if (t.size() % 2)
            t.push_back(0);  // items are DWORD aligned
        dword(WS_CHILD | WS_VISIBLE | item.style);
        // The item's extended style comes after its style and is zero here.
        dword(0);
        for (short v : {x, short(5), short(40), short(20)})
            t.push_back(WORD(v));
        t.push_back(WORD(item.id));
        // The class name is followed by an empty title and a zero word for the size of the
        // creation data.
        text(item.className);
        text("");
        t.push_back(0);
        x += 50;
    }
    return t;
}

// This procedure handles no message, which leaves all behaviour to the default dialog manager.
INT_PTR CALLBACK NothingHandled(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void Tab(HWND dialog)
{
    // A Tab key-down addressed to the focused window is handed to IsDialogMessageA, which moves
    // the focus without needing a message loop.
    MSG msg{GetFocus(), WM_KEYDOWN, VK_TAB, 0};
    IsDialogMessageA(dialog, &msg);
}

// The dialog's control that has the focus (or holds the window that has it).
int FocusedId(HWND dialog)
{
    HWND focus = GetFocus();
    // The loop climbs from the focused window to the dialog's direct child, so focus inside the
    // number edit's hosted EDIT counts as ID 106. It returns 0 when the focus is outside the
    // dialog.
    while (focus && GetParent(focus) != dialog)
        focus = GetParent(focus);
    return focus ? GetDlgCtrlID(focus) : 0;
}

} // namespace

TEST(ControlsDialog, TabMovesThroughTheTabStopsInOrder)
{
    const auto templ = DialogTemplate({
        {kPictureButtonClass, 1109, WS_TABSTOP},
        {kPictureButtonClass, 1110, 0},
        {kNumberEditClass, 106, WS_TABSTOP},
        {kPictureButtonClass, 1111, WS_TABSTOP | WS_DISABLED},
        {kPictureButtonClass, 1112, WS_TABSTOP},
    });
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(templ.data()),
                                             nullptr, NothingHandled, 0);
    ASSERT_TRUE(dialog != nullptr);
    SetFocus(GetDlgItem(dialog, 1109));
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        Tab(dialog);
        visited.push_back(FocusedId(dialog));
    }
    // Starting on 1109, four Tabs visit 106 and 1112, then wrap to 1109 and 106 again. 1110 lacks
    // WS_TABSTOP and 1111 is disabled, so both are skipped.
    EXPECT_EQ((std::vector<int>{106, 1112, 1109, 106}), visited)
        << "no tab stop, disabled: skipped";
    // Pictures of a dialog come from the module that created it.
    const PictureDescriptor red = Resource(kRedPicture);
    EXPECT_TRUE(vaBtnSetPicture(GetDlgItem(dialog, 1109), &red));
    DestroyWindow(dialog);
}

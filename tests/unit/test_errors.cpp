// DS_Error: the texts it composes from the model file and the driver status.
#include "testsupport.h"

#include "driver.h"
#include "errors.h"
#include "messagebox.h"

namespace {

// This is the status FakeStatus hands back; tests set it before each DS_Error call.
LONG fakeStatus;
// Installed as driver.parallPortStatusEx, it ignores the byte buffers, writes fakeStatus through
// the last pointer and returns 1.
int WINAPI FakeStatus(BYTE*, BYTE*, BYTE*, LONG* status)
{
    *status = fakeStatus;
    return 1;
}

// In the English section, each IDS_ key gives the first line of a fixed code's message, and its
// numbered keys (...1, ...2) give further lines. Each ErrN key gives the text for driver status N.
const char kEnglishModel[] =
    "[LANGUAGE]\r\nLANGUAGE=English\r\n"
    "[English]\r\n"
    "IDS_LOWMEMORY=Not enough memory.\r\n"
    "IDS_NOPAPER=No paper.\r\nIDS_NOPAPER1=Load paper.\r\n"
    "IDS_NODISK=Disk full.\r\nIDS_NODISK1=Free space.\r\n"
    "IDS_WRITEERROR=W0\r\nIDS_WRITEERROR1=W1\r\nIDS_WRITEERROR2=W2\r\nIDS_WRITEERROR3=W3\r\n"
    "IDS_WRITEERROR4=W4\r\n"
    "IDS_BADSIZE=Area too small.\r\nIDS_BADWIDTH=Bad width.\r\n"
    "IDS_WARMUP=Warming up.\r\nIDS_WARMUP1=Wait.\r\n"
    "Err42=Paper jam.\r\nErr155=Lamp cold.\r\n";

// Each entry is one fixed code with the box text expected with the model file and without it.
struct FixedCase {
    LONG code;
    const char* withTexts;    // nullptr: no box
    const char* withDefaults; // no model file, or an unknown language
};

// Codes 3 and 705 show no box at all. Every other text begins with two newlines and joins its
// lines with single newlines, so 704 uses five keys, and each missing key becomes the word Error.
const FixedCase kFixedCases[] = {
    {2, "\n\nNot enough memory.", "\n\nError"},
    {3, nullptr, nullptr},
    {701, "\n\nNo paper.\nLoad paper.", "\n\nError\nError"},
    {703, "\n\nDisk full.\nFree space.", "\n\nError\nError"},
    {704, "\n\nW0\nW1\nW2\nW3\nW4", "\n\nError\nError\nError\nError\nError"},
    {705, nullptr, nullptr},
    {710, "\n\nArea too small.", "\n\nError"},
    {711, "\n\nBad width.", "\n\nError"},
};

class ErrorTest : public SourceTest {
protected:
    void SetUp() override
    {
        SourceTest::SetUp();
        // Only the status query is filled in, which is all the driver-status group of codes needs.
        driver.parallPortStatusEx = FakeStatus;
        fakeStatus = 42; // fixed codes must not consult it
    }
    // Clears the recorded boxes, then raises the error with an owner handle that is only compared.
    // It checks either that no box appeared, or that exactly one did, with the expected text,
    // caption "Message", system-modal exclamation flags and the same owner.
    void ExpectBox(LONG code, const char* expected)
    {
        SCOPED_TRACE(code);
        boxes.boxes.clear();
        HWND owner = reinterpret_cast<HWND>(0x1234);
        DS_Error(owner, "caller text", code);
        if (!expected) {
            EXPECT_TRUE(boxes.boxes.empty());
            return;
        }
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_EQ(expected, boxes.Last().text);
        EXPECT_EQ("Message", boxes.Last().caption);
        EXPECT_EQ(UINT(MB_SYSTEMMODAL | MB_ICONEXCLAMATION), boxes.Last().flags);
        EXPECT_EQ(owner, boxes.Last().owner);
    }
};

} // namespace

TEST_F(ErrorTest, FixedCodesWithTheModelFile)
{
    files.Write("\\7d32.ini", kEnglishModel);
    for (const auto& c : kFixedCases)
        ExpectBox(c.code, c.withTexts);
}

TEST_F(ErrorTest, FixedCodesWithoutTheModelFile)
{
    for (const auto& c : kFixedCases)
        ExpectBox(c.code, c.withDefaults);
}

TEST_F(ErrorTest, FixedCodesWithAMissingLanguageSection)
{
    std::string model = kEnglishModel;
    // Replacing 16 characters, the length of "LANGUAGE=English", points LANGUAGE at a section that
    // does not exist, which must give the same defaults as having no file.
    model.replace(model.find("LANGUAGE=English"), 16, "LANGUAGE=Klingon");
    files.Write("\\7d32.ini", model);
    for (const auto& c : kFixedCases)
        ExpectBox(c.code, c.withDefaults);
}

TEST_F(ErrorTest, DriverStatusGroup)
{
    files.Write("\\7d32.ini", kEnglishModel);
    struct Case {
        LONG code;
        LONG status;
        const char* expected;
    };
    // Under 713, status 155 or 164 shows only the warm-up lines, and status 42 shows the number
    // with its Err42 text. Codes 11 and 706 show the number and its text, or "Unknow error." when
    // the key is missing. Status 0 shows nothing, and code 4 shows only the caller text.
    const Case cases[] = {
        {713, 155, "Warming up.\nWait."},
        {713, 164, "Warming up.\nWait."},
        {713, 42, "Error Code : 42\n\nPaper jam."},
        {11, 155, "Error Code : 155\n\nLamp cold."},
        {11, 7, "Error Code : 7\n\nUnknow error."},
        {706, -3, "Error Code : -3\n\nUnknow error."},
        {9, 0, nullptr},
        {713, 0, nullptr},
        {4, 123, "caller text"},
    };
    for (const auto& c : cases) {
        fakeStatus = c.status;
        ExpectBox(c.code, c.expected);
    }
}

TEST_F(ErrorTest, WarmUpDefaultsWithoutTheModelFile)
{
    fakeStatus = 155;
    // Without a model file the warm-up message uses built-in English lines.
    ExpectBox(713, "Scanner lamp does not warm up yet.\nPlease wait 30 seconds and try again.");
}

TEST_F(ErrorTest, CallerTextMayBeNull)
{
    fakeStatus = 123;
    // With status 123, code 11 shows the caller text, so a null caller text gives an empty box
    // text.
    DS_Error(nullptr, nullptr, 11);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("", boxes.Last().text);
}

TEST_F(ErrorTest, NoDriverBoundShowsNothingForTheStatusGroup)
{
    // An empty table has no status query, so the driver group shows nothing. A fixed code still
    // gets its default text, since no model file is written here.
    driver = DriverTable{};
    ExpectBox(11, nullptr);
    ExpectBox(706, nullptr);
    ExpectBox(2, "\n\nError") ; // fixed codes need no driver
}

TEST_F(ErrorTest, LongTextsAreCutAtTheMessageLimit)
{
    const std::string longText(400, 'x');
    std::string model = "[LANGUAGE]\r\nLANGUAGE=English\r\n[English]\r\n";
    for (const char* key : {"IDS_WRITEERROR", "IDS_WRITEERROR1", "IDS_WRITEERROR2", "IDS_WRITEERROR3",
                            "IDS_WRITEERROR4", "IDS_BADSIZE", "Err42"})
        model += std::string(key) + "=" + longText + "\r\n";
    files.Write("\\7d32.ini", model);

    // Each key's text is cut to 179 characters.
    DS_Error(nullptr, nullptr, 710);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("\n\n" + std::string(179, 'x'), boxes.Last().text) << "each text at most 179";

    DS_Error(nullptr, nullptr, 704);
    // With five write-error keys the whole box is cut at kErrorTextMax: 2 newlines + 179 + 1
    // newline + 73 = 255 characters, so only part of the second key fits.
    EXPECT_EQ(kErrorTextMax, boxes.Last().text.size());
    EXPECT_EQ("\n\n" + std::string(179, 'x') + "\n" + std::string(73, 'x'), boxes.Last().text);

    fakeStatus = 123;
    DS_Error(nullptr, longText.c_str(), 11);
    // A caller text longer than the limit is also cut to kErrorTextMax.
    EXPECT_EQ(std::string(kErrorTextMax, 'x'), boxes.Last().text);
}

// While a box of the data source is up, no window of the application's
// thread takes input, whatever the box's owner: a key meant for the box
// cannot reach the scanning dialog. Afterwards they take it again, with the
// focus where it was.
TEST_F(ErrorTest, WhileABoxIsUpNoWindowOfTheThreadCanBeOperated)
{
    // These are static because the capture-less lambda installed as messageBoxHook can reach them
    // no other way.
    static HWND watched[2];
    static bool enabledDuringBox[2];
    HWND application = CreateWindowA("STATIC", "application", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                     nullptr, nullptr, nullptr);
    HWND dialog = CreateWindowA("STATIC", "dialog", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, application, nullptr,
                                nullptr, nullptr);
    HWND button = CreateWindowA("BUTTON", "CALIBRATION", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 40, 20, dialog,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    watched[0] = application;
    watched[1] = dialog;
    SetFocus(button);
    const HWND focusBefore = GetFocus();
    // The recording hook is saved and put back, so the box raised after it is recorded again.
    const MessageBoxHook recorder = messageBoxHook;
    // The hook runs while the box is up, so it samples both top-level windows' enabled state at
    // that moment, then returns IDOK as though the box were dismissed.
    messageBoxHook = [](HWND, const char*, const char*, UINT) {
        for (int i = 0; i < 2; ++i)
            enabledDuringBox[i] = IsWindowEnabled(watched[i]) != FALSE;
        return IDOK;
    };
    // With either a null owner or the application window as owner, every window of the thread must
    // be disabled, then enabled again, with the focus back on the button.
    for (HWND owner : {HWND(nullptr), application}) {
        enabledDuringBox[0] = enabledDuringBox[1] = true;
        DS_Error(owner, nullptr, 701);
        EXPECT_FALSE(enabledDuringBox[0]) << "owner " << owner;
        EXPECT_FALSE(enabledDuringBox[1]) << "owner " << owner;
        EXPECT_TRUE(IsWindowEnabled(application));
        EXPECT_TRUE(IsWindowEnabled(dialog));
        EXPECT_EQ(GetFocus(), focusBefore);
    }
    messageBoxHook = recorder;
    // A window that was disabled before stays disabled.
    EnableWindow(dialog, FALSE);
    // The dialog is disabled before the call, so afterwards only windows that DS_Error itself
    // disabled may be enabled again.
    DS_Error(nullptr, nullptr, 701);
    EXPECT_FALSE(IsWindowEnabled(dialog));
    // Destroying the owner also destroys the dialog it owns, along with the dialog's button.
    DestroyWindow(application);
}

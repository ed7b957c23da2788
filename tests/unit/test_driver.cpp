// Binding and releasing the scanner driver.
#include "testsupport.h"

#include <cstring>

#include "architecture.h"
#include "driver.h"
#include "errors.h"
#include "profile.h"

namespace {

class DriverTest : public SourceTest {
protected:
    void Model(const std::string& path, const std::string& device, const std::string& transfer)
    {
        // Each call replaces the whole model file. The driver folder key goes under [DS], and the
        // device (TWDSM) and transfer (SCANMODE) library names go in the [English] section that
        // LANGUAGE selects.
        files.Write("\\7d32.ini", std::string("[DS]\r\n") + kDriverFolderKey + "=" + path + "\r\n[LANGUAGE]\r\nLANGUAGE=English\r\n[English]\r\nTWDSM=" +
                                      device + "\r\nSCANMODE=" + transfer + "\r\n");
    }
};

} // namespace

TEST_F(DriverTest, FolderRewrite)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // A folder that already contains twain_32, in either case, is left untouched. Any other folder
    // is upper-cased and gets _32 after its first TWAIN, so twain_64 becomes TWAIN_32_64, and of
    // two twain components only the first changes.
    for (Case c : {Case{"\\twain\\", "\\TWAIN_32\\"}, Case{"\\twain_32\\", "\\twain_32\\"},
                   Case{"\\TWAIN_32\\", "\\TWAIN_32\\"}, Case{"\\twain_64\\", "\\TWAIN_32_64\\"},
                   Case{"\\drivers\\", "\\DRIVERS\\"}, Case{"\\a\\twain\\twain\\", "\\A\\TWAIN_32\\TWAIN\\"},
                   Case{"", ""}}) {
        char folder[100];
        std::strcpy(folder, c.before);
        RewriteDriverFolder(folder, sizeof folder);
        EXPECT_STREQ(c.after, folder) << c.before;
    }
    // "\twain\" is 7 characters; with _32 inserted it would need 10 characters plus the
    // terminator, 11 bytes, which is one more than tight holds.
    char tight[10] = "\\twain\\";
    RewriteDriverFolder(tight, sizeof tight);
    EXPECT_STREQ("\\TWAIN\\", tight) << "no room to insert: left upper-cased, never overrun";
}

TEST_F(DriverTest, BindsByNameAndRewritesTheFolder)
{
    // The copy lies under the folder as written, and binding still succeeds, while driverFolder
    // afterwards holds the rewritten form.
    files.CopyFromBin("fakedevice.dll", "\\twain\\fakedevice.dll");
    Model("\\twain\\", "fakedevice.dll", "missing-transfer.dll");
    ASSERT_TRUE(BindDriver()) << "a missing transfer library does not stop the binding";
    EXPECT_TRUE(DriverBound());
    // Exports the device library offers are filled in. The others stay null instead of failing the
    // bind.
    EXPECT_NE(nullptr, driver.openDeviceDriver);
    EXPECT_NE(nullptr, driver.testScanner);
    EXPECT_EQ(nullptr, driver.avMemXfer);
    EXPECT_EQ(nullptr, driver.createDIB);
    EXPECT_EQ(nullptr, driver.pageFeed) << "not offered by this library";
    EXPECT_STREQ("\\TWAIN_32\\", driverFolder);
    EXPECT_EQ(std::string::npos, files.Read("\\fakedevice.log").find("OpenDeviceDriver"))
        << "OpenDeviceDriver is never called";

    // Unbinding calls CloseDeviceDriver, clears the table, and frees the library, leaving no
    // loaded copy that GetModuleHandleA could find.
    UnbindDriver();
    EXPECT_FALSE(DriverBound());
    EXPECT_EQ(nullptr, driver.testScanner);
    EXPECT_EQ(nullptr, GetModuleHandleA("fakedevice.dll"));
    EXPECT_NE(std::string::npos, files.Read("\\fakedevice.log").find("CloseDeviceDriver"));
}

TEST_F(DriverTest, DeviceLibraryWithoutOpenDeviceDriverIsRefused)
{
    files.CopyFromBin("noopen.dll", "\\fakedrv\\noopen.dll");
    Model("\\fakedrv\\", "noopen.dll", "tevran.dll");
    // A device library without OpenDeviceDriver is refused and unloaded, and the table stays
    // empty. A later UnbindDriver therefore has nothing to close.
    EXPECT_FALSE(BindDriver());
    EXPECT_FALSE(DriverBound());
    EXPECT_EQ(nullptr, driver.testScanner);
    EXPECT_EQ(nullptr, GetModuleHandleA("noopen.dll"));
    UnbindDriver();
    EXPECT_EQ(std::string::npos, files.Read("\\fakedevice.log").find("CloseDeviceDriver"))
        << "a refused library is never closed";
}

TEST_F(DriverTest, MissingDeviceLibraryOrModelFileFails)
{
    Model("\\fakedrv\\", "nothere.dll", "tevran.dll");
    EXPECT_FALSE(BindDriver());
    files.Remove("\\7d32.ini");
    // Without a model file the folder falls back to the literal "Error", and the library that
    // binding then looks for is absent.
    EXPECT_FALSE(BindDriver()) << "folder \"Error\", morlin.dll there does not exist";
    EXPECT_STREQ("Error", driverFolder);
}

TEST_F(DriverTest, BindingTwiceReleasesTheEarlierBinding)
{
    files.CopyFromBin("fakedevice.dll", "\\fakedrv\\fakedevice.dll");
    Model("\\fakedrv\\", "fakedevice.dll", "x.dll");
    ASSERT_TRUE(BindDriver());
    // A second bind while already bound must not add a load: one UnbindDriver afterwards leaves
    // the module fully unloaded.
    ASSERT_TRUE(BindDriver());
    UnbindDriver();
    EXPECT_EQ(nullptr, GetModuleHandleA("fakedevice.dll")) << "one load per binding";
}

TEST_F(DriverTest, EnableAfterEnableKeepsTheDriverTheModelFileStillNames)
{
    files.CopyFromBin("fakedevice.dll", "\\fakedrv\\fakedevice.dll");
    files.CopyFromBin("fakedevice.dll", "\\fakedrv\\transfer.dll");
    files.CopyFromBin("fakedevice.dll", "\\otherdrv\\fakedevice.dll");
    files.Remove("\\fakedevice.log");
    Model("\\fakedrv\\", "fakedevice.dll", "transfer.dll");
    ASSERT_TRUE(BindDriver());
    const HMODULE device = driver.deviceLibrary;
    // Clearing one entry shows that binding again with the same model refills the table while
    // keeping the same module handle.
    driver.testScanner = nullptr;
    ASSERT_TRUE(BindDriver());
    EXPECT_EQ(device, driver.deviceLibrary) << "not released and loaded again";
    EXPECT_NE(nullptr, driver.testScanner) << "the table is filled again";
    EXPECT_STREQ("\\FAKEDRV\\", driverFolder);
    EXPECT_EQ(std::string::npos, files.Read("\\fakedevice.log").find("CloseDeviceDriver"));

    // Another driver named: the first is closed and released.
    Model("\\otherdrv\\", "fakedevice.dll", "transfer.dll");
    // A model naming another folder makes binding close and free the first library, then load the
    // copy from \otherdrv\, as the log and the module path confirm.
    ASSERT_TRUE(BindDriver()) << "a missing transfer library does not stop the binding";
    EXPECT_NE(std::string::npos, files.Read("\\fakedevice.log").find("CloseDeviceDriver"));
    char loaded[MAX_PATH];
    GetModuleFileNameA(driver.deviceLibrary, loaded, MAX_PATH);
    EXPECT_EQ(WindowsPath("\\otherdrv\\fakedevice.dll"), std::string(loaded));
    UnbindDriver();
    EXPECT_EQ(nullptr, GetModuleHandleA("fakedevice.dll")) << "one load per binding";
}

TEST_F(DriverTest, ErrorReportAsksTheBoundDriver)
{
    files.CopyFromBin("fakedevice.dll", "\\fakedrv\\fakedevice.dll");
    Model("\\fakedrv\\", "fakedevice.dll", "x.dll");
    files.Write("\\fakedevice.ini", "[Fake]\r\nStatus=42\r\n");
    // Code 11 asks the driver for its status, so with nothing bound no box appears. Once bound,
    // the device reports 42, the Status value from its ini file.
    DS_Error(nullptr, "", 11);
    EXPECT_TRUE(boxes.boxes.empty()) << "no driver bound: nothing to describe";
    ASSERT_TRUE(BindDriver());
    DS_Error(nullptr, "", 11);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("Error Code : 42\n\nUnknow error.", boxes.Last().text);
    UnbindDriver();
    DS_Error(nullptr, "", 11);
    EXPECT_EQ(1u, boxes.boxes.size()) << "the status query runs after close without the table";
}

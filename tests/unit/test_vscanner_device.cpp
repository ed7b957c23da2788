// The virtual scanner's device library: ability records, the call log, the
// fault switches and the feeder's sheets shared with the transfer library.
#include <cstring>
#include <functional>

#include "vscanner_test.h"

namespace {

// Reads a fixed-size character field as text, stopping at the first NUL or after size bytes,
// whichever comes first. A field filled to the brim without a terminator still reads in full, and
// "KM530C" in a 20-byte field reads as 6 characters.
std::string Text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Adds nothing to VirtualScannerTest; it only gives these cases their own suite name.
class DeviceTest : public VirtualScannerTest {};

} // namespace

TEST_F(DeviceTest, AbilityRecordsHaveTheDefaultsWithoutConfiguration)
{
    BasicAbility basic;
    // Filling the record with 0xEE first means any field the call leaves unwritten keeps that byte
    // and fails its check, instead of passing on a chance zero.
    std::memset(&basic, 0xEE, sizeof basic);
    ASSERT_EQ(1, d.getAbilityForUI(&basic));
    // The 8-byte comparison includes two NUL bytes: a model name shorter than the field is padded
    // with zeros to its end.
    EXPECT_EQ(0, std::memcmp(basic.modelName, "KM530C\0\0", 8));
    // Only four firmware bytes are compared; the configured case shows "2.3456789" kept as "2.34"
    // in this record.
    EXPECT_EQ(0, std::memcmp(basic.firmwareVersion, "1.10", 4));
    EXPECT_EQ(600, basic.opticalResolution);
    EXPECT_EQ(1200, basic.maxXResolution);
    EXPECT_EQ(1200, basic.maxYResolution);
    EXPECT_EQ(1, basic.hasExtendedAbility);
    EXPECT_EQ(32, basic.colorFlags);
    EXPECT_EQ(160, basic.scannerType);
    EXPECT_EQ(2550, basic.flatbedWidth);
    EXPECT_EQ(3508, basic.flatbedLength);
    EXPECT_EQ(2550, basic.feederWidth);
    EXPECT_EQ(4200, basic.feederLength);

    ScannerAbility ex;
    // The extended record is filled with 0xEE too, for the same reason.
    std::memset(&ex, 0xEE, sizeof ex);
    ASSERT_EQ(1, d.getAbilityForUIEx(&ex));
    // The lengths 20, 8, 12 and 8 are the field widths that the configured case cuts longer values
    // to.
    EXPECT_EQ("KM530C", Text(ex.modelName, 20));
    EXPECT_EQ("1.10", Text(ex.firmwareVersion, 8));
    EXPECT_EQ("SCSI", Text(ex.interfaceName, 12));
    EXPECT_EQ("None", Text(ex.auxiliaryName, 8));
    const BYTE codes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(codes, ex.halftoneCodes, 8));
    // The default option flags have bit 0 set, which the transparency case ties to the unit being
    // fitted.
    EXPECT_EQ(0x00300109u, ex.optionFlags);
    EXPECT_EQ(0u, ex.driverFlags);
    // Only bit 0 of recordFlags is pinned down; the other bits are left unchecked.
    EXPECT_EQ(1u, ex.recordFlags & 1);
    EXPECT_EQ(2550, ex.flatbedWidth);
    EXPECT_EQ(3508, ex.flatbedLength);
    EXPECT_EQ(2550, ex.feederWidth);
    EXPECT_EQ(4200, ex.feederLength);
    EXPECT_EQ(600, ex.opticalResolution);
    EXPECT_EQ(1200, ex.maxXResolution);
    EXPECT_EQ(1200, ex.maxYResolution);
    EXPECT_EQ(1200, ex.maxColorXResolution);
    EXPECT_EQ(1200, ex.maxColorYResolution);
    EXPECT_EQ(32, ex.colorFlags);
    EXPECT_EQ(160, ex.scannerType);
    // The width alignments come in the order line art, gray, colour, halftone, diffusion, the same
    // order the Align key lists them in.
    EXPECT_EQ(8, ex.lineArtWidthAlign);
    EXPECT_EQ(2, ex.grayWidthAlign);
    EXPECT_EQ(4, ex.colorWidthAlign);
    EXPECT_EQ(8, ex.halftoneWidthAlign);
    EXPECT_EQ(8, ex.diffusionWidthAlign);
}

TEST_F(DeviceTest, AbilityRecordsFollowTheConfiguration)
{
    // Each string value is longer than its record field, so truncation shows: the 27-character
    // model name, "2.3456789" and the 19-character interface name. OptionFlags is written in hex
    // and DriverFlags in decimal.
    Config("[Scanner]\r\nModel=KM730C Professional Edition\r\nFirmware=2.3456789\r\n"
           "Type=64\r\nOptical=300\r\nMaxX=600\r\nMaxY=800\r\nMaxColorY=400\r\nColorFlags=0\r\n"
           "FlatbedWidth=2000\r\nFlatbedLength=3000\r\nFeederWidth=2400\r\nFeederLength=5000\r\n"
           "Extended=0\r\nInterface=IF01 parallel cable\r\nAuxiliary=ADF\r\n"
           "OptionFlags=0x80\r\nDriverFlags=25165824\r\nHalftoneCodes=6,3,4\r\n"
           "Align=32,4,4,32,16\r\n");
    BasicAbility basic;
    ASSERT_EQ(1, d.getAbilityForUI(&basic));
    EXPECT_EQ(0, std::memcmp(basic.modelName, "KM730C P", 8)) << "first 8 characters, no terminator";
    EXPECT_EQ(0, std::memcmp(basic.firmwareVersion, "2.34", 4));
    // Extended=0 clears hasExtendedAbility, yet getAbilityForUIEx still fills the extended record
    // below.
    EXPECT_EQ(0, basic.hasExtendedAbility);
    EXPECT_EQ(64, basic.scannerType);
    EXPECT_EQ(0, basic.colorFlags);
    EXPECT_EQ(300, basic.opticalResolution);
    EXPECT_EQ(600, basic.maxXResolution);
    EXPECT_EQ(800, basic.maxYResolution);
    EXPECT_EQ(2000, basic.flatbedWidth);
    EXPECT_EQ(5000, basic.feederLength);

    ScannerAbility ex;
    ASSERT_EQ(1, d.getAbilityForUIEx(&ex));
    // 20 bytes of the 27-character name, with no terminator left in the field.
    EXPECT_EQ(0, std::memcmp(ex.modelName, "KM730C Professional ", 20));
    EXPECT_EQ(0, std::memcmp(ex.firmwareVersion, "2.345678", 8));
    // 12 bytes of "IF01 parallel cable" leave "IF01 paralle".
    EXPECT_EQ(0, std::memcmp(ex.interfaceName, "IF01 paralle", 12));
    EXPECT_EQ("ADF", Text(ex.auxiliaryName, 8));
    // The three listed codes fill the first three slots; the other five are zero rather than the
    // defaults 1..8.
    const BYTE codes[8] = {6, 3, 4, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(codes, ex.halftoneCodes, 8));
    EXPECT_EQ(0x80u, ex.optionFlags) << "hexadecimal";
    // 25165824 decimal equals 0x01800000, so the value without a 0x prefix is read as decimal.
    EXPECT_EQ(0x01800000u, ex.driverFlags) << "decimal";
    EXPECT_EQ(600, ex.maxColorXResolution) << "defaults to MaxX";
    // MaxColorY is configured and replaces its default, while MaxColorX falls back to the
    // configured MaxX.
    EXPECT_EQ(400, ex.maxColorYResolution);
    EXPECT_EQ(64, ex.scannerType);
    // Align=32,4,4,32,16 maps in order onto line art, gray, colour, halftone and diffusion.
    EXPECT_EQ(32, ex.lineArtWidthAlign);
    EXPECT_EQ(4, ex.grayWidthAlign);
    EXPECT_EQ(4, ex.colorWidthAlign);
    EXPECT_EQ(32, ex.halftoneWidthAlign);
    EXPECT_EQ(16, ex.diffusionWidthAlign);
}

// One truth about the transparency unit: the switch to it works when the
// abilities report it (OptionFlags bit 0), and fails when they do not.
TEST_F(DeviceTest, TheTransparencyUnitIsThereWhenTheOptionFlagsSaySo)
{
    ScanSettings settings{};
    // Two flag words that differ only in bit 0: the default 0x00300109 has it set and 0x00300108
    // does not.
    for (const char* flags : {"0x00300109", "0x00300108"}) {
        SCOPED_TRACE(flags);
        Config(std::string("[Scanner]\r\nOptionFlags=") + flags + "\r\n");
        // flags[9] is the last hex digit: '9' is odd, so bit 0 is set and the unit counts as
        // fitted, while '8' leaves it clear.
        const int fitted = flags[9] == '9' ? 1 : 0;
        ScannerAbility ability{};
        ASSERT_EQ(1, d.getAbilityForUIEx(&ability));
        EXPECT_EQ(fitted, static_cast<int>(ability.optionFlags & 1));
        // Asking for the transparency unit succeeds through both calls only when the unit is
        // fitted, and they return 0 otherwise.
        settings.useTransparence = 1;
        EXPECT_EQ(fitted, d.flatbedOrTrans(&settings));
        EXPECT_EQ(fitted, d.flatbedTransSwitch(1));
        // Switching back to the flatbed in the same round shows that a refused switch to the unit
        // leaves the flatbed reachable.
        settings.useTransparence = 0;
        EXPECT_EQ(1, d.flatbedOrTrans(&settings)) << "the flatbed is always there";
        EXPECT_EQ(1, d.flatbedTransSwitch(0));
    }
}

// Each call that takes a record pointer returns 0 on null. The log writes a null pointer as 0,
// followed by the result after " = ".
TEST_F(DeviceTest, NullRecordsAreRefusedAndLogged)
{
    EXPECT_EQ(0, d.getAbilityForUI(nullptr));
    EXPECT_EQ("GetAbilityForUI(0) = 0", LastLogLine());
    EXPECT_EQ(0, d.getAbilityForUIEx(nullptr));
    EXPECT_EQ(0, d.getADFPaper(nullptr));
    EXPECT_EQ(0, d.eopStatusEx(nullptr));
    EXPECT_EQ(0, d.parallPortStatusEx(nullptr, nullptr, nullptr, nullptr));
}

// Each call is paired with its exact log line. Pointers show as "ptr" and null as 0, strings are
// quoted with escaped backslashes, and calls without a result have no " = " part. Some arguments
// show only their low byte: 0x100 logs 0, 0x101 logs 1 and 0x204 logs 4, while selectScanner's -5
// stays signed.
TEST_F(DeviceTest, EveryDeviceFunctionLogsOneLine)
{
    BYTE byte = 0;
    LONG status = 0;
    BasicAbility basic;
    ScannerAbility ex;
    ScanSettings settings = {};
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {[&] { d.testScanner(window, 0x100); }, "TestScanner(ptr, 0) = 1"},
        {[&] { d.testScanner(nullptr, 2); }, "TestScanner(0, 2) = 1"},
        {[&] { d.doCalibrate(0x101, 1, 8); }, "DoCalibrate(1, 1, 8) = 1"},
        {[&] { d.changeSpeedMode(1); }, "ChangeSpeedMode(1) = 1"},
        {[&] { d.changeParallPort(0x204); }, "ChangeParallPort(4) = 1"},
        {[&] { d.flatbedTransSwitch(1); }, "FlatbedTransSwitch(1) = 1"},
        {[&] { d.selectScanner(-5); }, "SelectScanner(-5) = 1"},
        {[&] { d.flatbedOrTrans(&settings); }, "FlatbedOrTrans(ptr) = 1"},
        {[&] { d.getAbilityForUI(&basic); }, "GetAbilityForUI(ptr) = 1"},
        {[&] { d.getAbilityForUIEx(&ex); }, "GetAbilityForUIEx(ptr) = 1"},
        {[&] { d.getADFPaper(&byte); }, "GetADFPaper(ptr) = 1"},
        {[&] { d.eopStatus(); }, "EOPStatus() = 1"},
        {[&] { d.eopStatusEx(&byte); }, "EOPStatusEx(ptr) = 1"},
        {[&] { d.paperFeed(); }, "PaperFeed() = 0"},
        {[&] { d.pageFeed(); }, "PageFeed()"},
        {[&] { d.slowDownSpeed(); }, "SlowDownSpeed() = 1"},
        {[&] { d.speedUpSpeed(); }, "SpeedUpSpeed() = 1"},
        {[&] { d.trunOnLamp(); }, "TrunOnLamp() = 1"},
        {[&] { d.trunOffLamp(); }, "TrunOffLamp() = 1"},
        {[&] { d.parallPortStatusEx(&byte, &byte, &byte, &status); },
         "ParallPortStatusEx(ptr, ptr, ptr, ptr) = 0"},
        {[&] { d.checkDiskSpace("C:\\windows"); }, "CheckDiskSpace(\"C:\\windows\") = 1"},
        {[&] { d.openDeviceDriver(); }, "OpenDeviceDriver() = 1"},
        {[&] { d.closeDeviceDriver(); }, "CloseDeviceDriver()"},
    };
    // Counting the lines before and after each call proves the call adds exactly one line, not
    // merely that the last line matches.
    for (const Case& c : cases) {
        const size_t before = LogLines().size();
        c.call();
        const auto lines = LogLines();
        ASSERT_EQ(before + 1, lines.size()) << c.line;
        EXPECT_EQ(c.line, lines.back());
    }
}

TEST_F(DeviceTest, PrescanAndTransferCallsAreLoggedWithTheirArguments)
{
    // The Faults values become the returned and logged results: Prescan governs both prescan
    // calls, and Transfer governs both createDIB and avMemXfer.
    Config("[Faults]\r\nPrescan=42\r\nTransfer=43\r\n");
    // MakeJob takes the frame's x, y, width and length in bed units, then the resolution, bits per
    // pixel and image type.
    TestJob t = MakeJob(0, 0, 300, 300, 100, 24, 4);
    RECT preview{0, 0, 200, 100};
    d.preScanFile(window, &t.settings, nullptr, 400, 550);
    EXPECT_EQ("PreScanFile(ptr, ptr, 0, 400, 550) = 42", LastLogLine());
    // The preview rectangle travels through LPARAM as a pointer, so the log shows "ptr" for it.
    d.preScanFileEx(window, &t.settings, nullptr, reinterpret_cast<LPARAM>(&preview), 1);
    EXPECT_EQ("PreScanFileEx(ptr, ptr, 0, ptr, 1) = 42", LastLogLine());
    HGLOBAL handle = nullptr;
    // Passing &t for the last three arguments makes them log as "ptr", where the other cases pass
    // null.
    d.createDIB(nullptr, &handle, "KMDIB.BMP", &t.settings, &t.job, &t.params, 1, &t, &t, &t);
    EXPECT_EQ("CreateDIB(0, ptr, \"KMDIB.BMP\", ptr, ptr, ptr, 1, ptr, ptr, ptr) = 43", LastLogLine());
    TW_IMAGEMEMXFER xfer = {};
    d.avMemXfer(window, &xfer, &t.settings, &t.job, &t.params, 0, &t, &t, &t);
    EXPECT_EQ("AvMemXfer(ptr, ptr, ptr, ptr, ptr, 0, ptr, ptr, ptr) = 43", LastLogLine());
}

// Each switch, read afresh at every call: normal, then faulty, then normal.
TEST_F(DeviceTest, FaultSwitches)
{
    BYTE paper = 0;
    BYTE a, b, c;
    LONG status = -1;
    TestJob t = MakeJob(0, 0, 300, 300, 100, 24, 4);
    // Each case holds the [Faults] line to set, the call, and its result with the switch off and
    // with it on.
    struct Case {
        const char* ini;
        std::function<int()> call;
        int normal;
        int faulty;
    };
    // TestScanner=1 and ADFQuery=1 turn a result of 1 into 0, while Status, Calibrate, Prescan and
    // Transfer return their configured number in place of the normal result.
    const Case cases[] = {
        {"TestScanner=1", [&] { return d.testScanner(window, 0); }, 1, 0},
        {"Status=155", [&] { return d.parallPortStatusEx(&a, &b, &c, &status); }, 0, 155},
        {"Status=155", [&] { d.parallPortStatusEx(&a, &b, &c, &status); return int(status); }, 0, 155},
        {"Calibrate=713", [&] { return d.doCalibrate(0, 1, 8); }, 1, 713},
        {"ADFQuery=1", [&] { return d.getADFPaper(&paper); }, 1, 0},
        {"Prescan=704",
         [&] {
             // A non-zero prescan area lets the normal prescan return 0; a zero width or length
             // would give 710 instead.
             t.settings.prescanWidth = 600;
             t.settings.prescanLength = 600;
             return d.preScanFile(window, &t.settings, nullptr, 100, 100);
         },
         0, 704},
        {"Transfer=707",
         [&] {
             HGLOBAL handle = nullptr;
             const int result = d.createDIB(nullptr, &handle, "twscan", &t.settings, &t.job,
                                            &t.params, 0, nullptr, nullptr, nullptr);
             // A handle appears only when the transfer returns 700; freeing it keeps the three
             // calls of the case from leaking.
             if (handle)
                 GlobalFree(handle);
             EXPECT_EQ(result == 700, handle != nullptr);
             return result;
         },
         700, 707},
        {"Transfer=707",
         [&] {
             const int result = d.createDIB(nullptr, &dibHandle, "vsfault.bmp", &t.settings,
                                            &t.job, &t.params, 1, nullptr, nullptr, nullptr);
             // Mode 1 writes the named file into the current directory. Removing it lets each of
             // the three calls show on its own whether a file was written.
             EXPECT_EQ(result == 700, files.Exists("\\vsfault.bmp"));
             files.Remove("\\vsfault.bmp");
             return result;
         },
         700, 707},
        {"Transfer=707",
         [&] {
             // The buffer holds the whole image, so one call finishes it and returns 6 rather than
             // 700.
             std::vector<BYTE> buffer(t.job.outputBytesPerLine * t.job.outputLines);
             TW_IMAGEMEMXFER xfer = {};
             xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()),
                            buffer.data()};
             return d.avMemXfer(window, &xfer, &t.settings, &t.job, &t.params, 0, nullptr, nullptr,
                                nullptr);
         },
         6, 707},
    };
    // Relative names such as "vsfault.bmp" resolve against the current directory, which is set
    // here to the folder that files addresses with a leading backslash.
    SetCurrentDirectoryA(WindowsPath("").c_str());
    for (const Case& c : cases) {
        // Each Config replaces the whole configuration; this one has no [Faults] section, so the
        // switch is off.
        Config("[Bed]\r\nSheets=1\r\n");
        EXPECT_EQ(c.normal, c.call()) << c.ini << " off";
        Config(std::string("[Faults]\r\n") + c.ini + "\r\n");
        EXPECT_EQ(c.faulty, c.call()) << c.ini;
        // An empty [Faults] section turns the switch off again, showing the fault is read at each
        // call and not latched.
        Config("[Faults]\r\n");
        EXPECT_EQ(c.normal, c.call()) << c.ini << " off again";
    }
}

TEST_F(DeviceTest, PrescanFaultWritesNoFile)
{
    // A prescan failing through the fault must leave no kmpre.bmp behind.
    Config("[Faults]\r\nPrescan=704\r\n");
    TestJob t = MakeJob(0, 0, 300, 300, 100, 24, 4);
    t.settings.prescanWidth = 600;
    t.settings.prescanLength = 600;
    EXPECT_EQ(704, d.preScanFile(window, &t.settings, nullptr, 100, 100));
    EXPECT_FALSE(files.Exists("\\kmpre.bmp"));
}

// Sheets are read once, when the device library loads, and counted down:
// PageFeed and every finished feeder image use one, PaperFeed none.
TEST_F(DeviceTest, SheetsAreCountedAcrossBothLibraries)
{
    // The count comes from the [Bed] Sheets key and is taken when LoadDriver loads the device
    // library.
    UseTestBed("Sheets=4\r\n");
    LoadDriver();
    Config("[Bed]\r\nSheets=100\r\n"); // too late: the count was read at load
    // Returns to the plain test bed configuration, while the count of 4 read at load stays in
    // force.
    UseTestBed();
    // hasPaper returns what getADFPaper writes; the 0xEE set beforehand proves the byte is
    // written.
    auto hasPaper = [&] {
        BYTE paper = 0xEE;
        EXPECT_EQ(1, d.getADFPaper(&paper));
        return int(paper);
    };
    EXPECT_EQ(1, hasPaper());
    // PaperFeed returns 1 while sheets remain and uses none, so two calls still leave four.
    EXPECT_EQ(1, d.paperFeed());
    EXPECT_EQ(1, d.paperFeed());
    // eopStatus 0 means the feeder is not at its end.
    EXPECT_EQ(0, d.eopStatus());

    TestJob t = MakeJob(0, 0, 300, 300, 100, 24, 4);
    // scanMethod 0 and 1 both use the feeder, and 2 uses the flatbed.
    t.settings.scanMethod = 0; // feeder
    std::vector<BYTE> dib;
    d.pageFeed();                                   // 3 left
    ASSERT_EQ(700, Native(t, &dib));                // 2 left
    auto strips = Memory(t, 30);                    // 1 left, used by the last strip only
    // 300 units at 100 dpi give 100 lines, so strips of 30 lines come out as 30, 30, 30 and 10.
    // That makes four strips, the last returning 6.
    ASSERT_EQ(4u, strips.size());
    EXPECT_EQ(6, strips.back().result);
    EXPECT_EQ(1, hasPaper());
    t.settings.scanMethod = 2; // the flatbed uses no sheet
    ASSERT_EQ(700, Native(t, &dib));
    EXPECT_EQ(1, hasPaper());
    t.settings.scanMethod = 1;
    // scanMethod 1 counts as the feeder too, so this image uses the last sheet.
    ASSERT_EQ(700, Native(t, &dib)); // the last sheet
    EXPECT_EQ(0, hasPaper());
    // With no sheet left, PaperFeed returns 0 and both end-of-paper calls report 1.
    EXPECT_EQ(0, d.paperFeed());
    EXPECT_EQ(1, d.eopStatus());
    BYTE end = 0;
    EXPECT_EQ(1, d.eopStatusEx(&end));
    EXPECT_EQ(1, end);

    // An empty feeder: every mechanism reports no paper and delivers nothing.
    EXPECT_EQ(701, Native(t, &dib));
    // The file transfer refuses with the same 701 and writes nothing.
    EXPECT_EQ(701, d.createDIB(nullptr, &dibHandle, "vsempty.bmp", &t.settings, &t.job, &t.params,
                               1, nullptr, nullptr, nullptr));
    EXPECT_FALSE(files.Exists("\\vsempty.bmp"));
    // The memory transfer stops at its first strip with 701 and leaves no transfer active.
    strips = Memory(t, 30);
    ASSERT_EQ(1u, strips.size());
    EXPECT_EQ(701, strips[0].result);
    EXPECT_EQ(0u, t.job.transferActive);
    d.pageFeed(); // nothing left to feed: stays empty
    EXPECT_EQ(0, hasPaper());

    // The scanner's status says what the image found: an empty feeder, until
    // an image goes through; a configured status comes first.
    LONG status = -1;
    // With no Status fault configured, the status after the empty feeder is 6, both returned and
    // written.
    EXPECT_EQ(6, d.parallPortStatusEx(nullptr, nullptr, nullptr, &status));
    EXPECT_EQ(6, status);
    Config("[Faults]\r\nStatus=3\r\n");
    EXPECT_EQ(3, d.parallPortStatusEx(nullptr, nullptr, nullptr, &status));
    // UseTestBed drops the Status fault, and the flatbed image that follows sets the status back
    // to 0.
    UseTestBed();
    t.settings.scanMethod = 2;
    ASSERT_EQ(700, Native(t, &dib));
    EXPECT_EQ(0, d.parallPortStatusEx(nullptr, nullptr, nullptr, &status));

    // Loading the device library again reads the configured count afresh.
    Config("[Bed]\r\nSheets=1\r\n");
    LoadDriver();
    EXPECT_EQ(1, hasPaper());
}

// With one sheet and 100 lines in strips of 30, only the fourth, final strip returns 6 and uses
// the sheet; after the first three the paper report is still 1.
TEST_F(DeviceTest, MemoryStripsUseNoSheetUntilTheLast)
{
    UseTestBed("Sheets=1\r\n");
    LoadDriver();
    TestJob t = MakeJob(0, 0, 300, 300, 100, 24, 4);
    t.settings.scanMethod = 0;
    // The buffer holds exactly 30 lines, so each call fills one strip.
    std::vector<BYTE> buffer(t.job.outputBytesPerLine * 30);
    TW_IMAGEMEMXFER xfer = {};
    xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(buffer.size()), buffer.data()};
    BYTE paper = 0;
    for (int strip = 0; strip < 3; ++strip) {
        ASSERT_EQ(700, d.avMemXfer(window, &xfer, &t.settings, &t.job, &t.params, 0, nullptr,
                                   nullptr, nullptr));
        d.getADFPaper(&paper);
        EXPECT_EQ(1, paper) << strip;
    }
    ASSERT_EQ(6, d.avMemXfer(window, &xfer, &t.settings, &t.job, &t.params, 0, nullptr, nullptr,
                             nullptr));
    d.getADFPaper(&paper);
    EXPECT_EQ(0, paper);
}

TEST_F(DeviceTest, WithoutTheDeviceLibraryTheFeederIsEmpty)
{
    UseTestBed("Sheets=5\r\n");
    LoadDriver();
    // Unloading the device library and clearing its handle cuts the transfer library off from the
    // sheet count. The feeder then counts as empty (701) despite five configured sheets, while the
    // flatbed still scans.
    FreeLibrary(d.deviceLibrary);
    d.deviceLibrary = nullptr;
    TestJob t = MakeJob(0, 0, 300, 300, 100, 24, 4);
    t.settings.scanMethod = 1;
    std::vector<BYTE> dib;
    EXPECT_EQ(701, Native(t, &dib));
    t.settings.scanMethod = 2;
    EXPECT_EQ(700, Native(t, &dib));
}

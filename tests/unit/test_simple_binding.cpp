// Simple's binding at process attach: the order of its loads, the four
// failures with their boxes, what each failure releases, and a detach that
// never releases a module twice.
#include "simplefixture.h"

#include "architecture.h"
#include "binding.h"
#include "profile.h"

namespace {

using Texts = std::vector<std::string>;

// A reference of the test's own, so that a second release by the binding
// would show as an unloaded module.
struct HeldModule {
    HMODULE module;
    explicit HeldModule(const std::string& path) : module(LoadLibraryA(path.c_str())) {}
    ~HeldModule()
    {
        if (module)
            FreeLibrary(module);
    }
};

} // namespace

TEST_F(SimpleTest, AttachBindsTheDataSourceSupportAndButtonLibraries)
{
    // The virtual scanner's device library stands in for a data source that
    // has GetAbilityForUIEx but neither DoPaperFeed nor the notifications.
    LayOut("morlin.dll");
    ASSERT_TRUE(BindLibraries());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dataSourceModule && uiLibraryModule && buttonLibraryModule);
    EXPECT_EQ(dataSourceModule, GetModuleHandleA(WindowsFile("\\simpletest\\source.ds").c_str()));
    EXPECT_EQ(buttonLibraryModule, GetModuleHandleA(ButtonLibrary().c_str()));
    EXPECT_NE(bound.GetAbilityForUIEx, nullptr);
    EXPECT_NE(bound.FlatbedOrTrans, nullptr);
    EXPECT_EQ(bound.DoPaperFeed, nullptr);
    EXPECT_EQ(bound.NotifyCloseDSReq, nullptr);
    EXPECT_STREQ(languageName, "English");
    EXPECT_EQ(ReadText(SettingsFilePath(), "Kelmora Scanner", "UI version", "", 8), "0");

    ReleaseLibraries();
    EXPECT_FALSE(dataSourceModule || uiLibraryModule || buttonLibraryModule);
    EXPECT_FALSE(Loaded("\\simpletest\\source.ds"));
    EXPECT_FALSE(Loaded("\\simpletest\\pradel.dll"));
    EXPECT_FALSE(ButtonLibraryLoaded());
    EXPECT_EQ(bound.GetAbilityForUIEx, nullptr);
}

TEST_F(SimpleTest, AMissingDataSourceShowsBothMessagesAndRefuses)
{
    LayOut("", "nosuchsource.ds");
    SetKey("\\kmscan32.ini", "Kelmora Scanner", "UI version", "1");
    EXPECT_FALSE(BindLibraries());
    EXPECT_EQ(BoxTexts(), (Texts{"LoadLibrary kelmora.ds false.", "Can't find GetScannerAbility"}));
    for (const SimpleBox& box : boxes) {
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.flags, static_cast<UINT>(MB_OK));
    }
    EXPECT_FALSE(dataSourceModule || uiLibraryModule || buttonLibraryModule);
    // Written before anything could fail.
    EXPECT_EQ(ReadText(SettingsFilePath(), "Kelmora Scanner", "UI version", "", 8), "0");
}

TEST_F(SimpleTest, ADataSourceWithoutTheAbilityEntryIsReleased)
{
    LayOut("notifyds.dll");
    EXPECT_FALSE(BindLibraries());
    EXPECT_EQ(BoxTexts(), Texts{"Can't find GetScannerAbility"});
    EXPECT_EQ(dataSourceModule, nullptr);
    EXPECT_FALSE(Loaded("\\simpletest\\source.ds"));
    EXPECT_FALSE(Loaded("\\simpletest\\pradel.dll"));
}

TEST_F(SimpleTest, AMissingSupportLibraryReleasesTheDataSource)
{
    LayOut("morlin.dll");
    SetKey("\\simpletest.ini", "English", "PRADEL", "nopradel.dll");
    EXPECT_FALSE(BindLibraries());
    EXPECT_EQ(BoxTexts(), Texts{"Can't find the PRADEL.DLL"});
    EXPECT_FALSE(dataSourceModule || uiLibraryModule || buttonLibraryModule);
    EXPECT_FALSE(Loaded("\\simpletest\\source.ds"));
    EXPECT_FALSE(ButtonLibraryLoaded());
}

TEST_F(SimpleTest, AMissingButtonLibraryReleasesBothAndALaterDetachReleasesNothing)
{
    LayOut("morlin.dll");
    DeleteFileA(ButtonLibrary().c_str());
    HeldModule source(WindowsFile("\\simpletest\\source.ds"));
    HeldModule support(WindowsFile("\\simpletest\\pradel.dll"));
    ASSERT_TRUE(source.module && support.module);

    EXPECT_FALSE(BindLibraries());
    EXPECT_EQ(BoxTexts(), Texts{"Can't find the btndll10.DLL"});
    EXPECT_FALSE(dataSourceModule || uiLibraryModule || buttonLibraryModule);
    // The loader's detach after a refused attach.
    ReleaseLibraries();
    ReleaseLibraries();
    // Our own references still hold both: nothing was released twice.
    EXPECT_TRUE(Loaded("\\simpletest\\source.ds"));
    EXPECT_TRUE(Loaded("\\simpletest\\pradel.dll"));
}

TEST_F(SimpleTest, ALongDataSourceNameIsCutToFourteenCharacters)
{
    struct Case {
        const char* configured;
        const char* installedAs; // empty: no file of the cut name
        bool attaches;
    };
    const Case cases[] = {
        {"abcdefghij.dsXYZ", "abcdefghij.dsX", true},
        {"abcdefghijklmnop.ds", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        boxes.clear();
        LayOut("", c.configured);
        if (*c.installedAs)
            Install("morlin.dll", std::string(kFolder) + c.installedAs);
        EXPECT_EQ(BindLibraries(), c.attaches);
        if (c.attaches) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dataSourceModule, GetModuleHandleA(WindowsFile(std::string(kFolder) + c.installedAs).c_str()));
        } else {
            EXPECT_EQ(BoxTexts(), (Texts{"LoadLibrary kelmora.ds false.", "Can't find GetScannerAbility"}));
        }
        ReleaseLibraries();
    }
}

TEST_F(SimpleTest, AnEmptyPathLoadsFromTheWindowsDirectory)
{
    LayOut("");
    SetKey("\\simpletest.ini", "DS", kDriverFolderKey, "");
    SetKey("\\simpletest.ini", "DS", "DSNAME", "rootsource.ds");
    Install("morlin.dll", "\\rootsource.ds");
    Install("notifyds.dll", "\\pradel.dll");
    ASSERT_TRUE(BindLibraries());
    EXPECT_EQ(dataSourceModule, GetModuleHandleA(WindowsFile("\\rootsource.ds").c_str()));
    EXPECT_EQ(uiLibraryModule, GetModuleHandleA(WindowsFile("\\pradel.dll").c_str()));
}

TEST_F(SimpleTest, NoInterfaceFileGivesTheDefaultNames)
{
    // No "Interface IniFile": the interface INI is the Windows directory
    // itself, so DSNAME is km470.ds and the language empty.
    Install("morlin.dll", "\\km470.ds");
    Install("notifyds.dll", "\\pradel.dll");
    InstallButtonLibrary("notifyds.dll");
    ASSERT_TRUE(BindLibraries());
    EXPECT_EQ(dataSourceModule, GetModuleHandleA(WindowsFile("\\km470.ds").c_str()));
    EXPECT_STREQ(languageName, "");
}

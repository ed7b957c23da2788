// btn32d10.dll and Pics32.dll register their window classes as global
// classes while they are loaded, and remove them when unloaded.
#include "controlstest.h"

TEST(ControlLibraries, ClassesLiveAsLongAsTheLibrary)
{
    struct Case {
        const char* library;
        std::vector<const char*> classes;
    } cases[] = {
        {"btn32d10.dll", {kPictureButtonClass, kBalloonClass}},
        {"Pics32.dll", {kNumberEditClass}},
    };
    for (const auto& c : cases) {
        WNDCLASSA wc{};
        // A null instance looks up only system and application-global classes, so none of these
        // names may be registered before the library is loaded.
        for (const char* name : c.classes)
            EXPECT_FALSE(GetClassInfoA(nullptr, name, &wc)) << name << " before loading";
        HMODULE module = LoadLibraryA((ProgramFolder() + c.library).c_str());
        ASSERT_TRUE(module != nullptr) << c.library;
        for (const char* name : c.classes) {
            // The lookup uses the executable's own instance rather than the library's; it can
            // succeed only because the class is registered as global.
            EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) << name;
            HWND window = CreateWindowExA(0, name, "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                          GetModuleHandleA(nullptr), nullptr);
            EXPECT_TRUE(window != nullptr) << name;
            DestroyWindow(window);
        }
        // The first letter of the library name picks which export to check, so a later case whose
        // name starts with 'P' would also be checked for the version export.
        EXPECT_TRUE(GetProcAddress(module, c.library[0] == 'P' ? "_GetPICSVersion@0" : "vaBtnGetValue"));
        FreeLibrary(module);
        // After FreeLibrary the same lookup must fail for each name, so unloading has to
        // unregister every class the library added.
        for (const char* name : c.classes)
            EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), name, &wc)) << name << " after unloading";
    }
}

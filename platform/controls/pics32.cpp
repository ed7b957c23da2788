// Pics32.dll's entry: the number edit class exists, as a global class,
// exactly as long as the library is loaded; and the library's version.
#define PICS32_BUILDING
#include "numberedit.h"
#include "pics32.h"

// Version 1.00 of this number edit (major * 100 + minor).
constexpr int kPicsVersion = 100;

// Exported as "_GetPICSVersion@0" on both architectures (see Pics32's .def).
extern "C" int WINAPI GetPICSVersion(void)
{
    return kPicsVersion;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        return RegisterNumberEditClass(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        UnregisterNumberEditClass(instance);
        return TRUE;
    default:
        return TRUE;
    }
}

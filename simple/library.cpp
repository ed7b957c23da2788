// The library entry of Simple.dll.
#include "binding.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        moduleInstance = instance;
        return BindLibraries() ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        // At process exit the other libraries go with the process; releasing
        // them from here then could run code already detached.
        if (!reserved)
            ReleaseLibraries();
        return TRUE;
    default:
        return TRUE;
    }
}

// The library entry of Simple.dll.
#include "binding.h"
#include "dialogstate.h"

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
        // The display palette lives as long as the library: a host loads the
        // plug-in again at every enable, and each load would keep one.
        if (displayPalette) {
            DeleteObject(displayPalette);
            displayPalette = nullptr;
        }
        return TRUE;
    default:
        return TRUE;
    }
}

// btn32d10.dll's entry: the picture button and balloon classes exist, as
// global classes, exactly as long as the library is loaded.
#include "buttonlibrary.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        if (!RegisterPictureButtonClass(instance))
            return FALSE;
        if (!RegisterBalloonClass(instance)) {
            UnregisterPictureButtonClass(instance);
            return FALSE;
        }
        return TRUE;
    case DLL_PROCESS_DETACH:
        UnregisterBalloonClass(instance);
        UnregisterPictureButtonClass(instance);
        return TRUE;
    default:
        return TRUE;
    }
}

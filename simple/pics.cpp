#include "pics.h"

#include <windows.h>

#ifndef SIMPLE_WITHOUT_PICS32
// The library exports the decorated stdcall name itself, in both builds.
extern "C" int WINAPI ImportedPicsVersion() __asm__(PICS_VERSION_SYMBOL);
#endif

void CallPicsVersion()
{
#ifndef SIMPLE_WITHOUT_PICS32
    ImportedPicsVersion();
#endif
}

/*
 * The one call into Pics32.dll, so the library is imported and its number-edit class is available
 * to dialogs.
 */
#include "pics.h"

#include "pics32.h"

void CallPicsVersion()
{
    GetPICSVersion();
}

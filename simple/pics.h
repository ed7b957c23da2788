// The number-edit library Pics32.dll, imported by name: importing it makes
// its window class PICSNumEdit32 available to the dialog template.
#pragma once

// Calls _GetPICSVersion@0 once; its result is not used.
void CallPicsVersion();

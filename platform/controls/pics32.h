// Pics32.dll: the number edit (window class PICSNumEdit32, registered as a
// global class while the library is loaded) and its version export.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr char kNumberEditClass[] = "PICSNumEdit32";

// Messages of the number edit.
constexpr UINT kNumEditSetRange = 1160;  // lParam = NumEditRange*; result 1, 0 when refused
constexpr UINT kNumEditGetValue = 1162;  // result = the value (integer)
constexpr UINT kNumEditShowValue = 1167; // wParam = value (int); result 1

#pragma pack(push, 4)

// The range record (36 bytes). Only minimum and maximum are read.
struct NumEditRange {
    int16_t kind;       // 0
    int16_t pad;
    int32_t one;        // 1
    int32_t zero;       // 0
    int32_t unused;
    double minimum;
    double maximum;
    int32_t last;       // 1
};

#pragma pack(pop)

static_assert(offsetof(NumEditRange, kind) == 0, "NumEditRange layout");
static_assert(offsetof(NumEditRange, one) == 4, "NumEditRange layout");
static_assert(offsetof(NumEditRange, zero) == 8, "NumEditRange layout");
static_assert(offsetof(NumEditRange, unused) == 12, "NumEditRange layout");
static_assert(offsetof(NumEditRange, minimum) == 16, "NumEditRange layout");
static_assert(offsetof(NumEditRange, maximum) == 24, "NumEditRange layout");
static_assert(offsetof(NumEditRange, last) == 32, "NumEditRange layout");
static_assert(sizeof(NumEditRange) == 36, "NumEditRange layout");

// Exported as "_GetPICSVersion@0" on both architectures; the import library
// target Pics32 binds this declaration to that name.
#ifdef PICS32_BUILDING
extern "C" int WINAPI GetPICSVersion(void);
#else
extern "C" __declspec(dllimport) int WINAPI GetPICSVersion(void);
#endif

// Records with fixed byte layouts that cross a library boundary: the scanner
// driver fills the ability records and reads the job records, the UI plug-in
// shares ScanSettings and ScannerAbility by pointer. Byte-packed, little-endian.
#pragma once

#include <windows.h>
#include <cstddef>

#pragma pack(push, 1)

// Filled by the driver's GetAbilityForUI. Sizes in 1/300 inch.
struct BasicAbility {
    // Not guaranteed to be zero-terminated; BuildAbilityFromBasic copies all 8 bytes.
    char modelName[8];
    char firmwareVersion[4];
    // The three resolutions are copied unchanged into ScannerAbility, where the X and Y maxima
    // also become the colour maxima.
    WORD opticalResolution;
    WORD maxXResolution;
    WORD maxYResolution;
    BYTE spareA;
    // If this is nonzero and the driver has GetAbilityForUIEx, the full record comes from the
    // driver; otherwise it is built from this one.
    BYTE hasExtendedAbility;
    BYTE colorFlags;  // bit 5: one-pass colour
    // ChooseScanMethod picks the scan method from this value after it is copied into
    // ScannerAbility.
    BYTE scannerType; // 64 feeder, 128 flatbed, 160 both
    // For example, a width of 2550 is 2550 / 300 = 8.5 inches.
    WORD flatbedWidth;
    WORD flatbedLength;
    WORD feederWidth;
    WORD feederLength;
    BYTE spareB;
    BYTE modelFlags;
    // Pads the record to its fixed 44 bytes.
    BYTE spareC[12];
};

// Filled by the driver's GetAbilityForUIEx, or built from BasicAbility.
struct ScannerAbility {
    BYTE spareA[12];
    // When the record is built from BasicAbility, only the first 8 bytes come from the basic name.
    char modelName[20];
    char firmwareVersion[8];
    // Set to "None" when the record is built from BasicAbility.
    char interfaceName[12];
    char auxiliaryName[8];
    // Only meaningful when recordFlags has kRecordFilledByDriver; without its own table,
    // SelectPixelMultiple replaces the width alignments with the model's.
    BYTE halftoneCodes[8];
    // Zero when the record is built from BasicAbility.
    DWORD optionFlags; // kAbility* below
    // Bits 23 and 24 steer GetEOPStatus and FlatbedOrTrans; zero when the record is built from
    // BasicAbility.
    DWORD driverFlags;
    // Cleared on every refresh by GetAbilityForUIEx before kRecordFilledByDriver may be set.
    DWORD recordFlags;
    WORD flatbedWidth;
    WORD flatbedLength;
    WORD feederWidth;
    WORD feederLength;
    WORD opticalResolution;
    WORD maxXResolution;
    WORD maxYResolution;
    WORD maxColorXResolution;
    WORD maxColorYResolution;
    // A WORD here but a BYTE in BasicAbility; the value is widened when copied, so the kColor*
    // bits hold in both.
    WORD colorFlags;
    // Widened from BasicAbility's BYTE; holds the same 64, 128 and 160 values.
    WORD scannerType;
    BYTE spareB[4];
    BYTE modelFlags;
    BYTE spareC;
    // Pixel multiples to which the line width is aligned, one per image kind; SelectPixelMultiple
    // may replace them with the model's.
    BYTE lineArtWidthAlign;
    BYTE grayWidthAlign;
    BYTE colorWidthAlign;
    BYTE halftoneWidthAlign;
    BYTE diffusionWidthAlign;
    // Pads the record to its fixed 142 bytes.
    BYTE spareD[29];
};

// The scan settings shared by the data source and the UI plug-in.
struct ScanSettings {
    DWORD scanPage;
    // 24 bytes wide here, unlike the 8- and 20-byte name fields of the ability records.
    char modelName[24];
    DWORD onePassColor;
    BYTE spareA;
    BYTE sharpenMode;
    BYTE descreenMode;
    BYTE colorFilter;
    BYTE imageType;
    // A DWORD at offset 37: the packing leaves it unaligned, which the layout asserts pin down.
    DWORD halftonePatternCode;
    // DeriveJob writes the scaled resolution back here.
    WORD resolution;
    // DeriveJob resets both scale factors to 100 after folding the scaling into the resolution.
    DWORD xScaleFactor;
    DWORD yScaleFactor;
    BYTE masterBrightness;
    BYTE masterContrast;
    BYTE masterHighlight;
    BYTE masterShadow;
    WORD masterGammaValue;
    BYTE redBrightness;
    BYTE redContrast;
    BYTE redHighlight;
    BYTE redShadow;
    WORD redGammaValue;
    BYTE greenBrightness;
    BYTE greenContrast;
    BYTE greenHighlight;
    BYTE greenShadow;
    WORD greenGammaValue;
    BYTE blueBrightness;
    BYTE blueContrast;
    BYTE blueHighlight;
    BYTE blueShadow;
    WORD blueGammaValue;
    WORD angle;
    BYTE intensity;
    BYTE saturation;
    BYTE scanSpeed;
    BYTE halftone;
    DWORD diffusion;
    DWORD colorMagician;
    DWORD autoSize;
    BYTE unit;
    // The scan area in the units named by `unit`.
    WORD x;
    WORD y;
    WORD cx;
    WORD cy;
    DWORD lockSize;
    DWORD lockScale;
    // ChooseScanMethod sets 1 for a loaded feeder and 2 otherwise, leaving other scanner types
    // untouched.
    BYTE scanMethod;
    WORD prescanY;
    WORD prescanX;
    WORD prescanLength;
    WORD prescanWidth;
    DWORD invertImage;
    // Only its low byte reaches the driver's FlatbedTransSwitch.
    DWORD useTransparence;
    // Carries the kFunction* bits; the scanner-option bits are passed back to a scanner that asks
    // for them.
    DWORD functions; // kFunction* below
    BYTE extraScanOptions; // added to the descreen and sharpen modes in the job's scan options
    BYTE tet;
    BYTE bitsPerPixel;
};

// The scan parameter block handed to the driver.
struct ScanParameters {
    // The area and pixel counts the driver scans, filled by DeriveScanJob.
    WORD left;
    WORD top;
    WORD width;
    WORD length;
    WORD pixelsPerLine;
    WORD lines;
    BYTE scanMode;
    BYTE scanSource;
    BYTE passBits;
    BYTE alwaysOne;
    BYTE spare16[2];
    BYTE halftoneNumber;
    BYTE spare19[2];
    BYTE colorFilter;
    BYTE spareA;
    BYTE spare23;
    // Holds kParam* bits; kParamThresholdsInUse makes the four thresholds below count.
    WORD optionFlags; // kParam* below
    BYTE spare26[6];
    WORD xResolution;
    WORD yResolution;
    BYTE spare36;
    // Read by the driver only when optionFlags has kParamThresholdsInUse.
    BYTE saturationThreshold;
    BYTE brightnessHighThreshold;
    BYTE brightnessLowThreshold;
    BYTE edgeThreshold;
    BYTE spare41[7];
};

// The derived job sizes and options.
struct JobInfo {
    BYTE jobImageType;
    // Pixel and line counts come in scan and output pairs, so scanning and output can differ in
    // size.
    DWORD scanPixels;
    DWORD outputPixels;
    DWORD scanBytesPerLine;
    DWORD outputBytesPerLine;
    DWORD scanLines;
    DWORD outputLines;
    DWORD spareA;
    // Follows an unaligned single-byte first field, as the packed layout requires.
    DWORD transferActive;
    DWORD scanOptions;
    DWORD jobDescreen;
    DWORD jobInvert;
    // The halftone pattern code chosen by SelectPixelMultiple.
    BYTE halftoneCode;
    // Includes kFunctionDerivedJob on each job the data source derives.
    DWORD jobFunctions;
};

#pragma pack(pop)

// Bits of ScannerAbility.optionFlags: what the scanner offers.
constexpr DWORD kAbilityTransparencyUnit = 1u << 0;
constexpr DWORD kAbilityCalibrates = 1u << 3;
// A one-pass colour scanner with this bit has no default green filter.
constexpr DWORD kAbilityNoGreenFilter = 1u << 4; // one-pass colour without a default green filter
constexpr DWORD kAbilityTextEnhancement = 1u << 7;
constexpr DWORD kAbilityCalibratesOnSheet = 1u << 8; // calibration needs the calibration sheet
constexpr DWORD kAbilityCalibrateBeforeScan = 1u << 9;
constexpr DWORD kAbilityQualityMode = 1u << 20;
constexpr DWORD kAbilitySpeedMode = 1u << 21;
// The scanner's own job options: it asks for each in its jobs' functions
// (kFunctionScannerOption*), which the data source passes back to it.
constexpr DWORD kAbilityWantsScannerOption3 = 1u << 22;
constexpr DWORD kAbilityWantsScannerOption2 = 1u << 24;
constexpr DWORD kAbilityWantsScannerOption1 = 1u << 25;
// Without this bit, the X and Y resolutions both take the smaller of the two.
constexpr DWORD kAbilitySeparateXYResolutions = 1u << 26; // else both take the smaller
// Either calibration bit offers calibration.
constexpr DWORD kAbilityCalibrationOffered = kAbilityCalibrates | kAbilityCalibratesOnSheet;

// Bits of colorFlags of both ability records.
constexpr WORD kColorOnePass = 1u << 5;
// Bits 5 and 6 together: 0x20 | 0x40 = 0x60.
constexpr WORD kColorScanner = kColorOnePass | (1u << 6);

// Bit of ScannerAbility.recordFlags: the driver filled the record, halftone
// table and all.
constexpr DWORD kRecordFilledByDriver = 1u << 0;

// Bits of ScanSettings.functions: how the scanner works for the job.
// Either colour bit makes the scanner work in one-pass colour; the first also
// aligns lines to 32 pixels outside the memory transfer.
constexpr DWORD kFunctionOnePassColorAligned = 0x04;
// The scanner scans above the requested resolution and the driver reduces the image to it.
constexpr DWORD kFunctionScanAboveResolution = 0x08; // the driver reduces to the resolution
constexpr DWORD kFunctionOnePassColor = 0x10;
constexpr DWORD kFunctionQualityDescreen = 0x40;
// Marks jobs derived by the data source.
constexpr DWORD kFunctionDerivedJob = 0x80; // set on every job the data source derives
constexpr DWORD kFunctionScannerOption1 = 0x200;
constexpr DWORD kFunctionScannerOption2 = 0x400;
// The three scanner options match kAbilityWantsScannerOption1 to 3.
constexpr DWORD kFunctionScannerOption3 = 0x800;

// Bits of ScanParameters.optionFlags.
constexpr WORD kParamThresholdsInUse = 0x80;
// Bits 15 and 12 (0x8000 | 0x1000).
constexpr WORD kParamAlwaysSet = 0x9000;

// The asserts pin every byte offset the driver and plug-in rely on, so a changed field type or
// order stops the build. For example, 8 + 4 + 6 + 4 + 8 + 2 + 12 = 44.
static_assert(sizeof(BasicAbility) == 44);
static_assert(offsetof(BasicAbility, modelName) == 0);
static_assert(offsetof(BasicAbility, firmwareVersion) == 8);
static_assert(offsetof(BasicAbility, opticalResolution) == 12);
static_assert(offsetof(BasicAbility, maxXResolution) == 14);
static_assert(offsetof(BasicAbility, maxYResolution) == 16);
static_assert(offsetof(BasicAbility, spareA) == 18);
static_assert(offsetof(BasicAbility, hasExtendedAbility) == 19);
static_assert(offsetof(BasicAbility, colorFlags) == 20);
static_assert(offsetof(BasicAbility, scannerType) == 21);
static_assert(offsetof(BasicAbility, flatbedWidth) == 22);
static_assert(offsetof(BasicAbility, flatbedLength) == 24);
static_assert(offsetof(BasicAbility, feederWidth) == 26);
static_assert(offsetof(BasicAbility, feederLength) == 28);
static_assert(offsetof(BasicAbility, spareB) == 30);
static_assert(offsetof(BasicAbility, modelFlags) == 31);
static_assert(offsetof(BasicAbility, spareC) == 32);

// The spare blocks are sized so the record ends at 113 + 29 = 142 bytes.
static_assert(sizeof(ScannerAbility) == 142);
static_assert(offsetof(ScannerAbility, spareA) == 0);
static_assert(offsetof(ScannerAbility, modelName) == 12);
static_assert(offsetof(ScannerAbility, firmwareVersion) == 32);
static_assert(offsetof(ScannerAbility, interfaceName) == 40);
static_assert(offsetof(ScannerAbility, auxiliaryName) == 52);
static_assert(offsetof(ScannerAbility, halftoneCodes) == 60);
static_assert(offsetof(ScannerAbility, optionFlags) == 68);
static_assert(offsetof(ScannerAbility, driverFlags) == 72);
static_assert(offsetof(ScannerAbility, recordFlags) == 76);
static_assert(offsetof(ScannerAbility, flatbedWidth) == 80);
static_assert(offsetof(ScannerAbility, flatbedLength) == 82);
static_assert(offsetof(ScannerAbility, feederWidth) == 84);
static_assert(offsetof(ScannerAbility, feederLength) == 86);
static_assert(offsetof(ScannerAbility, opticalResolution) == 88);
static_assert(offsetof(ScannerAbility, maxXResolution) == 90);
static_assert(offsetof(ScannerAbility, maxYResolution) == 92);
static_assert(offsetof(ScannerAbility, maxColorXResolution) == 94);
static_assert(offsetof(ScannerAbility, maxColorYResolution) == 96);
static_assert(offsetof(ScannerAbility, colorFlags) == 98);
static_assert(offsetof(ScannerAbility, scannerType) == 100);
static_assert(offsetof(ScannerAbility, spareB) == 102);
static_assert(offsetof(ScannerAbility, modelFlags) == 106);
static_assert(offsetof(ScannerAbility, spareC) == 107);
static_assert(offsetof(ScannerAbility, lineArtWidthAlign) == 108);
static_assert(offsetof(ScannerAbility, grayWidthAlign) == 109);
static_assert(offsetof(ScannerAbility, colorWidthAlign) == 110);
static_assert(offsetof(ScannerAbility, halftoneWidthAlign) == 111);
static_assert(offsetof(ScannerAbility, diffusionWidthAlign) == 112);
static_assert(offsetof(ScannerAbility, spareD) == 113);

// halftonePatternCode at 37 and resolution at 41 show no padding; bitsPerPixel at 133 ends the
// record at 134.
static_assert(sizeof(ScanSettings) == 134);
static_assert(offsetof(ScanSettings, scanPage) == 0);
static_assert(offsetof(ScanSettings, modelName) == 4);
static_assert(offsetof(ScanSettings, onePassColor) == 28);
static_assert(offsetof(ScanSettings, spareA) == 32);
static_assert(offsetof(ScanSettings, sharpenMode) == 33);
static_assert(offsetof(ScanSettings, descreenMode) == 34);
static_assert(offsetof(ScanSettings, colorFilter) == 35);
static_assert(offsetof(ScanSettings, imageType) == 36);
static_assert(offsetof(ScanSettings, halftonePatternCode) == 37);
static_assert(offsetof(ScanSettings, resolution) == 41);
static_assert(offsetof(ScanSettings, xScaleFactor) == 43);
static_assert(offsetof(ScanSettings, yScaleFactor) == 47);
static_assert(offsetof(ScanSettings, masterBrightness) == 51);
static_assert(offsetof(ScanSettings, masterContrast) == 52);
static_assert(offsetof(ScanSettings, masterHighlight) == 53);
static_assert(offsetof(ScanSettings, masterShadow) == 54);
static_assert(offsetof(ScanSettings, masterGammaValue) == 55);
static_assert(offsetof(ScanSettings, redBrightness) == 57);
static_assert(offsetof(ScanSettings, redContrast) == 58);
static_assert(offsetof(ScanSettings, redHighlight) == 59);
static_assert(offsetof(ScanSettings, redShadow) == 60);
static_assert(offsetof(ScanSettings, redGammaValue) == 61);
static_assert(offsetof(ScanSettings, greenBrightness) == 63);
static_assert(offsetof(ScanSettings, greenContrast) == 64);
static_assert(offsetof(ScanSettings, greenHighlight) == 65);
static_assert(offsetof(ScanSettings, greenShadow) == 66);
static_assert(offsetof(ScanSettings, greenGammaValue) == 67);
static_assert(offsetof(ScanSettings, blueBrightness) == 69);
static_assert(offsetof(ScanSettings, blueContrast) == 70);
static_assert(offsetof(ScanSettings, blueHighlight) == 71);
static_assert(offsetof(ScanSettings, blueShadow) == 72);
static_assert(offsetof(ScanSettings, blueGammaValue) == 73);
static_assert(offsetof(ScanSettings, angle) == 75);
static_assert(offsetof(ScanSettings, intensity) == 77);
static_assert(offsetof(ScanSettings, saturation) == 78);
static_assert(offsetof(ScanSettings, scanSpeed) == 79);
static_assert(offsetof(ScanSettings, halftone) == 80);
static_assert(offsetof(ScanSettings, diffusion) == 81);
static_assert(offsetof(ScanSettings, colorMagician) == 85);
static_assert(offsetof(ScanSettings, autoSize) == 89);
static_assert(offsetof(ScanSettings, unit) == 93);
static_assert(offsetof(ScanSettings, x) == 94);
static_assert(offsetof(ScanSettings, y) == 96);
static_assert(offsetof(ScanSettings, cx) == 98);
static_assert(offsetof(ScanSettings, cy) == 100);
static_assert(offsetof(ScanSettings, lockSize) == 102);
static_assert(offsetof(ScanSettings, lockScale) == 106);
static_assert(offsetof(ScanSettings, scanMethod) == 110);
static_assert(offsetof(ScanSettings, prescanY) == 111);
static_assert(offsetof(ScanSettings, prescanX) == 113);
static_assert(offsetof(ScanSettings, prescanLength) == 115);
static_assert(offsetof(ScanSettings, prescanWidth) == 117);
static_assert(offsetof(ScanSettings, invertImage) == 119);
static_assert(offsetof(ScanSettings, useTransparence) == 123);
static_assert(offsetof(ScanSettings, functions) == 127);
static_assert(offsetof(ScanSettings, extraScanOptions) == 131);
static_assert(offsetof(ScanSettings, tet) == 132);
static_assert(offsetof(ScanSettings, bitsPerPixel) == 133);

// The unnamed spare bytes are left out of the asserts; spare41 at 41 with 7 bytes ends the record
// at 48.
static_assert(sizeof(ScanParameters) == 48);
static_assert(offsetof(ScanParameters, left) == 0);
static_assert(offsetof(ScanParameters, top) == 2);
static_assert(offsetof(ScanParameters, width) == 4);
static_assert(offsetof(ScanParameters, length) == 6);
static_assert(offsetof(ScanParameters, pixelsPerLine) == 8);
static_assert(offsetof(ScanParameters, lines) == 10);
static_assert(offsetof(ScanParameters, scanMode) == 12);
static_assert(offsetof(ScanParameters, scanSource) == 13);
static_assert(offsetof(ScanParameters, passBits) == 14);
static_assert(offsetof(ScanParameters, alwaysOne) == 15);
// The two bytes at 16 and 17 before halftoneNumber belong to spare16.
static_assert(offsetof(ScanParameters, halftoneNumber) == 18);
static_assert(offsetof(ScanParameters, colorFilter) == 21);
static_assert(offsetof(ScanParameters, spareA) == 22);
static_assert(offsetof(ScanParameters, optionFlags) == 24);
static_assert(offsetof(ScanParameters, xResolution) == 32);
static_assert(offsetof(ScanParameters, yResolution) == 34);
static_assert(offsetof(ScanParameters, saturationThreshold) == 37);
static_assert(offsetof(ScanParameters, brightnessHighThreshold) == 38);
static_assert(offsetof(ScanParameters, brightnessLowThreshold) == 39);
static_assert(offsetof(ScanParameters, edgeThreshold) == 40);

// jobFunctions at 46 plus 4 bytes gives the 50-byte size; jobImageType's single byte leaves every
// DWORD unaligned.
static_assert(sizeof(JobInfo) == 50);
static_assert(offsetof(JobInfo, jobImageType) == 0);
static_assert(offsetof(JobInfo, scanPixels) == 1);
static_assert(offsetof(JobInfo, outputPixels) == 5);
static_assert(offsetof(JobInfo, scanBytesPerLine) == 9);
static_assert(offsetof(JobInfo, outputBytesPerLine) == 13);
static_assert(offsetof(JobInfo, scanLines) == 17);
static_assert(offsetof(JobInfo, outputLines) == 21);
static_assert(offsetof(JobInfo, spareA) == 25);
static_assert(offsetof(JobInfo, transferActive) == 29);
static_assert(offsetof(JobInfo, scanOptions) == 33);
static_assert(offsetof(JobInfo, jobDescreen) == 37);
static_assert(offsetof(JobInfo, jobInvert) == 41);
static_assert(offsetof(JobInfo, halftoneCode) == 45);
static_assert(offsetof(JobInfo, jobFunctions) == 46);

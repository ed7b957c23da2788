// The keys of kmscan32.ini that the data source's settings reader reads, one
// row per key, with the ScanSettings field each one holds. The writer walks
// this table, so a key added to the reader is added here once.
#pragma once

#include <cstddef>

#include "records.h"

// Picks the INI section a row is written to: Scanner rows go to the fixed section kScannerSection,
// Page rows to a section named by the page number in decimal, so page 2 writes under [2].
enum class SettingSection { Scanner, Page };

// One key of the settings file: its name, its section and where its value lies inside
// ScanSettings. SettingValue copies width bytes from offset into the low bytes of an unsigned
// long.
struct SettingKey {
    // Passed as written to WritePrivateProfileStringA, so it must match the reader's key text
    // character for character.
    const char* key;
    SettingSection section;
    // Byte offset of the field from the start of a ScanSettings record, as offsetof gives it.
    size_t offset;
    // A zeroed unsigned long takes these bytes, so a 2-byte field holding 300 is written as "300"
    // and a 1-byte field never exceeds 255.
    size_t width; // bytes of the field: 1, 2 or 4
};

// Expands to two initializers, the field's offset and its size, filling the last two members of a
// row; it is undefined after the table so no includer sees it.
#define PRADEL_FIELD(name) offsetof(ScanSettings, name), sizeof(ScanSettings::name)

// Each call of the writer walks every row and keeps those of one section, in table order.
// WritePrivateProfileStringA replaces a key's earlier value, so a name repeated within a section
// keeps only its later row's value.
constexpr SettingKey kSettingKeys[] = {
    {"Scan Page", SettingSection::Scanner, PRADEL_FIELD(scanPage)},
    {"Scan Speed", SettingSection::Scanner, PRADEL_FIELD(scanSpeed)},
    {"Unit", SettingSection::Scanner, PRADEL_FIELD(unit)},
    {"AutoSize", SettingSection::Scanner, PRADEL_FIELD(autoSize)},
    {"Scan Method", SettingSection::Scanner, PRADEL_FIELD(scanMethod)},
    {"Prescan Y", SettingSection::Scanner, PRADEL_FIELD(prescanY)},
    {"Prescan X", SettingSection::Scanner, PRADEL_FIELD(prescanX)},
    {"Prescan Width", SettingSection::Scanner, PRADEL_FIELD(prescanWidth)},
    {"Prescan Length", SettingSection::Scanner, PRADEL_FIELD(prescanLength)},
    {"Use Transparence", SettingSection::Scanner, PRADEL_FIELD(useTransparence)},
    {"Lock Size", SettingSection::Scanner, PRADEL_FIELD(lockSize)},
    {"Lock Scale", SettingSection::Scanner, PRADEL_FIELD(lockScale)},

    {"Image Type", SettingSection::Page, PRADEL_FIELD(imageType)},
    {"Color filter", SettingSection::Page, PRADEL_FIELD(colorFilter)},
    {"Sharpen Mode", SettingSection::Page, PRADEL_FIELD(sharpenMode)},
    {"Descreen Mode", SettingSection::Page, PRADEL_FIELD(descreenMode)},
    {"Angle", SettingSection::Page, PRADEL_FIELD(angle)},
    {"Instensity", SettingSection::Page, PRADEL_FIELD(intensity)},
    {"Saturation", SettingSection::Page, PRADEL_FIELD(saturation)},
    {"Color Magician", SettingSection::Page, PRADEL_FIELD(colorMagician)},
    {"Diffusion", SettingSection::Page, PRADEL_FIELD(diffusion)},
    {"Invert Image", SettingSection::Page, PRADEL_FIELD(invertImage)},
    {"Resolution", SettingSection::Page, PRADEL_FIELD(resolution)},
    {"X ScaleFactor", SettingSection::Page, PRADEL_FIELD(xScaleFactor)},
    {"Y ScaleFactor", SettingSection::Page, PRADEL_FIELD(yScaleFactor)},
    {"Master Brightness", SettingSection::Page, PRADEL_FIELD(masterBrightness)},
    {"Master Contrast", SettingSection::Page, PRADEL_FIELD(masterContrast)},
    {"Master Highlight", SettingSection::Page, PRADEL_FIELD(masterHighlight)},
    {"Master Shadow", SettingSection::Page, PRADEL_FIELD(masterShadow)},
    {"Master Gamma Value", SettingSection::Page, PRADEL_FIELD(masterGammaValue)},
    {"Red Brightness", SettingSection::Page, PRADEL_FIELD(redBrightness)},
    {"Red Contrast", SettingSection::Page, PRADEL_FIELD(redContrast)},
    {"Red Highlight", SettingSection::Page, PRADEL_FIELD(redHighlight)},
    {"Red Shadow", SettingSection::Page, PRADEL_FIELD(redShadow)},
    {"Red Gamma Value", SettingSection::Page, PRADEL_FIELD(redGammaValue)},
    {"Green Brightness", SettingSection::Page, PRADEL_FIELD(greenBrightness)},
    {"Green Contrast", SettingSection::Page, PRADEL_FIELD(greenContrast)},
    {"Green Highlight", SettingSection::Page, PRADEL_FIELD(greenHighlight)},
    {"Green Shadow", SettingSection::Page, PRADEL_FIELD(greenShadow)},
    {"Green Gamma Value", SettingSection::Page, PRADEL_FIELD(greenGammaValue)},
    {"Blue Brightness", SettingSection::Page, PRADEL_FIELD(blueBrightness)},
    {"Blue Contrast", SettingSection::Page, PRADEL_FIELD(blueContrast)},
    {"Blue Highlight", SettingSection::Page, PRADEL_FIELD(blueHighlight)},
    {"Blue Shadow", SettingSection::Page, PRADEL_FIELD(blueShadow)},
    // The reader's spelling, kept so the file stays readable by it.
    {"Bule Gamma Value", SettingSection::Page, PRADEL_FIELD(blueGammaValue)},
    {"Halftone", SettingSection::Page, PRADEL_FIELD(halftone)},
    {"x", SettingSection::Page, PRADEL_FIELD(x)},
    {"y", SettingSection::Page, PRADEL_FIELD(y)},
    {"Cx", SettingSection::Page, PRADEL_FIELD(cx)},
    {"Cy", SettingSection::Page, PRADEL_FIELD(cy)},
    {"Functions", SettingSection::Page, PRADEL_FIELD(functions)},
    {"TET", SettingSection::Page, PRADEL_FIELD(tet)},
};

#undef PRADEL_FIELD

// Section of the Scanner rows, as SetAllSettingToPrivateIni passes it; Page rows never use it.
constexpr const char kScannerSection[] = "Kelmora Scanner";

// The field's value as the unsigned number it holds.
unsigned long SettingValue(const ScanSettings& settings, const SettingKey& key);

// RefreshPreview's decisions; see refresh.h.
#include "preview/refresh.h"

namespace {

// Sets `changed` but never clears it, so one flag gathers the result of every field compared.
template <typename Field> void Follow(Field& kept, Field value, bool& changed)
{
    if (kept != value) {
        kept = value;
        changed = true;
    }
}

} // namespace

bool UpdatePreviewSnapshot(PreviewSnapshot& snapshot, const ScanSettings& settings)
{
    bool changed = false;
    Follow(snapshot.imageType, settings.imageType, changed);
    Follow(snapshot.masterBrightness, settings.masterBrightness, changed);
    Follow(snapshot.masterContrast, settings.masterContrast, changed);
    Follow(snapshot.masterHighlight, settings.masterHighlight, changed);
    Follow(snapshot.masterShadow, settings.masterShadow, changed);
    // Each value is cast to the snapshot field's width before comparing, so only those low bits
    // count as a change.
    Follow(snapshot.masterGammaValue, WORD(settings.masterGammaValue), changed);
    Follow(snapshot.halftone, settings.halftone, changed);
    Follow(snapshot.invertImage, DWORD(settings.invertImage), changed);
    Follow(snapshot.colorMagician, DWORD(settings.colorMagician), changed);
    return changed;
}

bool RefreshRunsAutoRange(const ScanSettings& settings, bool autoRangeOn, bool areaChanged)
{
    // All four conditions must hold: imageType above 1, the switch on, a changed area and
    // colorMagician 0.
    return settings.imageType > 1 && autoRangeOn && areaChanged && settings.colorMagician == 0;
}

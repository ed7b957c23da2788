// The resolution slider and the values of the resolution, brightness and
// contrast controls. The slider's left half (50 to 600) is the resolution in
// dpi; its right half (600 to 1200) spreads 600 to the scanner's maximum.
#pragma once

#include <windows.h>

constexpr int kSliderMiddle = 600;
constexpr int kSliderRight = 1200;
constexpr int kLowestResolution = 50;

// Slider position of a resolution.
int ResolutionToSlider(int resolution, int maxResolution);

// Resolution of a slider position.
int SliderToResolution(int position, int maxResolution);

// Scroll codes of WM_HSCROLL (SB_LINELEFT ... SB_RIGHT).
enum ScrollCode : int {
    kLineLeft = 0,
    kLineRight = 1,
    kPageLeft = 2,
    kPageRight = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kLeftEnd = 6,
    kRightEnd = 7,
};

struct SliderMove {
    bool handled; // codes above 7 (the end of a scroll) change nothing
    int position; // the new position
    int step;     // 1 for the arrows, the page for the page area
};

// Where a scroll message puts a slider at `position` within [minimum, maximum].
SliderMove SlideSlider(int code, int thumb, int position, int minimum, int maximum, int page);

struct ResolutionSlide {
    int resolution;
    int position;
};

// The resolution slider after a scroll message: the arrows and the page area
// step the resolution by 1 or 50 dpi (not the slider by positions), the thumb
// and the ends map the position.
ResolutionSlide SlideResolution(int code, int thumb, int position, int resolution, int maxResolution);

// A resolution typed into the number edit: at least 50, and within 16 bits.
int ResolutionFromEdit(int typed);

// Brightness and contrast: the edits show -50 to 50, the settings keep 50 to 150.
BYTE LevelFromEdit(int typed);
int EditFromLevel(int level);

// Whether DIFFUSION can be chosen at this resolution, and whether a chosen
// diffusion gives way to halftone on the buttons.
struct DiffusionRule {
    bool diffusionEnabled;
    bool showHalftone; // DIFFUSION up, HALFTONE down
};

DiffusionRule DiffusionAtResolution(int resolution, int opticalResolution, int imageType, int halftone);

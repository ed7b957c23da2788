// The rulers around the preview pane: inches along the top and the left,
// centimetres on the right, as shapes and texts at dialog client positions.
// The window code draws what RulerLayout lists, in the order the members
// stand.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

struct RulerText {
    POINT at;
    std::string text;
};

struct RulerLayout {
    std::array<RECT, 3> bars;          // gray stock brush, no pen: left, top, right
    std::array<RECT, 3> surroundings;  // RGB(230, 230, 230), no pen
    std::array<POINT, 4> cornerMark;   // red polygon in the top-left corner
    std::array<RulerText, 3> unitNames; // "In", "In", "Cm", ANSI variable font, default colour
    std::array<RECT, 2> whiteStrips;   // the control area outside the cut pane, white
    std::vector<RECT> dots;            // white ellipses
    std::vector<RulerText> numbers;    // white texts, transparent background
};

// The rulers for the full control area `control` (1019 shrunk by 3), the
// etched frame `frame` (1031 shrunk by 3), the cut pane `previewRect`, the
// dialog font's text height and average character width, and the bed size.
RulerLayout BuildRulerLayout(const RECT& control, const RECT& frame, const RECT& previewRect, int textHeight,
                             int averageCharWidth, WORD prescanWidth, WORD prescanLength);

// Whether a paint of `paintRect` must draw the rulers: it reaches outside the
// control area and meets the etched frame.
bool RulersNeedPaint(const RECT& control, const RECT& frame, const RECT& paintRect);

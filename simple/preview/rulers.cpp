// Ruler geometry; see rulers.h.
#include "preview/rulers.h"

#include <algorithm>
#include <cstdio>

namespace {

// Half an inch in units of 1/300 inch; inches per centimetre.
constexpr float kHalfInchUnits = 150.0f;
// Turns pixels per inch into pixels per centimetre.
constexpr double kInchPerCm = 0.39370078740157477;

// A rectangle of zero or negative width or height is empty.
bool IsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

RECT Union(const RECT& a, const RECT& b)
{
    // An empty operand is ignored, so the union of an empty rectangle with any rectangle is that
    // rectangle.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool Meets(const RECT& a, const RECT& b)
{
    return !IsEmpty(a) && !IsEmpty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

std::string Number(const char* format, int value)
{
    char text[16];
    snprintf(text, sizeof text, format, value);
    return text;
}

// Mark k of a ruler starting at `origin` with marks `step` apart.
template <typename Real> Real MarkAt(int origin, Real step, int k)
{
    // Mark 1 sits at origin + step; later marks sit one pixel back on a grid, at origin - 1 +
    // k*step. With origin 10 and step 20 the marks fall at 30, 49 and 69.
    return k == 1 ? Real(origin) + step : Real(origin - 1) + Real(k) * step;
}

} // namespace

bool RulersNeedPaint(const RECT& control, const RECT& frame, const RECT& paintRect)
{
    // The union equals the control area only when the paint lies inside it or is empty, so paints
    // of the pane alone skip the rulers.
    const RECT u = Union(control, paintRect);
    const bool insideControl = u.left == control.left && u.top == control.top && u.right == control.right &&
                               u.bottom == control.bottom;
    return !insideControl && Meets(paintRect, frame);
}

RulerLayout BuildRulerLayout(const RECT& c, const RECT& o, const RECT& previewRect, int tmH, int avgW,
                             WORD prescanWidth, WORD prescanLength)
{
    RulerLayout r;
    // Bars tmH wide lie left of, above and right of the control area, two pixels clear of it.
    r.bars = {{
        {c.left - tmH, c.top - 3, c.left - 2, c.bottom + 1},
        {c.left - tmH, c.top - tmH, c.right + tmH, c.top - 2},
        {c.right + 2, c.top - 3, c.right + tmH, c.bottom + 1},
    }};
    // Fill between the etched frame `o` and the outer edges of the bars.
    r.surroundings = {{
        {o.left, o.top, c.left - tmH + 1, o.bottom},
        {c.left - tmH, o.top, o.right, c.top - tmH + 1},
        {c.right + tmH - 1, c.top - tmH, o.right, o.bottom},
    }};
    r.cornerMark = {{{o.left + 8, o.top}, {o.left, o.top}, {o.left, o.top + 8}, {c.left - tmH, c.top - tmH}}};
    r.unitNames = {{
        {{c.left, c.top - 2 * tmH - 2}, "In"},
        {{c.left - 2 * tmH, c.top}, "In"},
        {{c.right + tmH, c.top}, "Cm"},
    }};
    const int previewWidth = previewRect.right - previewRect.left;
    const int previewHeight = previewRect.bottom - previewRect.top;
    // The parts of the control area below and right of the cut pane.
    r.whiteStrips = {{
        {c.left, c.top + previewHeight, c.right, c.bottom},
        {c.left + previewWidth, c.top, c.right, c.bottom},
    }};

    // Without a bed size there are no marks, and no division by zero.
    if (prescanWidth == 0 || prescanLength == 0)
        return r;
    // Pixels per half inch at the smaller scale. For example, 400 pixels over 3600 units give
    // 16.67, and 300 over 2550 give 17.65, so st = 16.67.
    const float st = std::min(float(previewHeight) / float(prescanLength) * kHalfInchUnits,
                              float(previewWidth) / float(prescanWidth) * kHalfInchUnits);
    // Marks closer than a pixel would never end.
    if (!(st >= 1.0f))
        return r;

    // Top ruler: a dot at every odd half inch, the inch number at every even one.
    for (int k = 1;; ++k) {
        const float p = MarkAt(c.left, st, k);
        // The loop stops at the first mark past the pane's right edge. Marks truncate to whole
        // pixels, and a number is shifted left by half a character width.
        if (!(previewRect.right >= p))
            break;
        const int x = int(p);
        if (k % 2)
            r.dots.push_back(RECT{x - 2, c.top - 10, x + 2, c.top - 6});
        else
            r.numbers.push_back({{x - avgW / 2, c.top - tmH}, Number("%d", k / 2)});
    }
    // Left ruler, the same from the top, numbers right-aligned to the ruler.
    for (int k = 1;; ++k) {
        const float p = MarkAt(c.top, st, k);
        if (!(previewRect.bottom >= p))
            break;
        const int y = int(p);
        if (k % 2) {
            r.dots.push_back(RECT{c.left - 10, y - 2, c.left - 6, y + 2});
        } else {
            std::string text = Number("%2d", k / 2);
            // Right-aligned by character count times the average width; "%2d" pads one digit so 1
            // to 99 take the same width.
            const int x = c.left - int(text.size()) * avgW - 1;
            r.numbers.push_back({{x, y - tmH / 2}, std::move(text)});
        }
    }
    // Right ruler: centimetres, numbered every fifth.
    const double stc = double(st) * 2 * kInchPerCm;
    for (int k = 1;; ++k) {
        const double p = MarkAt(c.top, stc, k);
        if (!(previewRect.bottom >= p))
            break;
        const int y = int(p);
        // Four dots, then the centimetre count k itself at every fifth mark.
        if (k % 5)
            r.dots.push_back(RECT{c.right + 6, y - 2, c.right + 10, y + 2});
        else
            r.numbers.push_back({{c.right + 2, y - tmH / 2 + 1}, Number("%2d", k)});
    }
    return r;
}

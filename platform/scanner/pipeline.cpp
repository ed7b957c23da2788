/*
 * Turns the job and settings records into a checked ImageJob, then renders that image one line at
 * a time from the bed. DescribeImage or PlainColourImage builds the ImageJob. StartRenderer puts
 * per-column bed offsets, tone curves and scratch buffers into a LineRenderer. RenderLine is then
 * called for each line, sampling one bed row and converting it to the job's OutputKind, and
 * StopRenderer releases the buffers and the bed. The diffusion error rows and lastBedRow carry
 * state from one RenderLine call to the next, so lines must be rendered top to bottom.
 */
#include "pipeline.h"

#include <cstring>
#include <new>

#include "results.h"

namespace {

ToneValues Tone(BYTE brightness, BYTE contrast, BYTE highlight, BYTE shadow, WORD gamma)
{
    return ToneValues{brightness, contrast, highlight, shadow, gamma};
}

// Depth picks the kind; imageType matters only at 8 bits (5 gives the palette) and at the
// remaining depth (1 gives halftone, diffused or patterned by the flag), and any other image type
// there is a fixed threshold.
OutputKind KindOf(int bits, int imageType, bool diffusion)
{
    switch (bits) {
    case 24:
        return OutputKind::Color24;
    case 8:
        return imageType == 5 ? OutputKind::Palette8 : OutputKind::Gray8;
    case 4:
        return OutputKind::Gray4;
    default:
        if (imageType == 1)
            return diffusion ? OutputKind::Diffusion1 : OutputKind::Pattern1;
        return OutputKind::Threshold1;
    }
}

// The sample position of output index i: its centre, pitch after pitch from
// start.
inline uint64_t SamplePosition(uint32_t start, Pitch pitch, uint64_t i)
{
    // Rounds the centre down: at 150 dpi the pitch is 300/150, so from start 100 index 0 gives 100
    // + 300/300 = 101 and index 1 gives 100 + 900/300 = 103, two bed pixels apart.
    return start + ((2 * i + 1) * pitch.numerator) / (2 * static_cast<uint64_t>(pitch.denominator));
}

inline BYTE GrayOf(const BYTE* bgr, int colorFilter)
{
    // Filters 1, 2 and 3 take one channel of the blue-green-red sample, so red is bgr[2].
    switch (colorFilter) {
    case 1:
        return bgr[2];
    case 2:
        return bgr[1];
    case 3:
        return bgr[0];
    default:
        // Luminance weights 77, 150 and 29 sum to 256, and the +128 rounds the shift by 8 to
        // nearest.
        return static_cast<BYTE>((77 * bgr[2] + 150 * bgr[1] + 29 * bgr[0] + 128) >> 8);
    }
}

// A pixel moves as one four-byte word: the fourth byte read is the next
// pixel's (or the bed row's spare byte) and the fourth byte written is
// overwritten by the next pixel, so the last pixel of a line moves byte by
// byte instead.
inline uint32_t Load4(const BYTE* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store4(BYTE* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Blue-green-red to red-green-blue within a word (the fourth byte is junk).
inline uint32_t SwapWord(uint32_t v)
{
    // Loaded little-endian, bytes B,G,R,X make X<<24|R<<16|G<<8|B; the byte swap and shift by 8
    // give B<<16|G<<8|R, which stores back as R,G,B,0.
    return __builtin_bswap32(v) >> 8;
}

void Gather(const LineRenderer& r, const BYTE* bedRow, BYTE* out)
{
    const uint32_t pixels = r.job.pixels;
    // With one bed pixel per output pixel the line is one copy from column x, and the pixels past
    // the bed's right edge, pixels - unitSpan of them, are filled with 0xFF, white.
    if (r.unitStep) {
        const size_t onBed = static_cast<size_t>(r.unitSpan) * 3;
        // onBed is 0 when x lies at or past the bed width; the copy is then skipped.
        if (onBed)
            std::memcpy(out, bedRow + static_cast<size_t>(r.job.x) * 3, onBed);
        std::memset(out + onBed, 0xFF, static_cast<size_t>(pixels) * 3 - onBed);
        return;
    }
    const uint32_t* columns = r.columns.data();
    // Every pixel but the last moves as a four-byte store whose fourth byte the next pixel
    // overwrites; the last is copied byte by byte so no store reaches beyond 3 * pixels bytes of
    // out.
    const uint32_t last = pixels - 1;
    for (uint32_t i = 0; i < last; ++i, out += 3)
        Store4(out, Load4(bedRow + columns[i]));
    const BYTE* in = bedRow + columns[last];
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

void GatherSwapped(const LineRenderer& r, const BYTE* bedRow, BYTE* out)
{
    const uint32_t* columns = r.columns.data();
    const uint32_t last = r.job.pixels - 1;
    if (r.unitStep) {
        // Consecutive bed pixels: no table needed.
        const BYTE* in = bedRow + static_cast<size_t>(r.job.x) * 3;
        // The word loop stops before the last pixel, which is handled below; pixels past the bed's
        // edge are written as white words.
        const uint32_t onBed = r.unitSpan < last ? r.unitSpan : last;
        for (uint32_t i = 0; i < onBed; ++i, in += 3, out += 3)
            Store4(out, SwapWord(Load4(in)));
        for (uint32_t i = onBed; i < last; ++i, out += 3)
            Store4(out, 0xFFFFFFFF);
    } else {
        for (uint32_t i = 0; i < last; ++i, out += 3)
            Store4(out, SwapWord(Load4(bedRow + columns[i])));
    }
    const BYTE* in = bedRow + columns[last];
    // The last pixel is reversed by hand so exactly three bytes are written.
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
}

void RenderColour(LineRenderer* r, const BYTE* bedRow, BYTE* out)
{
    const uint32_t pixels = r->job.pixels;
    // With neutral tone and no inversion the curves are skipped: the line is only gathered, with
    // its bytes reordered for Rgb.
    if (r->neutral) {
        if (r->order == ByteOrder::Bgr)
            Gather(*r, bedRow, out);
        else
            GatherSwapped(*r, bedRow, out);
        return;
    }
    Gather(*r, bedRow, out);
    const BYTE* blue = r->colourCurves[0];
    const BYTE* green = r->colourCurves[1];
    const BYTE* red = r->colourCurves[2];
    if (r->order == ByteOrder::Bgr) {
        for (uint32_t i = 0; i < pixels; ++i, out += 3) {
            out[0] = blue[out[0]];
            out[1] = green[out[1]];
            out[2] = red[out[2]];
        }
    } else {
        // out[0] is overwritten with red before blue is looked up, so the blue sample is saved
        // first.
        for (uint32_t i = 0; i < pixels; ++i, out += 3) {
            const BYTE b = out[0];
            out[0] = red[out[2]];
            out[1] = green[out[1]];
            out[2] = blue[b];
        }
    }
}

// Packs one bit per pixel, most significant bit first, 1 = white.
template <typename WhiteTest>
void PackBits(const BYTE* samples, uint32_t pixels, int colorFilter, const BYTE* curve,
              WhiteTest white, BYTE* out)
{
    BYTE byte = 0;
    uint32_t i = 0;
    for (; i < pixels; ++i, samples += 3) {
        // Each pixel shifts into the low end of byte; the eighth pixel of each group, where i & 7
        // is 7, flushes the full byte.
        byte = static_cast<BYTE>(byte << 1 | (white(i, curve[GrayOf(samples, colorFilter)]) ? 1 : 0));
        if ((i & 7) == 7) {
            *out++ = byte;
            byte = 0;
        }
    }
    // A partial last byte is shifted up so its pixels sit in the high bits: 10 pixels leave 2
    // bits, shifted left by 6.
    if (i & 7)
        *out = static_cast<BYTE>(byte << (8 - (i & 7)));
}

// Floyd-Steinberg, left to right. Errors are kept in sixteenths; each
// line's row has a spare entry at both ends so that no index leaves it.
void RenderDiffusion(LineRenderer* r, const BYTE* samples, BYTE* out)
{
    const size_t pixels = r->job.pixels;
    // errors holds two rows of pixels + 2 ints, this line's first and the next line's after it, as
    // StartRenderer sizes it.
    int* current = r->errors.data();    // entry k + 1 belongs to pixel k
    int* next = current + pixels + 2;
    std::memset(next, 0, (pixels + 2) * sizeof(int));
    BYTE byte = 0;
    size_t i = 0;
    for (; i < pixels; ++i, samples += 3) {
        // current[i + 1] is the error carried to pixel i in sixteenths; dividing by 16 truncates
        // toward zero before it is added to the curved gray.
        const int value = r->grayCurve[GrayOf(samples, r->job.colorFilter)] + current[i + 1] / 16;
        const bool white = value >= 128;
        const int error = value - (white ? 255 : 0);
        // 7/16 goes right on this line, and 3/16, 5/16 and 1/16 go lower left, below and lower
        // right on the next; a value of 100 becomes black with error 100, so the right neighbour
        // gains 700/16, that is 43.
        current[i + 2] += error * 7;
        next[i] += error * 3;
        next[i + 1] += error * 5;
        next[i + 2] += error;
        byte = static_cast<BYTE>(byte << 1 | (white ? 1 : 0));
        if ((i & 7) == 7) {
            *out++ = byte;
            byte = 0;
        }
    }
    if (i & 7)
        *out = static_cast<BYTE>(byte << (8 - (i & 7)));
    // The next line's errors become this row for the following call, which is why lines must be
    // rendered in order.
    std::memcpy(current, next, (pixels + 2) * sizeof(int));
}

} // namespace

int DescribeImage(const ScanSettings* settings, const JobInfo* job, ImageJob* out)
{
    if (!settings || !job)
        return kResultBadWidth;
    ImageJob image = {};
    image.bits = settings->bitsPerPixel;
    if (image.bits != 1 && image.bits != 4 && image.bits != 8 && image.bits != 24)
        return kResultBadWidth;
    image.pixels = job->outputPixels;
    image.lines = job->outputLines;
    if (image.pixels == 0 || image.lines == 0 || settings->cx == 0 || settings->cy == 0)
        return kResultAreaTooSmall;
    // At the job's resolution; without one (no job the data source derives),
    // the frame divided evenly as before.
    if (settings->resolution) {
        // A 150 dpi job gets Pitch 300/150: two bed units per pixel both ways.
        image.across = image.down = Pitch{300, settings->resolution};
    } else {
        // Without a resolution the frame is spread over the image: cx 600 across 200 pixels gives
        // a pitch of 3.
        image.across = Pitch{settings->cx, image.pixels};
        image.down = Pitch{settings->cy, image.lines};
    }
    // Bits rounded up to whole bytes: 10 pixels need 2 bytes at 1 bit, 5 at 4 bits and 30 at 24
    // bits.
    const uint64_t packed = (static_cast<uint64_t>(image.pixels) * image.bits + 7) / 8;
    if (job->outputBytesPerLine < packed)
        return kResultBadWidth;
    image.bytesPerLine = job->outputBytesPerLine;
    image.packedBytes = static_cast<uint32_t>(packed);
    image.imageType = job->jobImageType;
    image.kind = KindOf(image.bits, image.imageType, settings->diffusion != 0);
    image.invert = job->jobInvert != 0;
    image.halftoneCode = job->halftoneCode;
    image.colorFilter = settings->colorFilter;
    image.x = settings->x;
    image.y = settings->y;
    image.resolution = settings->resolution;
    const ScanSettings& s = *settings;
    image.master = Tone(s.masterBrightness, s.masterContrast, s.masterHighlight, s.masterShadow,
                        s.masterGammaValue);
    image.red = Tone(s.redBrightness, s.redContrast, s.redHighlight, s.redShadow, s.redGammaValue);
    image.green = Tone(s.greenBrightness, s.greenContrast, s.greenHighlight, s.greenShadow,
                       s.greenGammaValue);
    image.blue = Tone(s.blueBrightness, s.blueContrast, s.blueHighlight, s.blueShadow,
                      s.blueGammaValue);
    image.feeder = settings->scanMethod < 2;
    *out = image;
    return kResultOk;
}

uint32_t CoveredLength(const ImageJob& job)
{
    // Lines times the pitch down, truncated: 100 lines at 300/150 cover 200 units.
    return static_cast<uint32_t>(static_cast<uint64_t>(job.lines) * job.down.numerator / job.down.denominator);
}

ImageJob PlainColourImage(uint32_t x, uint32_t y, uint32_t cx, uint32_t cy, uint32_t pixels,
                          uint32_t lines)
{
    ImageJob image = {};
    image.pixels = pixels;
    image.lines = lines;
    // Three bytes a pixel, with no padding beyond what the pixels need.
    image.bytesPerLine = image.packedBytes = pixels * 3;
    image.bits = 24;
    image.imageType = 4;
    image.kind = OutputKind::Color24;
    image.x = x;
    image.y = y;
    image.across = Pitch{cx, pixels};
    image.down = Pitch{cy, lines};
    image.master = image.red = image.green = image.blue = kNeutralTone;
    return image;
}

int StartRenderer(LineRenderer* r, const ImageJob& job, BedPtr bed, ByteOrder order)
{
    // A restarted renderer first lets go of any earlier bed and buffers.
    StopRenderer(r);
    // Refused before anything is allocated.
    if (job.pixels > kMaxLinePixels)
        return kResultNoMemory;
    r->job = job;
    r->bed = std::move(bed);
    r->order = order;
    try {
        r->columns.resize(job.pixels);
        r->line.resize(static_cast<size_t>(job.pixels) * 3 + 1);
        if (job.kind == OutputKind::Diffusion1)
            r->errors.assign(2 * (static_cast<size_t>(job.pixels) + 2), 0);
    } catch (const std::bad_alloc&) {
        StopRenderer(r);
        return kResultNoMemory;
    }
    const uint32_t width = static_cast<uint32_t>(r->bed->width);
    for (uint32_t i = 0; i < job.pixels; ++i) {
        const uint64_t x = SamplePosition(job.x, job.across, i);
        // Each entry is a byte offset into a bed row; any sample at or beyond the width is clamped
        // to offset width * 3.
        r->columns[i] = static_cast<uint32_t>((x < width ? x : width) * 3);
    }
    // A pitch of n/n steps exactly one bed pixel per output pixel, which lets the gathers copy
    // consecutive runs.
    r->unitStep = job.across.numerator == job.across.denominator;
    // unitSpan counts the pixels from x that lie on the bed: width 1000, x 900 and 200 pixels give
    // 100; x at or past the width gives 0.
    r->unitSpan = job.x >= width ? 0 : (width - job.x < job.pixels ? width - job.x : job.pixels);

    const bool colour = job.kind == OutputKind::Color24 || job.kind == OutputKind::Palette8;
    BuildToneCurve(job.blue, job.invert, r->colourCurves[0]);
    BuildToneCurve(job.green, job.invert, r->colourCurves[1]);
    BuildToneCurve(job.red, job.invert, r->colourCurves[2]);
    BuildToneCurve(job.master, job.invert, r->grayCurve);
    // Inversion always counts as a change; colour kinds check only the three channel tones, the
    // others only the master tone.
    r->neutral = !job.invert
                 && (colour ? IsNeutralTone(job.red) && IsNeutralTone(job.green)
                                  && IsNeutralTone(job.blue)
                            : IsNeutralTone(job.master));
    r->pattern = PatternForCode(job.halftoneCode);
    // Pattern and diffusion lines also depend on the line index or on carried error, so they are
    // never copied from an earlier line.
    r->positionFree = job.kind != OutputKind::Pattern1 && job.kind != OutputKind::Diffusion1;
    // -1 matches no bed row, so the first line is always rendered.
    r->lastBedRow = -1;
    return kResultOk;
}

void RenderLine(LineRenderer* r, uint32_t j, BYTE* out, const BYTE* previous)
{
    const ImageJob& job = r->job;
    const Bed& bed = *r->bed;
    // Rows beyond the bed all map to row bed.height, the white row.
    uint64_t y = SamplePosition(job.y, job.down, j);
    if (y > static_cast<uint64_t>(bed.height))
        y = bed.height; // the white row
    const long long bedRow = static_cast<long long>(y);
    // A position-free line sampled from the same bed row as the one before has the same bytes, so
    // they are copied; this happens when lines outnumber bed rows.
    if (previous && r->positionFree && bedRow == r->lastBedRow) {
        std::memcpy(out, previous, job.packedBytes);
        return;
    }
    r->lastBedRow = bedRow;
    const BYTE* row = bed.pixels + static_cast<size_t>(y) * bed.stride;

    // Colour renders straight into out; every other kind first gathers blue-green-red samples into
    // line.
    if (job.kind == OutputKind::Color24) {
        RenderColour(r, row, out);
        return;
    }
    BYTE* samples = r->line.data();
    Gather(*r, row, samples);
    const uint32_t pixels = job.pixels;
    switch (job.kind) {
    case OutputKind::Gray8:
        for (uint32_t i = 0; i < pixels; ++i, samples += 3)
            out[i] = r->grayCurve[GrayOf(samples, job.colorFilter)];
        break;
    case OutputKind::Palette8: {
        const BYTE* blue = r->colourCurves[0];
        const BYTE* green = r->colourCurves[1];
        const BYTE* red = r->colourCurves[2];
        for (uint32_t i = 0; i < pixels; ++i, samples += 3)
            out[i] = static_cast<BYTE>((red[samples[2]] >> 5) | (green[samples[1]] >> 5) << 3
                                       | (blue[samples[0]] >> 6) << 6);
        break;
    }
    case OutputKind::Gray4:
        for (uint32_t i = 0; i < pixels; ++i, samples += 3) {
            // Top four bits of the curved gray; an even pixel writes its whole byte with the level
            // in the high nibble, so the odd pixel after it ORs into a clear low nibble.
            const BYTE level = static_cast<BYTE>(r->grayCurve[GrayOf(samples, job.colorFilter)] >> 4);
            if (i & 1)
                out[i / 2] = static_cast<BYTE>(out[i / 2] | level);
            else
                out[i / 2] = static_cast<BYTE>(level << 4);
        }
        break;
    case OutputKind::Threshold1:
        PackBits(samples, pixels, job.colorFilter, r->grayCurve,
                 [](uint32_t, BYTE level) { return level >= 128; }, out);
        break;
    case OutputKind::Pattern1: {
        const int size = r->pattern.size;
        // Line j picks a row of the square threshold matrix and pixel i a column, so the pattern
        // repeats across and down.
        const BYTE* thresholds = r->pattern.thresholds + (j % size) * size;
        PackBits(samples, pixels, job.colorFilter, r->grayCurve,
                 [thresholds, size](uint32_t i, BYTE level) { return level >= thresholds[i % size]; },
                 out);
        break;
    }
    case OutputKind::Diffusion1:
        RenderDiffusion(r, samples, out);
        break;
    // Color24 lines returned earlier; the case only makes the switch cover every kind.
    case OutputKind::Color24:
        break;
    }
}

// Swapping with empty vectors releases their memory, not only their contents; it also works on a
// renderer that is already stopped, as StartRenderer needs.
void StopRenderer(LineRenderer* r)
{
    r->bed.reset();
    std::vector<uint32_t>().swap(r->columns);
    std::vector<BYTE>().swap(r->line);
    std::vector<int>().swap(r->errors);
}

// The darkest channel of 24-bit pixels; see smallestofthree.h.
#include "preview/smallestofthree.h"

#include "preview/imagerows.h"

#include <cpuid.h>
#include <tmmintrin.h>

#include <cstring>

void SmallestOfThreePlain(const BYTE* bgr, int count, BYTE* out)
{
    // Byte-wise minima of the bytes and their two successors, sixteen pixels
    // at a time, every third one taken. Each group reads two bytes past its
    // 48, so the last pixel is done alone.
    int i = 0;
    for (; i + 17 <= count; i += 16, bgr += 48) {
        BYTE smallest[48];
        for (int part = 0; part < 3; ++part) {
            Bytes16 a, b, c;
            std::memcpy(&a, bgr + 16 * part, 16);
            std::memcpy(&b, bgr + 16 * part + 1, 16);
            std::memcpy(&c, bgr + 16 * part + 2, 16);
            const Bytes16 ab = a < b ? a : b;
            const Bytes16 abc = ab < c ? ab : c;
            std::memcpy(smallest + 16 * part, &abc, 16);
        }
        for (int j = 0; j < 16; ++j)
            out[i + j] = smallest[3 * j];
    }
    for (; i < count; ++i, bgr += 3) {
        const BYTE low = bgr[0] < bgr[1] ? bgr[0] : bgr[1];
        out[i] = low < bgr[2] ? low : bgr[2];
    }
}

// Sixteen pixels are three registers: x0 holds pixels 0 to 4 and the blue
// of 5, x1 the rest of 5 to 10 and the blue and green of 10, x2 the rest.
// The minimum of each byte and its two successors, shifted in from the next
// register, is the pixel's minimum at the pixel's first byte; a shuffle of
// each register then gathers those bytes in order.
__attribute__((target("ssse3"), force_align_arg_pointer)) void SmallestOfThreeSsse3(const BYTE* bgr, int count,
                                                                                      BYTE* out)
{
    const __m128i take0 = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i take1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i take2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    int i = 0;
    for (; i + 16 <= count; i += 16, bgr += 48) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16));
        const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 32));
        const __m128i m0 = _mm_min_epu8(x0, _mm_min_epu8(_mm_alignr_epi8(x1, x0, 1), _mm_alignr_epi8(x1, x0, 2)));
        const __m128i m1 = _mm_min_epu8(x1, _mm_min_epu8(_mm_alignr_epi8(x2, x1, 1), _mm_alignr_epi8(x2, x1, 2)));
        const __m128i m2 = _mm_min_epu8(x2, _mm_min_epu8(_mm_srli_si128(x2, 1), _mm_srli_si128(x2, 2)));
        const __m128i all = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(m0, take0), _mm_shuffle_epi8(m1, take1)),
                                         _mm_shuffle_epi8(m2, take2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), all);
    }
    SmallestOfThreePlain(bgr, count - i, out + i);
}

bool ProcessorHasSsse3()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3) != 0;
}

void SmallestOfThree(const BYTE* bgr, int count, BYTE* out)
{
    static const auto version = ProcessorHasSsse3() ? SmallestOfThreeSsse3 : SmallestOfThreePlain;
    version(bgr, count, out);
}

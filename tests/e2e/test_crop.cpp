// A scanner delivers the job's pixels at the job's resolution from the
// frame's left edge: a frame whose width the source aligned down gives, pixel
// for pixel, the image of a frame that was that narrow to begin with.
#include "e2e.h"

#include <cstdio>
#include <cstring>

namespace {

struct CropCase {
    const char* xfer;
    const char* pixel;
    int dpi;
};

class CropTest : public E2eTest, public ::testing::WithParamInterface<CropCase> {
protected:
    // One image of the frame (inches); false when the scan failed.
    bool ScanFrame(double right, const std::string& name, ImageLine& image, BmpFile& bmp)
    {
        const CropCase c = GetParam();
        char frame[64];
        std::snprintf(frame, sizeof frame, "0.5,0.5,%.6f,1.5", right);
        const RunResult run = Scan({"--xfer", c.xfer, "--pixel", c.pixel, "--dpi", std::to_string(c.dpi), "--frame",
                                    frame, "--out", scratch.Path(name + "%d.bmp")});
        EXPECT_EQ(run.exitCode, 0u) << Describe(run);
        std::string error;
        return !run.OutLines().empty() && ParseImageLine(run.OutLines()[0], image) &&
               LoadBmp(image.file, bmp, error);
    }
};

TEST_P(CropTest, AnAlignedWidthIsTheFramesLeftPart)
{
    const CropCase c = GetParam();
    // 7.25 inches across, which no pixel multiple divides at these resolutions.
    ImageLine wide{};
    BmpFile wideBmp;
    ASSERT_TRUE(ScanFrame(0.5 + 7.25, "wide", wide, wideBmp));
    ASSERT_LT(wide.width, 7.25 * c.dpi) << "the width was aligned down";
    ImageLine narrow{};
    BmpFile narrowBmp;
    ASSERT_TRUE(ScanFrame(0.5 + static_cast<double>(wide.width) / c.dpi, "narrow", narrow, narrowBmp));
    ASSERT_EQ(narrow.width, wide.width);
    ASSERT_EQ(narrow.height, wide.height);
    EXPECT_TRUE(narrowBmp.pixels == wideBmp.pixels) << "the same pixels";
    ASSERT_EQ(narrowBmp.palette.size(), wideBmp.palette.size());
    EXPECT_EQ(0, std::memcmp(narrowBmp.palette.data(), wideBmp.palette.data(),
                             narrowBmp.palette.size() * sizeof(RGBQUAD)));
}

INSTANTIATE_TEST_SUITE_P(
    Mechanisms, CropTest,
    ::testing::Values(CropCase{"native", "rgb", 300}, CropCase{"native", "gray", 300}, CropCase{"native", "bw", 300},
                      CropCase{"memory", "rgb", 300}, CropCase{"memory", "gray", 300}, CropCase{"memory", "bw", 300},
                      CropCase{"file", "rgb", 300}, CropCase{"file", "gray", 300}, CropCase{"file", "bw", 300},
                      CropCase{"native", "rgb", 200}, CropCase{"native", "gray", 200}, CropCase{"native", "bw", 200},
                      CropCase{"memory", "rgb", 200}, CropCase{"memory", "gray", 200}, CropCase{"memory", "bw", 200},
                      CropCase{"file", "rgb", 200}, CropCase{"file", "gray", 200}, CropCase{"file", "bw", 200}),
    [](const ::testing::TestParamInfo<CropCase>& info) {
        return std::string(info.param.xfer) + "_" + info.param.pixel + "_" + std::to_string(info.param.dpi);
    });

} // namespace

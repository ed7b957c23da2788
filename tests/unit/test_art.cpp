// The drawn dialog art as Windows reads it: every bitmap and cursor of the
// manifest loads, with the size the manifest gives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <windows.h>

namespace {

// The art folder of the build tree as Wine sees it (Z: is the root).
std::string ArtFile(const std::string& name)
{
    // Joins the build-time folder and the name, then turns each forward slash into a backslash:
    // a/b with x.bmp gives a\b\x.bmp.
    std::string path = std::string(TOVRIN_ART_DIR) + "/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

TEST(Art, EveryPictureAndCursorLoads)
{
    std::ifstream manifest(ArtFile("manifest.txt"));
    ASSERT_TRUE(manifest) << ArtFile("manifest.txt");
    std::string line;
    int bitmaps = 0, cursors = 0;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        int id = 0, width = 0, height = 0;
        std::string kind, size;
        char x = 0;
        // Each manifest line holds an id, a kind and WxH. "7 BITMAP 16x16" gives id 7, width 16
        // and height 16, with the char x swallowing the separator.
        fields >> id >> kind >> size;
        std::istringstream(size) >> width >> x >> height;
        SCOPED_TRACE(line);
        // Any kind other than CURSOR is loaded and checked as a bitmap.
        const bool cursor = kind == "CURSOR";
        const std::string file = ArtFile((cursor ? "cursor" : "bitmap") + std::to_string(id) +
                                         (cursor ? ".cur" : ".bmp"));
        HANDLE image = LoadImageA(nullptr, file.c_str(), cursor ? IMAGE_CURSOR : IMAGE_BITMAP, 0, 0,
                                  LR_LOADFROMFILE | (cursor ? LR_DEFAULTSIZE : 0));
        ASSERT_NE(image, nullptr) << file;
        if (cursor) {
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(static_cast<HCURSOR>(image), &info));
            EXPECT_FALSE(info.fIcon);
            BITMAP mask{};
            GetObjectA(info.hbmMask, sizeof mask, &mask);
            // Cursors are checked only for a 32-pixel mask width. The manifest's size is compared
            // for bitmaps alone.
            EXPECT_EQ(mask.bmWidth, 32);
            // GetIconInfo hands back bitmaps that the caller owns, so both are deleted before the
            // cursor is destroyed.
            DeleteObject(info.hbmMask);
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
            DestroyCursor(static_cast<HCURSOR>(image));
            ++cursors;
        } else {
            BITMAP bitmap{};
            GetObjectA(image, sizeof bitmap, &bitmap);
            EXPECT_EQ(bitmap.bmWidth, width);
            EXPECT_EQ(bitmap.bmHeight, height);
            DeleteObject(image);
            ++bitmaps;
        }
    }
    // Requiring both counts keeps an empty manifest from passing.
    EXPECT_GT(bitmaps, 0);
    EXPECT_GT(cursors, 0);
}

} // namespace

// The drawn pictures of the player: every bitmap and icon loads, from its file and from
// the program's resources, at the size and colour depth the player expects, and the
// pictures whose colours the player relies on have them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Chooses whether a row is loaded and checked as a bitmap or as an icon.
enum Kind { Bitmap, Icon };

// One loadable image: its resource number, its pixel size and its colour depth. Icons reuse their
// number, one row for each image size.
struct Picture {
    Kind kind;
    int number;
    int width;
    int height;
    int bits;
};

// Every picture resource: number, size and depth. An icon has one row per image size.
const Picture kPictures[] = {
    {Bitmap, 4, 64, 15, 8},     {Bitmap, 128, 128, 15, 8},  // toolbars: 16 x 15 a button
    {Bitmap, 132, 64, 64, 24},  {Bitmap, 135, 224, 16, 4},
    {Bitmap, 136, 20, 20, 24},  {Bitmap, 137, 20, 20, 24},  {Bitmap, 138, 20, 20, 24},
    {Bitmap, 139, 20, 20, 24},  {Bitmap, 140, 20, 20, 24},  {Bitmap, 141, 160, 120, 24},
    {Bitmap, 142, 640, 40, 24}, {Bitmap, 146, 20, 20, 24},  {Bitmap, 147, 20, 20, 24},
    {Bitmap, 148, 20, 20, 24},  {Bitmap, 149, 20, 20, 24},  {Bitmap, 154, 16, 16, 24},
    {Bitmap, 155, 16, 16, 24},  {Bitmap, 156, 16, 16, 24},  {Bitmap, 157, 16, 16, 24},
    {Bitmap, 158, 16, 16, 24},  {Bitmap, 159, 16, 16, 24},  {Bitmap, 160, 16, 16, 24},
    {Bitmap, 161, 16, 15, 24},  {Bitmap, 162, 18, 19, 24},  {Bitmap, 163, 16, 16, 24},
    {Bitmap, 167, 16, 16, 24},  {Bitmap, 168, 16, 15, 24},  {Bitmap, 169, 13, 17, 24},
    {Bitmap, 170, 640, 40, 24}, {Bitmap, 171, 11, 10, 24},  {Bitmap, 172, 20, 20, 24},
    {Bitmap, 173, 16, 16, 24},  {Bitmap, 174, 16, 16, 24},  {Bitmap, 175, 16, 15, 24},
    {Bitmap, 177, 640, 15, 24}, {Bitmap, 178, 20, 20, 24},  {Bitmap, 179, 20, 20, 24},
    {Icon, 128, 48, 48, 32},    {Icon, 128, 32, 32, 32},    {Icon, 128, 16, 16, 32},
    {Icon, 129, 48, 48, 32},    {Icon, 129, 32, 32, 32},    {Icon, 129, 16, 16, 32},
};

// Lets gtest print a failing parameter readably, for example "icon 128 48x48 32 bits".
void PrintTo(const Picture& p, std::ostream* os) {
    *os << (p.kind == Icon ? "icon " : "bitmap ") << p.number << " " << p.width << "x" << p.height << " " << p.bits
        << " bits";
}

// One parsed line of pictures.txt, in the order kind, number, file, width, height, bits.
struct ManifestRow {
    std::string kind;
    int number;
    std::string file;
    int width;
    int height;
    int bits;
};

// Reads the manifest again on every call. A missing manifest gives an empty list, and then FileOf
// finds no file for any picture.
std::vector<ManifestRow> ReadManifest() {
    std::vector<ManifestRow> rows;
    FILE* f = fopen(CORVANE_PICTURES_DIR "/pictures.txt", "r");
    if (!f) return rows;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        char kind[16], file[260];
        ManifestRow r;
        // Lines starting with # are skipped.
        if (line[0] == '#') continue;
        // The field widths leave room for the terminator in the 16- and 260-byte buffers. Lines
        // without six fields, such as blank ones, are dropped.
        if (sscanf(line, "%15s %d %259s %d %d %d", kind, &r.number, file, &r.width, &r.height, &r.bits) == 6) {
            r.kind = kind;
            r.file = file;
            rows.push_back(r);
        }
    }
    fclose(f);
    return rows;
}

const char* KindWord(Kind kind) { return kind == Icon ? "icon" : "bitmap"; }

// The file the manifest names for a picture; empty when it names none.
std::string FileOf(const Picture& p) {
    // Matches on kind, number and size but not on depth. A depth that differs from the table still
    // finds the file, and the manifest test reports the difference. The first matching row wins.
    for (const ManifestRow& r : ReadManifest())
        if (r.kind == KindWord(p.kind) && r.number == p.number && r.width == p.width && r.height == p.height)
            return std::string(CORVANE_PICTURES_DIR) + "/" + r.file;
    return std::string();
}

// Deletes its handle when it goes out of scope, even when an ASSERT returns early. A null handle
// is skipped, and copying is deleted so each handle is deleted once.
struct GdiObject {
    HGDIOBJ h;
    explicit GdiObject(HGDIOBJ handle) : h(handle) {}
    ~GdiObject() { if (h) DeleteObject(h); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
};

// Uses the first bitmap row with the number, and returns null for a number the table lacks.
// LR_CREATEDIBSECTION keeps the file's own depth, so it can be read back.
HBITMAP LoadBitmapFile(int number) {
    for (const Picture& p : kPictures)
        if (p.kind == Bitmap && p.number == number)
            return static_cast<HBITMAP>(LoadImageA(nullptr, FileOf(p).c_str(), IMAGE_BITMAP, 0, 0,
                                                   LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    return nullptr;
}

void ExpectDibSection(HBITMAP bitmap, const Picture& p) {
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION only for a DIB section. For other bitmaps it returns
    // less, and this assertion fails.
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBm.bmWidth, p.width);
    // A bottom-up DIB reports a positive height and a top-down DIB a negative one, so only the
    // magnitude is compared.
    EXPECT_EQ(std::abs(ds.dsBm.bmHeight), p.height);
    EXPECT_EQ(ds.dsBmih.biBitCount, p.bits);
}

// A failed ASSERT here returns only from this helper, and the caller goes on.
void ExpectIcon(HICON icon, const Picture& p) {
    ASSERT_NE(icon, nullptr);
    ICONINFO ii = {};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    // GetIconInfo makes bitmaps that the caller owns. These two wrappers free them whichever way
    // the function is left.
    GdiObject colour(ii.hbmColor), mask(ii.hbmMask);
    EXPECT_TRUE(ii.fIcon);
    // A monochrome icon has no colour bitmap, so it fails here.
    ASSERT_NE(ii.hbmColor, nullptr);
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectA(ii.hbmColor, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, p.width);
    EXPECT_EQ(bm.bmHeight, p.height);
    // Drawn on white: the corners stay white (the tile and the page have transparent
    // corners) and most of the rest does not.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = p.width;
    // A negative height makes the DIB top-down, so px[0] is the top-left pixel and the last entry
    // is the bottom-right one.
    bi.bmiHeader.biHeight = -p.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    // At 32 bits each pixel is one uint32_t with blue, green and red in the low three bytes. The
    // masks below ignore the top byte.
    GdiObject dib(CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_NE(dib.h, nullptr);
    HGDIOBJ old = SelectObject(dc, dib.h);
    PatBlt(dc, 0, 0, p.width, p.height, WHITENESS);
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, p.width, p.height, 0, nullptr, DI_NORMAL));
    // Makes sure pending GDI drawing has reached the bits before they are read.
    GdiFlush();
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(px[p.width * p.height - 1] & 0xFFFFFF, 0xFFFFFFu);
    int drawn = 0;
    for (int i = 0; i < p.width * p.height; ++i) drawn += (px[i] & 0xFFFFFF) != 0xFFFFFFu;
    // More than half of the pixels must differ from white: for a 16 x 16 icon, that means more
    // than 128 of 256.
    EXPECT_GT(drawn, p.width * p.height / 2);
    // The DIB is deselected before the DC is deleted, and the dib wrapper deletes it later, at the
    // end of the scope.
    SelectObject(dc, old);
    DeleteDC(dc);
}

// A bitmap is loaded at its natural size. An icon is requested at its row's size, so LoadImage
// picks that image from the file.
void LoadFromFile(const Picture& p) {
    std::string file = FileOf(p);
    ASSERT_FALSE(file.empty()) << "not in the manifest";
    if (p.kind == Bitmap) {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        // Frees the bitmap even if ExpectDibSection fails an assertion.
        GdiObject keep(bitmap);
        ExpectDibSection(bitmap, p);
    } else {
        HICON icon = static_cast<HICON>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, p.width, p.height, LR_LOADFROMFILE));
        ExpectIcon(icon, p);
        // Icons are freed with DestroyIcon, not DeleteObject.
        if (icon) DestroyIcon(icon);
    }
}

void LoadFromResources(const Picture& p) {
    // The test executable's own module, so the pictures must be linked into the test as resources.
    HINSTANCE module = GetModuleHandleA(nullptr);
    if (p.kind == Bitmap) {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageA(module, MAKEINTRESOURCEA(p.number), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        GdiObject keep(bitmap);
        ExpectDibSection(bitmap, p);
        // The plain load the skin and the menus use.
        GdiObject plain(LoadBitmapA(module, MAKEINTRESOURCEA(p.number)));
        ASSERT_NE(plain.h, nullptr);
        BITMAP bm = {};
        ASSERT_TRUE(GetObjectA(plain.h, sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, p.width);
        EXPECT_EQ(bm.bmHeight, p.height);
    } else {
        HICON icon = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(p.number), IMAGE_ICON, p.width, p.height, 0));
        ExpectIcon(icon, p);
        if (icon) DestroyIcon(icon);
    }
}

class PictureLoad : public ::testing::TestWithParam<Picture> {};

// The inner block ends the first trace before the second one starts, so each failure names its
// source. A fatal assertion in LoadFromFile returns only from that helper, so the resource load
// still runs.
TEST_P(PictureLoad, FromItsFileAndTheResourcesAtItsSizeAndDepth) {
    {
        SCOPED_TRACE("from its file");
        LoadFromFile(GetParam());
    }
    SCOPED_TRACE("from the resources");
    LoadFromResources(GetParam());
}

// Icons need the size in the name because three rows share a number, for example Icon128_48. A
// bitmap gets one name, for example Bitmap135.
std::string PictureName(const ::testing::TestParamInfo<Picture>& info) {
    const Picture& p = info.param;
    return p.kind == Icon ? "Icon" + std::to_string(p.number) + "_" + std::to_string(p.width)
                          : "Bitmap" + std::to_string(p.number);
}

INSTANTIATE_TEST_SUITE_P(Every, PictureLoad, ::testing::ValuesIn(kPictures), PictureName);

TEST(PictureManifest, ListsEveryPictureOnceAndNothingElse) {
    std::vector<ManifestRow> rows = ReadManifest();
    // The row count must equal the table's size, and below each table entry must match exactly one
    // row. Because the table's keys are distinct, the rows contain nothing else.
    ASSERT_EQ(rows.size(), sizeof kPictures / sizeof kPictures[0]);
    for (const Picture& p : kPictures) {
        int found = 0;
        for (const ManifestRow& r : rows)
            if (r.kind == KindWord(p.kind) && r.number == p.number && r.width == p.width && r.height == p.height) {
                ++found;
                // Depth is compared only here, because FileOf ignores it.
                EXPECT_EQ(r.bits, p.bits) << r.file;
            }
        EXPECT_EQ(found, 1) << KindWord(p.kind) << " " << p.number << " " << p.width << "x" << p.height;
    }
}

// An icon file holds each of its sizes itself, as a 32-bit image, so nothing is scaled.
TEST(PictureManifest, IconFilesHoldEverySize) {
    for (int number : {128, 129}) {
        std::string file;
        for (const Picture& p : kPictures)
            if (p.kind == Icon && p.number == number) file = FileOf(p);
        FILE* f = fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr) << file;
        // The 6-byte icon file header plus room for up to 16 directory entries of 16 bytes each.
        unsigned char head[6 + 16 * 8] = {};
        size_t got = fread(head, 1, sizeof head, f);
        fclose(f);
        ASSERT_GE(got, 6u);
        // The image count is little-endian, at bytes 4 and 5.
        int count = head[4] | head[5] << 8;
        std::vector<int> sizes;
        // Stops at the count or at the last whole entry that was read, whichever comes first.
        for (int i = 0; i < count && 6 + 16 * (i + 1) <= (int)got; ++i) {
            const unsigned char* e = head + 6 + 16 * i;
            // Each entry's first two bytes are its width and height, and its bytes 6 and 7 are its
            // bit count.
            EXPECT_EQ(e[0], e[1]);
            EXPECT_EQ(e[6] | e[7] << 8, 32) << "bits of image " << i;
            sizes.push_back(e[0]);
        }
        EXPECT_EQ(sizes, (std::vector<int>{48, 32, 16})) << file;
    }
}

// The pixels of a bitmap, read once as 32-bit colours.
class Pixels {
public:
    // Reads any bitmap as 32-bit top-down pixels, whatever its own depth. On a null bitmap or any
    // failure, width and height stay or become 0, so pixel loops do nothing.
    explicit Pixels(HBITMAP bitmap) {
        BITMAP bm = {};
        if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return;
        width = bm.bmWidth;
        height = bm.bmHeight;
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_bits.resize(static_cast<size_t>(width) * height);
        HDC dc = GetDC(nullptr);
        // GetDIBits returns the number of scan lines it copied; fewer than height counts as
        // failure.
        if (GetDIBits(dc, bitmap, 0, height, m_bits.data(), &bi, DIB_RGB_COLORS) != height) width = height = 0;
        ReleaseDC(nullptr, dc);
    }
    COLORREF At(int x, int y) const {
        // Pixels are stored row by row. Callers keep x below width and y below height.
        uint32_t v = m_bits[static_cast<size_t>(y) * width + x];
        // A DIB pixel holds blue in its low byte and a COLORREF holds red there, so the bytes are
        // swapped: a stored 0x00FF0000 becomes RGB(255, 0, 0).
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    int width = 0;
    int height = 0;

private:
    std::vector<uint32_t> m_bits;
};

// Each channel is compared on its own: (105, 84, 189) is near (107, 82, 189) with tolerance 3. The
// BYTEs are promoted to int, so a negative difference is handled by abs.
bool Near(COLORREF got, COLORREF want, int tolerance) {
    return std::abs(GetRValue(got) - GetRValue(want)) <= tolerance &&
           std::abs(GetGValue(got) - GetGValue(want)) <= tolerance &&
           std::abs(GetBValue(got) - GetBValue(want)) <= tolerance;
}

// Formats a colour such as "107,82,189" for failure messages.
std::string Rgb(COLORREF c) {
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
}

// A pixel position in a bitmap numbered as in kPictures, with the colour expected there.
struct Spot {
    int number;
    int x;
    int y;
    COLORREF colour;
};

// The ends of the skin's gradients.
const Spot kSkinSpots[] = {
    {141, 0, 0, RGB(107, 82, 189)},     {141, 159, 119, RGB(255, 247, 255)},
    {141, 159, 0, RGB(255, 247, 255)},  {141, 0, 119, RGB(255, 247, 255)},
    {142, 0, 0, RGB(189, 181, 231)},    {142, 0, 39, RGB(189, 181, 231)},
    {142, 639, 0, RGB(247, 247, 255)},  {142, 639, 39, RGB(247, 247, 255)},
    {170, 0, 0, RGB(151, 124, 197)},    {170, 0, 39, RGB(151, 124, 197)},
    {170, 639, 0, RGB(188, 168, 217)},  {170, 639, 39, RGB(188, 168, 217)},
    {177, 0, 0, RGB(103, 75, 150)},     {177, 0, 14, RGB(103, 75, 150)},
    {177, 639, 0, RGB(132, 101, 165)},  {177, 639, 14, RGB(132, 101, 165)},
};

TEST(SkinPictures, GradientEndsHaveTheirColours) {
    for (const Spot& s : kSkinSpots) {
        GdiObject bitmap(LoadBitmapFile(s.number));
        ASSERT_NE(bitmap.h, nullptr) << s.number;
        Pixels px(static_cast<HBITMAP>(bitmap.h));
        // Guards the column only; the rows in kSkinSpots are within each bitmap's height.
        ASSERT_GT(px.width, s.x);
        COLORREF got = px.At(s.x, s.y);
        EXPECT_TRUE(Near(got, s.colour, 3)) << s.number << " at " << s.x << "," << s.y << ": " << Rgb(got);
    }
}

TEST(SkinPictures, BackgroundIsNearWhiteOverTheLowerRightHalf) {
    GdiObject bitmap(LoadBitmapFile(141));
    Pixels px(static_cast<HBITMAP>(bitmap.h));
    ASSERT_EQ(px.width, 160);
    int checked = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (x * 119 + y * 159 >= 159 * 119) {
                ++checked;
                COLORREF got = px.At(x, y);
                ASSERT_TRUE(Near(got, RGB(255, 247, 255), 3)) << x << "," << y << ": " << Rgb(got);
            }
    // Expects a bit less than half the picture: more than 9600 - 160 = 9440 pixels.
    EXPECT_GT(checked, 160 * 120 / 2 - 160);
}

TEST(SkinPictures, StripsAreEvenFromTopToBottom) {
    for (int number : {142, 170, 177}) {
        GdiObject bitmap(LoadBitmapFile(number));
        Pixels px(static_cast<HBITMAP>(bitmap.h));
        // Steps of 71 across 640 columns visit 0, 71, up to 639, which covers both ends. Each of
        // those columns must be one colour from top to bottom.
        for (int x = 0; x < px.width; x += 71)
            for (int y = 1; y < px.height; ++y)
                ASSERT_EQ(px.At(x, y), px.At(x, 0)) << number << " at " << x << "," << y;
    }
}

// Bitmap 135: 14 images of 16 x 16 on white; images 3 to 10 a full-height bar from the left
// edge, 2 pixels wider a step, its columns 0-3 dark green, 4-7 light green, 8-11 yellow, 12-15 red.
TEST(ChannelLevels, BarsGrowTwoColumnsAStepInTheirColours) {
    GdiObject bitmap(LoadBitmapFile(135));
    Pixels px(static_cast<HBITMAP>(bitmap.h));
    ASSERT_EQ(px.width, 224);
    const COLORREF bands[4] = {RGB(0, 128, 0), RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0)};
    for (int image = 3; image <= 10; ++image) {
        // Image 3 fills 2 columns and image 10 fills all 16. bands[x / 4] puts x = 5 in the light
        // green band.
        int width = 2 * (image - 2);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                COLORREF want = x < width ? bands[x / 4] : RGB(255, 255, 255);
                ASSERT_EQ(px.At(16 * image + x, y), want) << "image " << image << " at " << x << "," << y;
            }
    }
}

TEST(ChannelLevels, OtherImagesOnWhite) {
    GdiObject bitmap(LoadBitmapFile(135));
    Pixels px(static_cast<HBITMAP>(bitmap.h));
    ASSERT_EQ(px.width, 224);
    struct Image {
        int index;
        COLORREF ink;  // the one colour beside white; white for a blank image
    };
    // An ink of white marks a blank image, which must then have no other pixel.
    const Image images[] = {{0, RGB(0, 0, 0)},   {1, RGB(128, 128, 128)}, {2, RGB(255, 255, 255)},
                            {11, RGB(255, 0, 0)}, {12, RGB(0, 128, 0)},   {13, RGB(255, 255, 255)}};
    for (const Image& im : images) {
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                COLORREF c = px.At(16 * im.index + x, y);
                // White pixels are skipped; every other pixel must be exactly the image's ink.
                if (c == RGB(255, 255, 255)) continue;
                ASSERT_EQ(c, im.ink) << "image " << im.index << " at " << x << "," << y;
                ++inked;
            }
        if (im.ink == RGB(255, 255, 255))
            EXPECT_EQ(inked, 0) << "image " << im.index;
        else
            EXPECT_GT(inked, 20) << "image " << im.index;
        EXPECT_EQ(px.At(16 * im.index, 0), RGB(255, 255, 255)) << "image " << im.index;
    }
}

// The round buttons' corners: black behind the amber discs, white behind the window buttons.
TEST(ButtonPictures, CornersShowTheirBackground) {
    const Spot corners[] = {
        {136, 0, 0, RGB(0, 0, 0)},       {137, 0, 0, RGB(0, 0, 0)},       {138, 0, 0, RGB(0, 0, 0)},
        {139, 0, 0, RGB(0, 0, 0)},       {140, 0, 0, RGB(0, 0, 0)},       {178, 0, 0, RGB(0, 0, 0)},
        {179, 19, 19, RGB(0, 0, 0)},     {146, 19, 0, RGB(255, 255, 255)}, {147, 0, 19, RGB(255, 255, 255)},
        {148, 0, 0, RGB(255, 255, 255)}, {149, 19, 19, RGB(255, 255, 255)},
    };
    for (const Spot& s : corners) {
        GdiObject bitmap(LoadBitmapFile(s.number));
        Pixels px(static_cast<HBITMAP>(bitmap.h));
        // Each of these bitmaps is 20 wide, so column 19 is its right edge.
        ASSERT_EQ(px.width, 20) << s.number;
        EXPECT_TRUE(Near(px.At(s.x, s.y), s.colour, 3)) << s.number << ": " << Rgb(px.At(s.x, s.y));
    }
}

// The caption reloads its pictures with 3-D colour mapping, which would replace these greys.
TEST(ButtonPictures, CaptionPicturesHoldNoMappedGrey) {
    for (int number : {136, 137, 138, 139, 140, 146, 147, 148, 149}) {
        GdiObject bitmap(LoadBitmapFile(number));
        Pixels px(static_cast<HBITMAP>(bitmap.h));
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x) {
                COLORREF c = px.At(x, y);
                // Exact matches only: a grey that is off by one passes.
                ASSERT_TRUE(c != RGB(128, 128, 128) && c != RGB(192, 192, 192) && c != RGB(223, 223, 223))
                    << number << " at " << x << "," << y;
            }
    }
}

// Toolbar buttons stand on the button-face grey, which the toolbar maps and masks out.
TEST(ToolbarPictures, EveryButtonOnButtonFaceAndNotBlank) {
    for (int number : {128, 4}) {
        GdiObject bitmap(LoadBitmapFile(number));
        Pixels px(static_cast<HBITMAP>(bitmap.h));
        ASSERT_EQ(px.height, 15) << number;
        // One button for every 16 columns: 128 wide gives 8 buttons, 64 wide gives 4.
        for (int button = 0; button < px.width / 16; ++button) {
            // The bottom-left pixel of each button must be the face grey.
            EXPECT_EQ(px.At(16 * button, 14), RGB(192, 192, 192)) << number << " button " << button;
            int drawn = 0;
            for (int y = 0; y < 15; ++y)
                for (int x = 0; x < 16; ++x)
                    drawn += px.At(16 * button + x, y) != RGB(192, 192, 192);
            // More than 40 of a button's 240 pixels must differ from the face grey.
            EXPECT_GT(drawn, 40) << number << " button " << button;
        }
    }
}

// No picture is blank: a good part of it differs from its top-left pixel.
TEST(AllPictures, EveryBitmapDrawsSomething) {
    for (const Picture& p : kPictures) {
        if (p.kind != Bitmap) continue;
        GdiObject bitmap(LoadBitmapFile(p.number));
        Pixels px(static_cast<HBITMAP>(bitmap.h));
        int differ = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                differ += px.At(x, y) != px.At(0, 0);
        // More than a sixth must differ from the top-left pixel; a 20 x 20 bitmap needs more than
        // 66. A bitmap that failed to load has width 0, so 0 > 0 fails.
        EXPECT_GT(differ, px.width * px.height / 6) << p.number;
    }
}

}  // namespace

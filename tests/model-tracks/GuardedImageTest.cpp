// The guard-page fixture itself: the byte after the image lies on a page that
// cannot be read, the image's own bytes can.
#include <gtest/gtest.h>

#include <windows.h>

#include "GuardedImage.h"

using midi_test::GuardedImage;

namespace {

// Protection of the page holding p, or 0 when VirtualQuery fails.
DWORD Protection(const void* p)
{
    MEMORY_BASIC_INFORMATION info;
    return VirtualQuery(p, &info, sizeof info) ? info.Protect : 0;
}

} // namespace

TEST(GuardedImage, ThePageAfterTheImageIsNoAccess)
{
    // Sizes on both sides of 4096, and 0, where end() itself must already sit on the no-access
    // page.
    for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(10000)}) {
        std::vector<uint8_t> bytes(size, 0x5A);
        GuardedImage image(bytes);
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(Protection(image.end()), DWORD(PAGE_NOACCESS)) << size;
        if (size) {
            EXPECT_EQ(Protection(image.begin()), DWORD(PAGE_READWRITE)) << size;
            EXPECT_EQ(Protection(image.end() - 1), DWORD(PAGE_READWRITE)) << size;
            EXPECT_EQ(image.end()[-1], 0x5A);
        }
        // After shrinking through Assign the byte at the new end must still be unreadable.
        image.Assign(bytes.data(), size / 2);
        EXPECT_EQ(image.size(), size / 2);
        EXPECT_EQ(Protection(image.end()), DWORD(PAGE_NOACCESS)) << size;
    }
}

TEST(GuardedImageDeathTest, ReadingPastTheEndCrashes)
{
    // The threadsafe style runs the death check in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint8_t> bytes(10, 1);
    GuardedImage image(bytes);
    // volatile keeps the compiler from dropping the read.
    volatile const uint8_t* end = image.end();
    EXPECT_DEATH(static_cast<void>(end[0]), "");
}

/*
 * Tests the bounded string helpers from VQSafeString.h against a 32-byte buffer pre-filled with
 * '#'. Each check looks at two things: the text the helper produced, and that nothing past the
 * size given to the call was written. Table-driven cases step the size down from plenty of room to
 * a single byte, so every cut point of copy, formatted print and append is reached. Each case
 * builds a fresh Buffer, so cases share no state. Null destinations, null formats and zero sizes
 * are checked to return without writing out of bounds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "VQSafeString.h"

namespace {

const char kFill = '#';

// A destination of 16 bytes pre-filled with '#' and an untouched guard behind
// the size the call is given.
struct Buffer {
    // Calls are given at most 16 bytes, so bytes from n up to 31 act as a guard that UntouchedFrom
    // checks.
    char bytes[32];
    Buffer() { memset(bytes, kFill, sizeof bytes); }
    // strnlen caps the scan at 32 bytes, so a buffer with no terminator still gives a bounded
    // string.
    std::string Text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
    bool UntouchedFrom(size_t from) const
    {
        for (size_t i = from; i < sizeof bytes; ++i)
            if (bytes[i] != kFill)
                return false;
        return true;
    }
};

TEST(VQZeroMemory, ZeroesExactlyNBytes)
{
    Buffer b;
    VQZeroMemory(b.bytes, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b.bytes[i], 0);
    EXPECT_TRUE(b.UntouchedFrom(5));
    // A zero length must write nothing, so the '#' run from byte 5 stays whole.
    VQZeroMemory(b.bytes + 10, 0);
    EXPECT_TRUE(b.UntouchedFrom(5));
    VQZeroMemory(nullptr, 5); // nothing happens
}

TEST(VQSafeStrLen, CountsAndTreatsNullAsEmpty)
{
    EXPECT_EQ(VQSafeStrLen(nullptr), 0u);
    EXPECT_EQ(VQSafeStrLen(""), 0u);
    EXPECT_EQ(VQSafeStrLen("abc"), 3u);
}

struct CopyCase {
    const char* source;
    size_t n;
    const char* expected;
};

TEST(VQSafeStrCopy, CutsZeroesAndTerminates)
{
    // n counts the terminator: "hello" with n=5 keeps 4 characters, and n=1 leaves only the
    // terminator.
    const CopyCase cases[] = {
        {"hello", 16, "hello"},
        {"hello", 6, "hello"},
        {"hello", 5, "hell"},
        {"hello", 2, "h"},
        {"hello", 1, ""},
        {"", 16, ""},
        {nullptr, 16, ""},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(std::string(c.source ? c.source : "(null)") + " n=" + std::to_string(c.n));
        Buffer b;
        EXPECT_EQ(VQSafeStrCopy(b.bytes, c.source, c.n), b.bytes);
        EXPECT_EQ(b.Text(), c.expected);
        // Every byte from the end of the text up to n-1 must be zero, so the copy pads the whole
        // destination rather than writing one terminator.
        for (size_t i = strlen(c.expected); i < c.n; ++i)
            EXPECT_EQ(b.bytes[i], 0) << "byte " << i << " of the destination not zeroed";
        EXPECT_TRUE(b.UntouchedFrom(c.n));
    }
}

TEST(VQSafeStrCopy, NullDestinationOrZeroSizeLeavesAlone)
{
    EXPECT_EQ(VQSafeStrCopy(nullptr, "abc", 4), nullptr);
    Buffer b;
    // A size of zero returns the destination but writes not even a terminator, which
    // UntouchedFrom(0) confirms.
    EXPECT_EQ(VQSafeStrCopy(b.bytes, "abc", 0), b.bytes);
    EXPECT_TRUE(b.UntouchedFrom(0));
}

struct FormatCase {
    size_t n;
    const char* expected;
};

TEST(VQSafeSprintf, CutsAtNMinusOne)
{
    // "%s-%d" with "abc", 42 gives "abc-42" (6 characters).
    const FormatCase cases[] = {
        {16, "abc-42"}, {7, "abc-42"}, {6, "abc-4"}, {3, "ab"}, {2, "a"}, {1, ""},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n));
        Buffer b;
        // The return is the length actually written, not the length the full output needs: n=3
        // returns 2, not 6.
        EXPECT_EQ(VQSafeSprintf(b.bytes, c.n, "%s-%d", "abc", 42), strlen(c.expected));
        EXPECT_EQ(b.Text(), c.expected);
        for (size_t i = strlen(c.expected); i < c.n; ++i)
            EXPECT_EQ(b.bytes[i], 0);
        EXPECT_TRUE(b.UntouchedFrom(c.n));
    }
}

TEST(VQSafeSprintf, NullArguments)
{
    EXPECT_EQ(VQSafeSprintf(nullptr, 16, "x"), 0u);
    Buffer b;
    EXPECT_EQ(VQSafeSprintf(b.bytes, 0, "x"), 0u);
    EXPECT_TRUE(b.UntouchedFrom(0));
    // A null format still writes the terminator at byte 0 and returns 0.
    EXPECT_EQ(VQSafeSprintf(b.bytes, 8, nullptr), 0u);
    EXPECT_EQ(b.bytes[0], 0);
    EXPECT_TRUE(b.UntouchedFrom(8));
}

TEST(VQSafeSprintf, RunTimeFormats)
{
    char out[64];
    // Covers %I64X, a wide %ls argument converted to narrow text, and a precision cut on %s.
    VQSafeSprintf(out, sizeof out, "%016I64X|%08X|%ls|%.3s", 0x1122334455667788ULL, 0xC0000005u, L"wide", "abcdef");
    EXPECT_STREQ(out, "1122334455667788|C0000005|wide|abc");
}

// Packs the variadic arguments into a va_list so VQSafeVSprintf is exercised on its own.
size_t CallVSprintf(char* dest, size_t n, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    size_t length = VQSafeVSprintf(dest, n, format, args);
    va_end(args);
    return length;
}

TEST(VQSafeVSprintf, SameAsSprintf)
{
    Buffer b;
    // n=5 leaves room for 4 digits, so 123456 is cut to "1234" and 4 is returned.
    EXPECT_EQ(CallVSprintf(b.bytes, 5, "%d", 123456), 4u);
    EXPECT_EQ(b.Text(), "1234");
    EXPECT_TRUE(b.UntouchedFrom(5));
}

struct AppendCase {
    const char* before;
    size_t n;
    const char* expected;
};

TEST(VQSafeSprintfAppend, AppendsIntoTheRoomLeft)
{
    // Appending "%d" with 789.
    const AppendCase cases[] = {
        {"ab", 16, "ab789"},
        {"ab", 6, "ab789"},
        {"ab", 5, "ab78"},
        {"ab", 4, "ab7"},
        {"ab", 3, "ab"},     // text already fills n - 1
        {"", 3, "78"},
        {"abcd", 5, "abcd"}, // text already fills n - 1
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " n=" + std::to_string(c.n));
        Buffer b;
        strcpy(b.bytes, c.before);
        EXPECT_EQ(VQSafeSprintfAppend(b.bytes, c.n, "%d", 789), strlen(c.expected));
        EXPECT_EQ(b.Text(), c.expected);
        EXPECT_TRUE(b.UntouchedFrom(c.n));
    }
}

TEST(VQSafeSprintfAppend, NullOrUnterminatedDestination)
{
    EXPECT_EQ(VQSafeSprintfAppend(nullptr, 8, "x"), 0u);
    Buffer b;
    strcpy(b.bytes, "abc");
    // A null format keeps the existing text and returns its length, 3.
    EXPECT_EQ(VQSafeSprintfAppend(b.bytes, 8, nullptr), 3u);
    EXPECT_EQ(b.Text(), "abc");
    // No terminator within n: no room, nothing is written and the length is bounded by n.
    Buffer full;
    // Pre-filled '#' has no terminator within 8 bytes, so the length reported is n itself.
    EXPECT_EQ(VQSafeSprintfAppend(full.bytes, 8, "x"), 8u);
    EXPECT_TRUE(full.UntouchedFrom(0));
}

} // namespace

/*
 * Implements the bounded string helpers: each function checks for a null pointer and for size
 * limits, then either zeroes the buffer or formats through FormatCut, which keeps the last byte
 * for the terminator.
 */
#include "VQSafeString.h"

#include <cstdio>
#include <cstring>

namespace {

// A larger buffer is zeroed but never formatted into, and an append to one formats nothing.
const size_t kMaxChars = 0x7FFFFFFF;

// Formats into size bytes (2 or more), keeping at most size - 1 characters and
// always a terminator; returns the length written.
size_t FormatCut(char* dest, size_t size, const char* format, va_list args)
{
    // Passing size - 1 keeps the last byte free for the terminator even when _vsnprintf fills its
    // count without one; size 8 gives at most 7 characters.
    _vsnprintf(dest, size - 1, format, args);
    dest[size - 1] = '\0';
    return strnlen(dest, size);
}

} // namespace

void VQZeroMemory(void* buffer, size_t n)
{
    if (buffer && n)
        memset(buffer, 0, n);
}

size_t VQSafeStrLen(const char* text)
{
    return text ? strlen(text) : 0;
}

char* VQSafeStrCopy(char* dest, const char* source, size_t n)
{
    if (!dest || !n)
        return dest;
    VQZeroMemory(dest, n);
    if (source && *source && n >= 2)
        memcpy(dest, source, strnlen(source, n - 1));
    return dest;
}

size_t VQSafeVSprintf(char* dest, size_t n, const char* format, va_list args)
{
    if (!dest)
        return 0;
    VQZeroMemory(dest, n);
    if (format && n >= 2 && n <= kMaxChars)
        FormatCut(dest, n, format, args);
    return strnlen(dest, n);
}

size_t VQSafeSprintf(char* dest, size_t n, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    size_t length = VQSafeVSprintf(dest, n, format, args);
    va_end(args);
    return length;
}

size_t VQSafeSprintfAppend(char* dest, size_t n, const char* format, ...)
{
    if (!dest)
        return 0;
    size_t length = strnlen(dest, n);
    // An unterminated dest gives room 0, and a room of 1 holds only the terminator, so neither
    // formats anything.
    size_t room = n - length;
    if (format && room >= 1 && room <= kMaxChars) {
        if (room == 1)
            return length;
        va_list args;
        va_start(args, format);
        length += FormatCut(dest + length, room, format, args);
        va_end(args);
    }
    return length;
}

#pragma once

#include <cstdarg>
#include <cstddef>

// Zeroing, copying and formatting into fixed buffers without overrunning them.
// n is the size of the destination in bytes, terminator included. Formats follow
// the Microsoft C run-time (%I64X, %ls, ...). Truncation is silent: callers see
// only the returned length.

void VQZeroMemory(void* buffer, size_t n);
size_t VQSafeStrLen(const char* text);
char* VQSafeStrCopy(char* dest, const char* source, size_t n);

__attribute__((format(ms_printf, 3, 4)))
size_t VQSafeSprintf(char* dest, size_t n, const char* format, ...);
__attribute__((format(ms_printf, 3, 0)))
size_t VQSafeVSprintf(char* dest, size_t n, const char* format, va_list args);
// Formats behind the text already in dest; returns the new length.
__attribute__((format(ms_printf, 3, 4)))
size_t VQSafeSprintfAppend(char* dest, size_t n, const char* format, ...);

// Sharing modes of the C run-time's _fsopen; a plain fopen here.
#pragma once

#include <cstdio>

#define _SH_DENYRW 0x10
#define _SH_DENYNO 0x40

inline FILE* _fsopen(const char* path, const char* mode, int) { return fopen(path, mode); }

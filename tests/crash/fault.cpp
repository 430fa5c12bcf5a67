/*
 * Holds the faulting function: it fills locals with known values, including a 1100-member record,
 * then writes through a null pointer, so the report's variables, globals and source line can be
 * checked.
 */
#include "fault.h"

struct CrashPoint {
    int x;
    int y;
    double scale;
    const char* label;
};

// More members than one query for a type's children can return.
#define MEMBERS10(p) char p##0, p##1, p##2, p##3, p##4, p##5, p##6, p##7, p##8, p##9;
#define MEMBERS100(p) MEMBERS10(p##0) MEMBERS10(p##1) MEMBERS10(p##2) MEMBERS10(p##3) MEMBERS10(p##4) \
    MEMBERS10(p##5) MEMBERS10(p##6) MEMBERS10(p##7) MEMBERS10(p##8) MEMBERS10(p##9)
#define MEMBERS1000(p) MEMBERS100(p##0) MEMBERS100(p##1) MEMBERS100(p##2) MEMBERS100(p##3) MEMBERS100(p##4) \
    MEMBERS100(p##5) MEMBERS100(p##6) MEMBERS100(p##7) MEMBERS100(p##8) MEMBERS100(p##9)
// Expands to 1100 char members: a000 to a999, then b00 to b99.
struct WideRecord {
    MEMBERS1000(a)
    MEMBERS100(b)
};

int g_crashCounter = 12345;
const char* g_crashTitle = "crash child";

int FaultHere(int count, const char* name, double ratio)
{
    CrashPoint point = {7, -3, 2.5, "corner"};
    long long big = 0x1122334455667788LL;
    short small = 0x1234;
    char letter = 'Q';
    float half = 0.5f;
    // The text at address 16 cannot be read, so the report shows the pointer instead.
    const char* nowhere = reinterpret_cast<const char*>(16);
    int* volatile target = nullptr;
    WideRecord wide = {};
    wide.a000 = 5;
    *target = count + point.x + small + letter;
    return static_cast<int>(big + half + ratio) + name[0] + (nowhere != nullptr) + g_crashCounter + wide.b99;
}
// Three lines above this one is the write through target.
const int kFaultLine = __LINE__ - 3;

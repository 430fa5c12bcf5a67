#include "fault.h"

struct CrashPoint {
    int x;
    int y;
    double scale;
    const char* label;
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
    const char* nowhere = reinterpret_cast<const char*>(16);
    int* volatile target = nullptr;
    *target = count + point.x + small + letter;
    return static_cast<int>(big + half + ratio) + name[0] + (nowhere != nullptr) + g_crashCounter;
}
const int kFaultLine = __LINE__ - 3;

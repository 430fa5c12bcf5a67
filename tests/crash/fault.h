#pragma once

// The faulting function of the crash child, built without optimisation so that
// its parameters and locals live in its frame.
int FaultHere(int count, const char* name, double ratio);

extern const int kFaultLine; // line of the faulting statement in fault.cpp
extern int g_crashCounter;
extern const char* g_crashTitle;

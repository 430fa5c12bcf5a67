// Cases that end every way a case can. check_runner.sh runs each through ctest
// and the runner and compares the verdict with the one it must be.
#include "OwnProcess.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

// The line a skipped case prints, printed by cases that do not skip.
void PrintSkipLine()
{
    std::printf("[  SKIPPED ] 1 test, listed below:\n");
    std::fflush(stdout);
}

TEST(Verdict, Passes) {}

TEST(Verdict, SkipsItself)
{
    GTEST_SKIP() << "skipped by the case itself";
}

TEST(Verdict, FailsAfterPrintingTheSkipLine)
{
    PrintSkipLine();
    ADD_FAILURE() << "a failure, whatever the case printed";
}

TEST(Verdict, EndsWithoutItsSummary)
{
    PrintSkipLine();
    ::ExitProcess(0);
}

TEST(Verdict, CrashesAfterPrintingTheSkipLine)
{
    PrintSkipLine();
    // Outside the case's own thread GoogleTest does not catch it.
    std::thread([] { *static_cast<volatile int*>(nullptr) = 1; }).join();
}

TEST(Verdict, ChildSkipsAndTheParentFails)
{
    if (midi_test::RanInChildProcess())
        return;
    GTEST_SKIP() << "skipped in the child";
}

TEST(Verdict, EndsEarlyAfterItsChildPassed)
{
    if (!midi_test::RanInChildProcess())
        return;
    std::fflush(stdout);
    ::ExitProcess(0);
}

TEST(Verdict, HangsAfterWritingToStandardError)
{
    std::fprintf(stderr, "runner_standin: still running at the time limit\n");
    std::fflush(stderr);
    ::Sleep(INFINITE);
}

}  // namespace

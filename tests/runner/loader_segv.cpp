// A program whose Wine loader process dies of SIGSEGV, as Wine's own loader
// does when it faults while a process ends: it prints what its mode says, sets
// SIGSEGV back to the default action and sends it to its own Unix process,
// with the kernel's system calls (no Windows code can fault that way: Wine
// turns a fault of the program into an exception of the program).
//   runner_loader_segv.exe passed|failed|early|fault [--gtest_filter=...]
// "fault" ends with a fault of the program itself after its summary instead.
#include <cstdio>
#include <cstring>

namespace {

const long kSigSegv = 11;

void DieOfSigsegv()
{
#if defined(__x86_64__)
    long action[4] = {0, 0, 0, 0};  // SIG_DFL, no flags, no restorer, empty mask
    register long maskSize asm("r10") = 8;
    long result;
    asm volatile("syscall"  // rt_sigaction(SIGSEGV, &action, NULL, 8)
                 : "=a"(result)
                 : "a"(13L), "D"(kSigSegv), "S"(action), "d"(0L), "r"(maskSize)
                 : "rcx", "r11", "memory");
    long pid;
    asm volatile("syscall" : "=a"(pid) : "a"(39L) : "rcx", "r11", "memory");
    asm volatile("syscall" : "=a"(result) : "a"(62L), "D"(pid), "S"(kSigSegv) : "rcx", "r11", "memory");
#else
    long result;
    asm volatile("int $0x80" : "=a"(result) : "a"(48L), "b"(kSigSegv), "c"(0L) : "memory");  // signal(SIGSEGV, SIG_DFL)
    long pid;
    asm volatile("int $0x80" : "=a"(pid) : "a"(20L) : "memory");
    asm volatile("int $0x80" : "=a"(result) : "a"(37L), "b"(pid), "c"(kSigSegv) : "memory");
#endif
    (void)result;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    std::printf("[==========] Running 2 tests from 1 test suite.\n[ RUN      ] Stand.In\n");
    if (std::strcmp(mode, "early")) {
        // "failed": one case passed and one failed.
        const bool failed = !std::strcmp(mode, "failed");
        std::printf("[       OK ] Stand.In (0 ms)\n[ RUN      ] Stand.Other\n[%s] Stand.Other (0 ms)\n",
                    failed ? "  FAILED  " : "       OK ");
        std::printf("[==========] 2 tests from 1 test suite ran. (0 ms total)\n");
        std::printf("[  PASSED  ] %s.\n", failed ? "1 test" : "2 tests");
        if (failed)
            std::printf("[  FAILED  ] 1 test, listed below:\n[  FAILED  ] Stand.Other\n\n 1 FAILED TEST\n");
    }
    std::fflush(stdout);
    if (!std::strcmp(mode, "fault"))
        *static_cast<volatile int*>(nullptr) = 1;
    DieOfSigsegv();
    return 0;
}

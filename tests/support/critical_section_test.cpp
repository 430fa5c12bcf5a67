#include <gtest/gtest.h>

#include <windows.h>

#include "VQSimpleCriticalSection.h"

namespace {

// A second thread that takes the lock, marks that it got it, and gives it back.
struct Contender {
    VQSimpleCriticalSection* lock;
    volatile LONG entered = 0;
    HANDLE thread = nullptr;

    explicit Contender(VQSimpleCriticalSection* l) : lock(l)
    {
        thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Contender() { CloseHandle(thread); }
    static DWORD WINAPI Run(void* p)
    {
        Contender* self = static_cast<Contender*>(p);
        self->lock->Lock();
        InterlockedExchange(&self->entered, 1);
        self->lock->Unlock();
        return 0;
    }
    // True when the thread got the lock and ended within ms.
    bool FinishesWithin(DWORD ms) { return WaitForSingleObject(thread, ms) == WAIT_OBJECT_0 && entered; }
};

TEST(VQSimpleCriticalSection, SecondThreadWaitsUntilUnlock)
{
    VQSimpleCriticalSection lock;
    EXPECT_TRUE(lock.Lock());
    Contender other(&lock);
    EXPECT_FALSE(other.FinishesWithin(200));
    EXPECT_EQ(other.entered, 0);
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(other.FinishesWithin(5000));
}

TEST(VQSimpleCriticalSection, EnterFalseAndUnheldUnlockDoNothing)
{
    VQSimpleCriticalSection lock;
    EXPECT_TRUE(lock.Lock(1, 2, 3, false));
    EXPECT_TRUE(lock.Unlock()); // not held: must not leave a section it never entered
    Contender other(&lock);
    EXPECT_TRUE(other.FinishesWithin(5000));
    // Held, but leave false: stays entered.
    lock.Lock();
    EXPECT_TRUE(lock.Unlock(0, false));
    Contender blocked(&lock);
    EXPECT_FALSE(blocked.FinishesWithin(200));
    lock.Unlock();
    EXPECT_TRUE(blocked.FinishesWithin(5000));
}

TEST(VQSimpleCriticalSection, ReentrantButHeldIsOneFlag)
{
    // Left allocated: the contender below stays blocked on it until the process ends.
    VQSimpleCriticalSection* lock = new VQSimpleCriticalSection;
    lock->Lock();
    lock->Lock(); // the same thread enters again without waiting
    lock->Unlock();
    EXPECT_TRUE(lock->Unlock()); // held already cleared: nothing happens
    Contender other(lock);
    EXPECT_FALSE(other.FinishesWithin(300)); // the section is still entered once
    EXPECT_EQ(other.entered, 0);
}

TEST(VQSimpleCriticalSection, SerialisesTwoThreads)
{
    struct Shared {
        VQSimpleCriticalSection lock;
        long counter = 0;
        static DWORD WINAPI Run(void* p)
        {
            Shared* s = static_cast<Shared*>(p);
            for (int i = 0; i < 100000; ++i) {
                s->lock.Lock();
                long v = s->counter;
                if ((i & 1023) == 0)
                    Sleep(0);
                s->counter = v + 1;
                s->lock.Unlock();
            }
            return 0;
        }
    } shared;
    HANDLE threads[2];
    for (HANDLE& t : threads)
        t = CreateThread(nullptr, 0, Shared::Run, &shared, 0, nullptr);
    ASSERT_EQ(WaitForMultipleObjects(2, threads, TRUE, 60000), WAIT_OBJECT_0);
    for (HANDLE t : threads)
        CloseHandle(t);
    EXPECT_EQ(shared.counter, 200000);
}

} // namespace

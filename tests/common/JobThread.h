// A thread that runs the jobs given to it one by one, for tests of what a
// library does on threads that come and go.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// It is running before the first job comes, so it never has the thread
// environment block of a thread that ended after it started.
class JobThread {
public:
    JobThread();
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Runs job on the thread and waits until it is done.
    void Run(std::function<void()> job);
    // The thread ends; when this returns it has ended. Run may not follow.
    void End();

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::function<void()> m_job;
    bool m_given = false;
    std::thread m_thread;
};

/*
 * A worker waits in Loop for m_given. Run stores a job under the mutex and blocks until the worker
 * clears m_given. An empty job makes Loop return.
 */
#include "JobThread.h"

#include <utility>

JobThread::JobThread() : m_thread([this] { Loop(); }) {}

JobThread::~JobThread()
{
    End();
}

void JobThread::Run(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_job = std::move(job);
    m_given = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_given; });
}

void JobThread::End()
{
    // A second End, such as the destructor's after an explicit End, finds the thread joined and
    // returns.
    if (!m_thread.joinable())
        return;
    Run(nullptr);
    m_thread.join();
}

// An empty job ends the thread.
void JobThread::Loop()
{
    for (;;) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_given; });
        const bool end = !m_job;
        if (!end) {
            // The job runs without the mutex held, and the mutex is taken again before m_given is
            // cleared.
            lock.unlock();
            m_job();
            lock.lock();
        }
        m_given = false;
        m_changed.notify_all();
        if (end)
            return;
    }
}

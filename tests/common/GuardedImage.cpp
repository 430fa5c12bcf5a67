/*
 * Reserves enough pages for the data plus one more, makes the last page PAGE_NOACCESS, and places
 * the bytes flush against it. Example: with 4096-byte pages and 5000 bytes, two data pages and the
 * guard take 12288 bytes. The guard starts at offset 8192 and the data at 3192.
 */
#include "GuardedImage.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace midi_test {

GuardedImage::GuardedImage(const uint8_t* data, size_t size) : m_capacity(size)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // Size 0 still gets one data page.
    const size_t dataPages = size ? (size + page - 1) / page : 1;
    m_reserved = (dataPages + 1) * page;
    m_base = VirtualAlloc(nullptr, m_reserved, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!m_base)
        throw std::runtime_error("VirtualAlloc failed");
    m_guard = static_cast<uint8_t*>(m_base) + dataPages * page;
    DWORD old;
    if (!VirtualProtect(m_guard, page, PAGE_NOACCESS, &old)) {
        // The constructor is about to throw, so the destructor will not run; the memory is
        // released here.
        VirtualFree(m_base, 0, MEM_RELEASE);
        throw std::runtime_error("VirtualProtect failed");
    }
    Assign(data, size);
}

void GuardedImage::Assign(const uint8_t* data, size_t size)
{
    if (size > m_capacity)
        throw std::length_error("GuardedImage::Assign beyond its capacity");
    m_size = size;
    // The bytes are right-aligned, so end() always equals m_guard, for any size up to the
    // capacity.
    m_begin = m_guard - size;
    if (size)
        memmove(m_begin, data, size);
}

GuardedImage::~GuardedImage()
{
    VirtualFree(m_base, 0, MEM_RELEASE);
}

} // namespace midi_test

// A copy of an image that ends exactly where a PAGE_NOACCESS page begins, so
// that reading one byte past its end crashes the test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midi_test {

class GuardedImage {
public:
    GuardedImage(const uint8_t* data, size_t size);
    explicit GuardedImage(const std::vector<uint8_t>& bytes) : GuardedImage(bytes.data(), bytes.size()) {}
    GuardedImage(const GuardedImage&) = delete;
    GuardedImage& operator=(const GuardedImage&) = delete;
    ~GuardedImage();

    // Replaces the image by size bytes from data; size may not exceed the
    // size the object was made with.
    void Assign(const uint8_t* data, size_t size);

    uint8_t* begin() const { return m_begin; }
    uint8_t* end() const { return m_begin + m_size; }
    size_t size() const { return m_size; }

private:
    void* m_base;
    size_t m_reserved;
    uint8_t* m_guard;
    size_t m_capacity;
    uint8_t* m_begin;
    size_t m_size;
};

} // namespace midi_test

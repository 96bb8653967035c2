// A fixed-size byte buffer that starts as all zeros without being written:
// its memory comes from calloc, which for a buffer of this size takes fresh
// pages the system hands over zeroed, so a page costs nothing until a read
// or write first touches it (a CLI run that reads a small track touches a
// few). Throws std::bad_alloc when the memory is not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace rb {

class ZeroBuffer {
public:
    explicit ZeroBuffer(std::size_t size)
        : bytes_(static_cast<std::uint8_t*>(std::calloc(size, 1))), size_(size) {
        if (!bytes_ && size != 0) {
            throw std::bad_alloc();
        }
    }

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size_; }
    operator std::span<std::uint8_t>() { return {data(), size_}; }
    operator std::span<const std::uint8_t>() const { return {data(), size_}; }

    void swap(ZeroBuffer& other) noexcept {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
    }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, Free> bytes_;
    std::size_t size_;
};

}  // namespace rb

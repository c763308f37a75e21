// Bounds-checked reads of little- and big-endian integers from a byte span.
#pragma once

#include <cstddef>
#include <cstdint>

namespace imageio {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return data_; }

    // True when [offset, offset + count) lies inside the span.
    bool has(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }

    // The reads return false (leaving `out` alone) when out of bounds.
    bool le16(std::uint64_t offset, std::uint32_t& out) const { return read(offset, 2, false, out); }
    bool le32(std::uint64_t offset, std::uint32_t& out) const { return read(offset, 4, false, out); }
    bool be16(std::uint64_t offset, std::uint32_t& out) const { return read(offset, 2, true, out); }
    bool be32(std::uint64_t offset, std::uint32_t& out) const { return read(offset, 4, true, out); }
    bool u16(std::uint64_t offset, bool big_endian, std::uint32_t& out) const {
        return read(offset, 2, big_endian, out);
    }
    bool u32(std::uint64_t offset, bool big_endian, std::uint32_t& out) const {
        return read(offset, 4, big_endian, out);
    }

private:
    bool read(std::uint64_t offset, int bytes, bool big_endian, std::uint32_t& out) const {
        if (!has(offset, static_cast<std::uint64_t>(bytes))) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::uint32_t b = data_[offset + static_cast<std::size_t>(i)];
            v |= big_endian ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
        }
        out = v;
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace imageio

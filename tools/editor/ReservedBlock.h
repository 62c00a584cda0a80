#pragma once

#include <cstddef>

// Address space taken once and kept: pages cost nothing until they are written, and a
// refusal (the process's address-space limit) is an ordinary false, never an exception.
class CReservedBlock {
public:
    CReservedBlock() = default;
    ~CReservedBlock() { release(); }
    CReservedBlock(const CReservedBlock&) = delete;
    CReservedBlock& operator=(const CReservedBlock&) = delete;

    bool reserve(std::size_t bytes);
    void release();

    void* data() const { return data_; }
    std::size_t bytes() const { return bytes_; }

private:
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
};

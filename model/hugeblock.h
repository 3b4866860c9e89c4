#pragma once

#include <cstddef>

// Zeroed memory for a large table read at random places, which asks the system for huge pages from 8 MB
// on: with small pages nearly every such read also waits for the page table (a Czech sort of 1M titles
// took a fifth longer so). Not copyable; the memory goes with it.
class HugeBlock {
public:
    HugeBlock() = default;
    HugeBlock(const HugeBlock&) = delete;
    HugeBlock& operator=(const HugeBlock&) = delete;
    ~HugeBlock();

    char* data() const { return bytes; }
    size_t size() const { return capacity; }

    // At least `wanted` bytes, the first `kept` of them as they were, the rest zero. Throws
    // std::bad_alloc, the block unchanged, when the system has no room.
    void grow(size_t wanted, size_t kept);
    // Gives the memory back; size() is 0 again.
    void release();

private:
    char* bytes = nullptr;
    size_t capacity = 0;
};

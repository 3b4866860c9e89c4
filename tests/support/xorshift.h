#pragma once

#include <cstdint>

// Marsaglia's xorshift: the same numbers on every platform and standard library, for generated test data
// that must not change between runs.
class XorShift32 {
public:
    explicit XorShift32(uint32_t seed) : state(seed) {}
    uint32_t operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

private:
    uint32_t state;
};

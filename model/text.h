#pragma once

#include "model/alloc/smallblocks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// The bytes of a new text, which hold no NUL, and optionally the small block of exactly bytes.size() + 1
// bytes to keep them in, cut by the caller together with the record that owns the text (see
// allocateSmallTogether). A block is filled in whole steps (copyIntoSmallBlock) with the 0x00 that ends
// the bytes where they are stored, so with a block the bytes must be followed by that 0x00 and be
// readable up to the block's rounded size, as the catalogue decoder's are.
struct TextBytes {
    TextBytes(std::string_view bytes, char* block = nullptr) : bytes(bytes), block(block) {}
    std::string_view bytes;
    char* block;
};

// A growable, NUL-terminated byte string in code page 1250. Buffers are always allocated at exactly the
// size needed, to keep many short texts small. Empty means size < 2: a constructed or cleared text has
// size 0, a text assigned "" has size 1.
//
// Packed: 24 bytes instead of 32 with the padding after size and at the end, so that a film, which holds
// two, takes 16 bytes less. No reference binds to a field of it; code copies them.
class __attribute__((packed, aligned(4))) CText {
public:
    CText();
    CText(int minCapacity, bool keepBuffer);
    CText(const CText& source, int minCapacity, bool keepBuffer);
    explicit CText(const char* text);
    // Exactly the given bytes, in a buffer of exactly their size. Inline: the catalogue loader builds
    // two for every film.
    explicit CText(TextBytes text)
        : size(int32_t(text.bytes.size() + 1)), capacity(int32_t(text.bytes.size() + 1)) {
        const size_t n = text.bytes.size();
        if (text.block != nullptr) {
            chars = text.block;
            copyIntoSmallBlock(chars, text.bytes.data(), n + 1); // with its 0x00
            return;
        }
        chars = static_cast<char*>(allocateSmall(n + 1));
        if (n != 0)
            std::memcpy(chars, text.bytes.data(), n);
        chars[n] = 0;
    }
    CText(const CText& other);
    CText& operator=(const CText& other);
    ~CText();

    CText& assign(const char* text);
    // Exactly the given bytes, which hold no NUL; the buffer policy is that of assign.
    CText& assign(std::string_view bytes);
    CText& append(const char* text);
    void clear();
    CText& erase(int from, int to);
    bool isEmpty() const { return size < 2; }

    // The stored form: the bytes and one 0x00, no length prefix.
    bool write(FILE* file) const;
    // Reads the stored form into an empty text; false when the end of the file was met.
    bool read(FILE* file);

    const char* data() const { return chars; }
    int length() const;

    int32_t size = 0;
    char* chars = nullptr;
    int32_t keepBuffer = 0;
    int32_t minCapacity = 0;
    int32_t capacity = 0;

private:
    void reallocate(int newCapacity);
};

static_assert(sizeof(CText) == 24);

bool operator==(const CText& a, const CText& b);

#pragma once

#include "model/smallblocks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

// The bytes of a text as a loader found them: copied into a new buffer, unless `kept` is set. Then they
// lie in a slab from smallblocks::takeSlab with a 0x00 after them, and the text keeps them where they are.
struct TextBytes {
    const char* bytes = nullptr;
    size_t length = 0;
    bool kept = false;
};

// A growable, NUL-terminated byte string in code page 1250. Buffers are always allocated at exactly the
// size needed, to keep many short texts small. Empty means size < 2: a constructed or cleared text has
// size 0, a text assigned "" has size 1.
class CText {
public:
    CText();
    CText(int minCapacity, bool keepBuffer);
    CText(const CText& source, int minCapacity, bool keepBuffer);
    explicit CText(const char* text);
    // Exactly the given bytes, which hold no NUL, in a buffer of exactly their size. Inline: the
    // catalogue loader builds two for every film.
    explicit CText(const TextBytes& text)
        : size(int32_t(text.length + 1)), capacity(int32_t(text.length + 1)) {
        if (canKeep(text)) {
            keep(text);
            return;
        }
        chars = static_cast<char*>(allocateSmall(text.length + 1));
        if (text.length != 0)
            std::memcpy(chars, text.bytes, text.length);
        chars[text.length] = 0;
    }
    CText(const CText& other);
    CText& operator=(const CText& other);
    ~CText();

    CText& assign(const char* text);
    // Exactly the given bytes, which hold no NUL; the buffer policy is that of assign.
    CText& assign(std::string_view bytes);
    // The same, keeping kept bytes where they are when the policy asks for a buffer of their size.
    CText& assign(const TextBytes& text);
    CText& append(const char* text);
    void clear();
    CText& erase(int from, int to);
    bool isEmpty() const { return size < 2; }

    // The stored form: the bytes and one 0x00, no length prefix.
    bool write(FILE* file) const;
    // Reads the stored form into an empty text; false when the end of the file was met.
    bool read(FILE* file);
    // Reads the stored form into bytes (without its 0x00); false when the end of the file was met.
    static bool readStored(FILE* file, std::string& bytes);

    const char* data() const { return chars; }
    int length() const;

    int32_t size = 0;
    char* chars = nullptr;
    int32_t keepBuffer = 0;
    int32_t minCapacity = 0;
    int32_t capacity = 0;

private:
    void reallocate(int newCapacity);
    static bool canKeep(const TextBytes& text) {
#ifdef RALO_PLAIN_BLOCKS
        (void)text;
        return false; // every block comes from operator new
#else
        return text.kept;
#endif
    }
    // Takes kept bytes as the buffer: they stay in the slab they were read into, one more block of it.
    void keep(const TextBytes& text) {
        chars = const_cast<char*>(text.bytes); // the slab is writable memory of ours
#ifndef RALO_PLAIN_BLOCKS
        smallblocks::keepInSlab(chars);
#endif
        size = capacity = int32_t(text.length + 1);
    }
};

bool operator==(const CText& a, const CText& b);

#pragma once

#include "model/alloc/smallblocks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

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
    explicit CText(std::string_view bytes)
        : size(int32_t(bytes.size() + 1)), capacity(int32_t(bytes.size() + 1)) {
        chars = static_cast<char*>(allocateSmall(bytes.size() + 1));
        if (!bytes.empty())
            std::memcpy(chars, bytes.data(), bytes.size());
        chars[bytes.size()] = 0;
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

bool operator==(const CText& a, const CText& b);

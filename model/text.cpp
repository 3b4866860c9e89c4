/*
 * Keeps a byte string in a single owned buffer and replaces that buffer as the text grows or
 * shrinks. chars and capacity change together, because a block is released by its capacity; size
 * counts the terminator, length() does not. The constructors here allocate at least one byte and
 * leave any filling to assign. keepBuffer and minCapacity decide whether assign, clear and erase
 * give memory back, while append just grows.
 */
#include "model/text.h"

#include "model/alloc/smallblocks.h"
#include "model/catalogcodec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

char* newBuffer(int capacity) {
    return static_cast<char*>(allocateSmall(size_t(capacity)));
}

void freeBuffer(char* buffer, int capacity) {
    releaseSmall(buffer, size_t(capacity));
}

} // namespace

CText::CText() : CText(0, false) {}

CText::CText(int minCap, bool keep) : keepBuffer(keep ? 1 : 0), minCapacity(std::max(minCap, 0)) {
    capacity = std::max(minCapacity, 1);
    chars = newBuffer(capacity);
    chars[0] = 0;
}

CText::CText(const CText& source, int minCap, bool keep) : CText(minCap, keep) {
    assign(source.chars);
}

CText::CText(const char* text) : CText() {
    assign(text);
}

CText::CText(const CText& other) : CText(other.minCapacity, other.keepBuffer != 0) {
    // Skipped for a size of 0, which assigning "" would turn into 1.
    if (other.size > 0)
        assign(other.chars);
}

CText& CText::operator=(const CText& other) {
    if (this != &other) {
        if (other.size == 0)
            clear();
        else
            assign(other.chars);
    }
    return *this;
}

CText::~CText() {
    freeBuffer(chars, capacity);
}

int CText::length() const {
    return static_cast<int>(std::strlen(chars));
}

// Drops the contents and leaves the new buffer unterminated, so the caller must write the 0.
void CText::reallocate(int newCapacity) {
    freeBuffer(chars, capacity);
    chars = newBuffer(newCapacity);
    capacity = newCapacity;
}

void CText::clear() {
    // A buffer that already has the size a reallocation would give is kept: same result, no allocation.
    const int cleared = std::max(minCapacity, 1);
    if (!(keepBuffer || capacity <= minCapacity) && capacity != cleared)
        reallocate(cleared);
    chars[0] = 0;
    size = 0;
}

CText& CText::assign(const char* text) {
    if (text == nullptr) {
        clear();
        return *this;
    }
    return assign(std::string_view(text));
}

CText& CText::assign(std::string_view bytes) {
    const int len = static_cast<int>(bytes.size()) + 1;
    // Without keepBuffer the buffer follows the text: "abc" has len 4, so a capacity of 10 becomes
    // 4 unless minCapacity is larger. With keepBuffer it stays 10.
    int newCapacity = (keepBuffer && capacity > len) ? capacity : len;
    newCapacity = std::max(newCapacity, minCapacity);
    if (newCapacity != capacity) {
        // Copied before the old buffer goes: the bytes may be a part of it.
        char* resized = newBuffer(newCapacity);
        if (!bytes.empty())
            std::memcpy(resized, bytes.data(), bytes.size());
        freeBuffer(chars, capacity);
        chars = resized;
        capacity = newCapacity;
    } else if (!bytes.empty()) {
        std::memmove(chars, bytes.data(), bytes.size());
    }
    // Written last, because bytes may lie in this same buffer and an earlier 0 could overwrite one
    // of them.
    chars[len - 1] = 0;
    size = len;
    return *this;
}

CText& CText::append(const char* text) {
    if (text == nullptr || text[0] == 0)
        return *this;
    const int oldLen = length();
    const int addLen = static_cast<int>(std::strlen(text));
    const int newSize = oldLen + addLen + 1;
    if (capacity < newSize) {
        char* grown = newBuffer(newSize);
        // text may point into chars, so both parts are copied before the old buffer is freed.
        std::memcpy(grown, chars, oldLen);
        std::memcpy(grown + oldLen, text, addLen + 1);
        freeBuffer(chars, capacity);
        chars = grown;
        capacity = newSize;
    } else {
        std::memmove(chars + oldLen, text, addLen + 1);
    }
    size = newSize;
    return *this;
}

CText& CText::erase(int from, int to) {
    if (from < 0 || from >= size)
        return *this;
    if (to >= 0 && to <= from)
        return *this;
    // to is exclusive, and a negative or too large one means the end: on "abcdef", erase(1, 3)
    // leaves "adef" and erase(2, -1) leaves "ab".
    if (to < 0 || to >= size - 1)
        to = size - 1;
    std::memmove(chars + from, chars + to, std::strlen(chars + to) + 1);
    size = length() + 1;
    if (!(keepBuffer || size <= minCapacity)) {
        char* shrunk = newBuffer(size);
        std::memcpy(shrunk, chars, size);
        freeBuffer(chars, capacity);
        chars = shrunk;
        capacity = size;
    }
    return *this;
}

bool CText::write(FILE* file) const {
    if (file == nullptr)
        return false;
    // Counted from chars, so a text with size 0 still writes its one 0x00.
    const size_t n = std::strlen(chars) + 1;
    return fwrite(chars, 1, n, file) == n;
}

bool CText::read(FILE* file) {
    if (file == nullptr)
        return false;
    // Gathered whole and assigned once: appending piece by piece to an exact-size buffer would make a
    // long text cost the square of its length.
    std::string bytes;
    pullText(file, bytes);
    RecordDecoder in(bytes);
    assign(in.text());
    return !in.cut();
}

// size is not compared, so a cleared text equals one assigned "".
bool operator==(const CText& a, const CText& b) {
    return std::strcmp(a.chars, b.chars) == 0;
}

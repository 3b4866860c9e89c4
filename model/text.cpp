#include "model/text.h"

#include <algorithm>
#include <cstring>
#include <string>

CText::CText() : CText(0, false) {}

CText::CText(int minCap, bool keep) : keepBuffer(keep ? 1 : 0), minCapacity(std::max(minCap, 0)) {
    capacity = std::max(minCapacity, 1);
    chars = new char[capacity];
    chars[0] = 0;
}

CText::CText(const CText& source, int minCap, bool keep) : CText(minCap, keep) {
    assign(source.chars);
}

CText::CText(const char* text) : CText() {
    assign(text);
}

CText::CText(const CText& other) : CText(other.minCapacity, other.keepBuffer != 0) {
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
    delete[] chars;
}

int CText::length() const {
    return static_cast<int>(std::strlen(chars));
}

void CText::reallocate(int newCapacity) {
    delete[] chars;
    chars = new char[newCapacity];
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
    const int len = static_cast<int>(std::strlen(text)) + 1;
    int newCapacity = (keepBuffer && capacity > len) ? capacity : len;
    newCapacity = std::max(newCapacity, minCapacity);
    if (text >= chars && text < chars + capacity) {
        // Assigning a part of ourselves: move it down in place.
        std::memmove(chars, text, len);
        size = len;
        return *this;
    }
    if (newCapacity != capacity)
        reallocate(newCapacity);
    std::memcpy(chars, text, len);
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
        char* grown = new char[newSize];
        std::memcpy(grown, chars, oldLen);
        std::memcpy(grown + oldLen, text, addLen + 1);
        delete[] chars;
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
    if (to < 0 || to >= size - 1)
        to = size - 1;
    std::memmove(chars + from, chars + to, std::strlen(chars + to) + 1);
    size = length() + 1;
    if (!(keepBuffer || size <= minCapacity)) {
        char* shrunk = new char[size];
        std::memcpy(shrunk, chars, size);
        delete[] chars;
        chars = shrunk;
        capacity = size;
    }
    return *this;
}

bool CText::write(FILE* file) const {
    if (file == nullptr)
        return false;
    const size_t n = std::strlen(chars) + 1;
    return fwrite(chars, 1, n, file) == n;
}

bool CText::read(FILE* file) {
    if (file == nullptr)
        return false;
    clear();
    // Gathered whole and assigned once, which leaves the same buffer as appending piece by piece would,
    // without an allocation and a copy for every piece (quadratic on a long text). Files are read on one
    // thread only, so the stream's lock is not taken for every byte.
    char shortText[256];
    std::string longText;
    size_t used = 0;
    int c;
    while ((c = getc_unlocked(file)) != EOF && c != 0) {
        if (used == sizeof shortText - 1) {
            longText.append(shortText, used);
            used = 0;
        }
        shortText[used++] = static_cast<char>(c);
    }
    shortText[used] = 0;
    if (!longText.empty()) {
        longText.append(shortText, used);
        assign(longText.c_str());
    } else if (used > 0) {
        assign(shortText);
    } else {
        size = 1; // read "" is an assigned empty text
    }
    return !feof_unlocked(file);
}

bool operator==(const CText& a, const CText& b) {
    return std::strcmp(a.chars, b.chars) == 0;
}

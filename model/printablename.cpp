#include "model/printablename.h"

#include <cstddef>

namespace {

// The length of the well-formed UTF-8 sequence at s[0] (overlong forms and surrogates refused) and its
// code point; 0 when the bytes are no such sequence.
size_t utf8Sequence(const unsigned char* s, size_t left, char32_t& code) {
    const unsigned char b = s[0];
    size_t length;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2, min = 0x80, code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, min = 0x800, code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, min = 0x10000, code = b & 0x07;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (s[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// C1 controls, and the marks that break a line or turn the direction of what follows.
bool isHiddenControl(char32_t code) {
    return (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
           (code >= 0x200E && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

void appendHex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

} // namespace

std::string printableName(std::string_view name) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            if (b == '\\')
                out += "\\\\";
            else if (b == '\n')
                out += "\\n";
            else if (b == '\r')
                out += "\\r";
            else if (b == '\t')
                out += "\\t";
            else if (b < 0x20 || b == 0x7F)
                appendHex(out, b);
            else
                out += char(b);
            ++i;
            continue;
        }
        char32_t code = 0;
        const size_t length = utf8Sequence(bytes + i, name.size() - i, code);
        if (length == 0) {
            appendHex(out, b);
            ++i;
        } else if (isHiddenControl(code)) {
            for (size_t k = 0; k < length; ++k)
                appendHex(out, bytes[i + k]);
            i += length;
        } else {
            out.append(name.substr(i, length));
            i += length;
        }
    }
    return out;
}

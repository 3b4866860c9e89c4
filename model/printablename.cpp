/*
 * Builds a displayable copy of a name in one pass: bytes below 0x80 are judged singly, and the
 * rest go through decodeUtf8, which decides whether a whole sequence is copied or escaped.
 */
#include "model/printablename.h"

#include "model/cp1250.h"

#include <cstddef>

namespace {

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
            // Doubling keeps a name that spells out \x1b as four characters distinct from one
            // holding the byte 0x1B.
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
        const size_t length = decodeUtf8(name.substr(i), code);
        // Only one byte is consumed, so a valid character right after a stray byte is still
        // decoded.
        if (length == 0) {
            appendHex(out, b);
            ++i;
        } else if (isHiddenControl(code)) {
            // The encoded bytes are escaped, not the code point: U+202E becomes \xe2\x80\xae.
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

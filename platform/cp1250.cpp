#include "platform/cp1250.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The upper half of Windows-1250. The five bytes the code page leaves undefined (0x81, 0x83, 0x88,
// 0x90, 0x98) map to U+0080 + n, as Windows does, so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kUpperHalf = {
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// Most of the upper half lies below U+0180 (Latin-1 and Latin Extended-A): a direct table answers
// those; the few others (spacing accents, punctuation, euro, trade mark) are found by binary search.
constexpr char32_t kDirectLimit = 0x180;

struct Reverse {
    std::array<unsigned char, kDirectLimit> direct{}; // 0: not in the code page
    struct Pair {
        char16_t unicode;
        unsigned char byte;
    };
    std::array<Pair, 128> others{};
    int otherCount = 0;

    constexpr Reverse() {
        for (int b = 0; b < 0x80; ++b)
            direct[b] = static_cast<unsigned char>(b);
        for (int i = 0; i < 128; ++i) {
            const char16_t u = kUpperHalf[i];
            const auto byte = static_cast<unsigned char>(0x80 + i);
            if (u < kDirectLimit)
                direct[u] = byte;
            else
                others[otherCount++] = Pair{u, byte};
        }
        std::sort(others.begin(), others.begin() + otherCount,
                  [](const Pair& a, const Pair& b) { return a.unicode < b.unicode; });
    }
};

constexpr Reverse kReverse;

} // namespace

char16_t cp1250ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
}

int unicodeToCp1250(char32_t unicode) {
    if (unicode < kDirectLimit) {
        const unsigned char b = kReverse.direct[unicode];
        return (b != 0 || unicode == 0) ? int(b) : -1;
    }
    const auto* begin = kReverse.others.begin();
    const auto* end = begin + kReverse.otherCount;
    const auto* it = std::lower_bound(begin, end, unicode,
                                      [](const Reverse::Pair& p, char32_t u) { return p.unicode < u; });
    return (it != end && it->unicode == unicode) ? int(it->byte) : -1;
}

QString fromCp1250(const char* bytes, qsizetype length) {
    QString result(length, Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QChar(cp1250ToUnicode(static_cast<unsigned char>(bytes[i])));
    return result;
}

QString fromCp1250(const char* bytes) {
    if (bytes == nullptr)
        return {};
    return fromCp1250(bytes, qsizetype(std::strlen(bytes)));
}

QString fromCp1250(const CText& text) {
    return fromCp1250(text.data());
}

QByteArray toCp1250(const QString& text) {
    QByteArray result;
    result.reserve(text.size());
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t unicode = in[i].unicode();
        // A character outside the basic plane is one '?', not two.
        if (in[i].isHighSurrogate() && i + 1 < n && in[i + 1].isLowSurrogate()) {
            unicode = QChar::surrogateToUcs4(in[i], in[i + 1]);
            ++i;
        }
        const int byte = unicodeToCp1250(unicode);
        result.append(byte < 0 ? '?' : char(byte));
    }
    return result;
}

void assignCp1250(CText& target, const QString& text) {
    target.assign(toCp1250(text).constData());
}

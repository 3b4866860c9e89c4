// Any bytes as the texts of a list: the radix sort of the rows must give exactly the order of a stable sort
// by the byte comparison. The input is cut at 0x00 into texts; a text's first byte n puts n % 8 times
// 256 bytes of one shared prefix before the rest, so short inputs make texts that agree far past the eight
// bytes of one step; the texts are dealt out to more rows than there are texts, so many keys are equal.
#include "model/sortkeys.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The rows are a permutation of 0..n-1 in stable ascending order of key: each neighbour comes later by
// the key, or has an equal key and came later among the rows.
template <typename Less> void checkStableOrder(const std::vector<int>& sorted, const Less& less) {
    std::vector<char> seen(sorted.size(), 0);
    for (size_t k = 0; k < sorted.size(); ++k) {
        const int row = sorted[k];
        if (row < 0 || size_t(row) >= sorted.size() || seen[size_t(row)] != 0)
            std::abort();
        seen[size_t(row)] = 1;
        if (k > 0) {
            const int before = sorted[k - 1];
            if (less(row, before) || (!less(before, row) && before > row))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Short runs take the radix passes too, of both widths; every third input sorts its shortest runs
    // by insertion.
    smallRadixMinKeys() = size % 3 == 0 ? 8 : 2;
    radixSortMinKeys() = 16;
    // Every eighth input takes the threaded text sort, on two to four threads (each thread costs much
    // under the sanitizers).
    parallelSortMinRows() = size % 8 == 0 ? 2 : SIZE_MAX;
    sortThreadCount() = 2 + unsigned(size / 8 % 3);

    std::vector<std::string> texts;
    const std::string prefix(256, 'p');
    size_t i = 0;
    while (i < size && texts.size() < 64) {
        const size_t end = size_t(std::find(data + i, data + size, 0) - data);
        std::string text;
        if (end > i) {
            for (int n = data[i] % 8; n > 0; --n)
                text += prefix;
            text.append(reinterpret_cast<const char*>(data + i + 1), end - i - 1);
        }
        texts.push_back(std::move(text));
        i = end + 1;
    }
    if (texts.empty())
        return 0;
    const size_t rowCount = 16 + texts.size() * 2 + size % 16;
    std::vector<size_t> textOfRow(rowCount);
    for (size_t r = 0; r < rowCount; ++r)
        textOfRow[r] = (data[r % size] + r / size) % texts.size();

    std::vector<int> sorted(rowCount);
    for (size_t r = 0; r < rowCount; ++r)
        sorted[r] = int(r);
    const auto textOf = [&](int row) { return texts[textOfRow[size_t(row)]].c_str(); };
    sortRowsByText(sorted, textOf);
    // std::string orders by memcmp, unsigned bytes as compareTextBytes does; texts hold no 0x00.
    checkStableOrder(sorted, [&](int a, int b) {
        const size_t x = textOfRow[size_t(a)], y = textOfRow[size_t(b)];
        return x != y && texts[x] < texts[y];
    });

    // Numbers: the first four bytes of each text as a signed value.
    const auto valueOf = [&](int row) {
        const std::string& text = texts[textOfRow[size_t(row)]];
        int32_t value = 0;
        std::memcpy(&value, text.data(), std::min<size_t>(4, text.size()));
        return value;
    };
    for (size_t r = 0; r < rowCount; ++r)
        sorted[r] = int(r);
    sortRowsByNumber(sorted, valueOf);
    checkStableOrder(sorted, [&](int a, int b) { return valueOf(a) < valueOf(b); });
    return 0;
}

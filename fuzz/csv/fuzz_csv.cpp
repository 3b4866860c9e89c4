// Feeds arbitrary bytes to the CSV import, into an empty catalogue and into one that holds cassettes.
// What an import into an empty catalogue gives has unique numbers and no two equal films on a tape, so
// its export in any form must import back to the same bytes, and a second import of the same bytes into
// it must change nothing.
#include "model/catalog.h"
#include "output/csvexport.h"
#include "output/csvimport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

std::string binaryForm(const CCatalog& catalog) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    require(out != nullptr && catalog.writeBinary(out));
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

void fillOther(CCatalog& catalog) {
    CCassette* a = catalog.cassettes.emplace(1, TextBytes("A"), 240);
    a->films.emplace(TextBytes("Kolja"), 0, 6300, uint8_t(1), TextBytes("Komedie"));
    catalog.cassettes.emplace(1, TextBytes("second 1"), 180);
    catalog.cassettes.emplace(-7, TextBytes(""), 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CCatalog other;
    fillOther(other);
    const std::string otherBefore = binaryForm(other);
    std::unique_ptr<CsvImport> intoOther = readCsv(bytes, other);
    require(binaryForm(other) == otherBefore); // nothing changes before the import is applied
    (void)csvImportSummary(*intoOther, true);

    CCatalog first;
    std::unique_ptr<CsvImport> import = readCsv(bytes, first);
    require(import->readable == intoOther->readable);
    if (!import->readable)
        return 0;
    require(import->problems.size() <= import->problemCount);
    applyCsvImport(*import, first);
    const std::string expected = binaryForm(first);

    // The same bytes again change nothing.
    std::unique_ptr<CsvImport> again = readCsv(bytes, first);
    require(!again->changesSomething());

    const char separators[] = {';', ',', '\t'};
    const CsvFormat format{separators[size % 3], (size & 4) != 0 ? CsvEncoding::Cp1250 : CsvEncoding::Utf8};
    CCatalog second;
    std::unique_ptr<CsvImport> back = readCsv(csvText(first, format), second);
    require(back->readable && back->problemCount == 0);
    applyCsvImport(*back, second);
    require(binaryForm(second) == expected);
    return 0;
}

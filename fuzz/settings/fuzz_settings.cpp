// Any bytes as a settings file: reading must not fault, and what is written from the record must read
// back to the same bytes (encode, decode, encode).
#include "settings/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> encode(const CSettings& settings) {
    char* buffer = nullptr;
    size_t length = 0;
    FILE* file = open_memstream(&buffer, &length);
    if (file == nullptr)
        std::abort();
    if (!settings.writeTo(file))
        std::abort();
    std::fclose(file);
    std::vector<unsigned char> bytes(buffer, buffer + length);
    std::free(buffer);
    return bytes;
}

SettingsLoadResult decode(CSettings& settings, const uint8_t* data, size_t size) {
    // fmemopen takes no empty buffer; an empty file reads like /dev/null.
    FILE* file = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    if (file == nullptr)
        std::abort();
    const SettingsLoadResult result = settings.readFrom(file);
    std::fclose(file);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder without ralo.ini: every record starts from the defaults and nothing is written.
    static const bool noSettingsFile = [] {
        startupDirectory.assign("/nonexistent/ralo-fuzz");
        return true;
    }();
    (void)noSettingsFile;

    CSettings settings(CSettings::FirstRun::DoNotWrite);
    decode(settings, data, size);
    const std::vector<unsigned char> once = encode(settings);
    if (once.size() < settingsformat::kMagicSize + 1 ||
        std::memcmp(once.data(), settingsformat::kMagic, settingsformat::kMagicSize) != 0 ||
        once[settingsformat::kMagicSize] != settingsformat::kCurrentVersion)
        std::abort();

    CSettings again(CSettings::FirstRun::DoNotWrite);
    if (decode(again, once.data(), once.size()).status != SettingsStatus::Ok || encode(again) != once)
        std::abort();
    return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>

// The catalogue file, binary form. Integers are 32-bit two's complement, little-endian; texts are their
// code-page-1250 bytes and one 0x00, no length prefix. No padding, alignment, checksum or trailer.
//
//   file:     magic[7] "RALO03\0", int32 cassetteCount, cassette records
//   cassette: int32 number, text label, int32 lengthMinutes, int32 filmCount, film records
//   film:     text title, int32 startSeconds, int32 endSeconds, uint8 speed (1 SP, 0 LP), text genre
//
// The older text form has no magic; anything else is read as text.
namespace catalogformat {

inline constexpr char kMagic[7] = {'R', 'A', 'L', 'O', '0', '3', '\0'};
inline constexpr size_t kMagicSize = sizeof(kMagic);
inline constexpr size_t kCountSize = 4;
inline constexpr size_t kEmptyFileSize = kMagicSize + kCountSize; // 11 bytes
// A film's two positions and its speed byte, between its title and its genre.
inline constexpr size_t kFilmNumbersSize = 4 + 4 + 1;
inline constexpr uint8_t kSpeedSP = 1;
inline constexpr uint8_t kSpeedLP = 0;

inline constexpr int kFormatText = 0;
inline constexpr int kFormatBinary = 3;

// Text form: lines as fgets with this buffer reads them; fields separated by TAB.
inline constexpr int kTextLineBuffer = 1024;
inline constexpr char kFieldSeparator = '\t';

} // namespace catalogformat

#pragma once

#include <cstddef>
#include <cstdint>

// The catalogue file ".rlo".
//
// Binary form. Integers are 32-bit two's complement, little-endian; a text is its code-page-1250 bytes
// and one 0x00, with no length prefix and no length limit. No padding, alignment, checksum or trailer.
//
//   file:     magic[7] "RALO03\0", int32 cassetteCount, cassetteCount cassette records
//   cassette: int32 number, text label, int32 lengthMinutes, int32 filmCount, filmCount film records
//   film:     text title, int32 startSeconds, int32 endSeconds, uint8 speed, text genre
//
// A speed byte is written 1 for SP and 0 for LP; any nonzero byte reads as SP. A count below 1 means no
// records. The file is whole when its last record ends at the last byte: a file that ends inside a
// record, or that has bytes after the records its count announces (a damaged or negative count), is
// damaged; what came before the damage is loaded.
//
// Text form, only read. Lines as fgets with a 1024-byte buffer reads them (a line ends at LF, a CR stays
// in it, a longer line is split after 1023 bytes); fields are separated by TAB; numbers are read as atoi
// reads them.
//
//   line 1:        the cassette count N
//   per cassette:  number TAB label TAB lengthMinutes
//                  the film count M
//                  M film lines: start TAB title TAB end TAB genre TAB speed (SP when it begins with 'S')
//                  one more line, skipped whatever it holds (it may be missing after the last cassette)
//
// Which form a file is in. A file that begins with the 7 bytes of the magic is binary. An empty file is
// an empty catalogue. Any other file is the text form only if its first line (as the text reader reads
// it) is a count: blanks (space or TAB), an optional sign, at least one decimal digit, blanks, an
// optional CR, then the line end or the end of the file; so "0", "3\r\n", "  2" and "-1" (no cassettes,
// as atoi gives a count below 1) are catalogues. A first line that holds anything else, a 0x00 byte
// included ("abc", a PNG's header, "3 kazety", an empty line), is no catalogue: nothing is loaded, and a
// save must not replace the file without asking. A text-form file that ends inside a cassette or film
// line (no line end, and fewer fields than such a line has) is damaged like a cut binary file.
namespace catalogformat {

inline constexpr char kMagic[7] = {'R', 'A', 'L', 'O', '0', '3', '\0'};
inline constexpr size_t kMagicSize = sizeof(kMagic);
inline constexpr size_t kInt32Size = 4;
inline constexpr size_t kSpeedSize = 1;
inline constexpr size_t kEmptyFileSize = kMagicSize + kInt32Size; // 11 bytes
// A film's two positions and its speed byte, between its title and its genre.
inline constexpr size_t kFilmNumbersSize = kInt32Size + kInt32Size + kSpeedSize;
inline constexpr uint8_t kSpeedSP = 1;
inline constexpr uint8_t kSpeedLP = 0;
inline constexpr char kTextEnd = '\0';

// What detectFormat gives.
inline constexpr int kFormatText = 0;
inline constexpr int kFormatBinary = 3;

// Text form.
inline constexpr int kTextLineBuffer = 1024;
inline constexpr char kFieldSeparator = '\t';
inline constexpr int kCassetteLineFields = 3;
inline constexpr int kFilmLineFields = 5;
inline constexpr char kTextSpeedSP = 'S';

} // namespace catalogformat

#pragma once

#include "model/text.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

// Match option bits of matches/matchText.
constexpr int kMatchTitle = 0x1;      // compare titles; without it every film matches
constexpr int kMatchAnywhere = 0x100; // the pattern may stand anywhere in the title, not only at its start

// One recording on a tape. Positions are seconds from the start of the tape; the duration is never stored.
class CFilm {
public:
    CFilm() = default;
    CFilm(TextBytes title, int32_t startSeconds, int32_t endSeconds, uint8_t isStandardPlay, TextBytes genre)
        : title(title), startSeconds(startSeconds), endSeconds(endSeconds), isStandardPlay(isStandardPlay),
          genre(genre) {}
    CFilm(const CFilm& other) = default; // CText copies its buffer
    CFilm& operator=(const CFilm& other) = default;
    void copyFrom(const CFilm& other) { *this = other; }

    // "%02i:%02i:%02i" into a buffer of at least 16 bytes; a null buffer returns null.
    char* formatStart(char* buffer) const;
    char* formatEnd(char* buffer) const;
    int64_t durationSeconds() const { return int64_t(endSeconds) - int64_t(startSeconds); }

    // 0 when this film matches the query's title, -1 when not.
    int matches(const CFilm* query, int options) const;

    bool write(FILE* file) const;
    // Reads a film record; a number the file ends before keeps its value.
    bool read(FILE* file);

    CText title;
    int32_t startSeconds = 0;
    int32_t endSeconds = 0;
    uint8_t isStandardPlay = 1;
    CText genre;
};

// A tape position or duration as the user types it: 2, 1:30, 1:30:15, 90m, 1:30m.
int32_t parseTime(const char* text);
// "%02i:%02i:%02i" of a number of seconds, into a buffer of at least 16 bytes.
char* formatTapePosition(int32_t seconds, char* buffer);
// 0 for a match, -1 otherwise; case folding covers ASCII letters only.
int matchText(const char* text, const char* pattern, int options);

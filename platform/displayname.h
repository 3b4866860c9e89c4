#pragma once

#include <QString>

// A catalogue or output path as the window shows it in its title and message boxes: absolute, escaped
// as printableName does (control characters, bytes that are not UTF-8, direction marks), and cut in
// its middle with "…" when longer than kShownNameLength characters, so that both ends stay visible.
inline constexpr int kShownNameLength = 160;
QString displayName(const char* path);
QString displayName(const QString& path);

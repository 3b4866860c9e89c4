#pragma once

#include "model/catalog.h"

#include <memory>
#include <string>

// One line a record, every field, so two catalogues compare with one EXPECT_EQ and a failure shows where.
inline std::string dumpFilm(const CFilm& f) {
    return "  film [" + std::string(f.title.chars) + "] " + std::to_string(f.startSeconds) + ".." +
           std::to_string(f.endSeconds) + (f.isStandardPlay ? " SP [" : " LP [") + f.genre.chars + "]\n";
}

inline std::string dumpCassette(const CCassette& c) {
    std::string out = "cassette " + std::to_string(c.number) + " [" + c.label.chars + "] " +
                      std::to_string(c.lengthMinutes) + "\n";
    for (auto* node = c.films.first; node != nullptr; node = node->nextNode)
        out += dumpFilm(*node->item);
    return out;
}

inline std::string dumpCatalog(const CCatalog& catalog) {
    std::string out;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        out += dumpCassette(*node->item);
    return out;
}

// A catalogue loaded from a file, and what its load found.
struct OpenedCatalog {
    std::unique_ptr<CCatalog> catalog;
    LoadResult result;
};

inline OpenedCatalog openCatalog(const std::string& path) {
    OpenedCatalog opened{std::make_unique<CCatalog>(), {}};
    opened.catalog->fileName.assign(path.c_str());
    opened.result = opened.catalog->load();
    return opened;
}

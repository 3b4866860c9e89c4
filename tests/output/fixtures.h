#pragma once

#include "model/catalog.h"
#include "model/filmrow.h"
#include "settings/settings.h"
#include "tests/support/tempdir.h"

#include <initializer_list>
#include <memory>
#include <vector>

// A settings record with the defaults, loaded from an empty folder and never written.
class DefaultSettings {
public:
    DefaultSettings() {
        startupDirectory.assign(dir.path().c_str());
        record = std::make_unique<CSettings>(CSettings::FirstRun::DoNotWrite);
    }
    CSettings& operator*() { return *record; }
    CSettings* operator->() { return record.get(); }

private:
    TempDir dir;
    std::unique_ptr<CSettings> record;
};

inline CFilm film(const char* title, int start, int end, const char* genre = "", bool standardPlay = true) {
    CFilm f;
    f.title.assign(title);
    f.startSeconds = start;
    f.endSeconds = end;
    f.genre.assign(genre);
    f.isStandardPlay = standardPlay ? 1 : 0;
    return f;
}

inline CCassette* addCassette(CCatalog& catalog, int number, const char* label,
                              std::initializer_list<CFilm> films) {
    CCassette cassette;
    cassette.number = number;
    cassette.label.assign(label);
    for (const CFilm& f : films)
        cassette.films.append(f);
    return catalog.cassettes.append(cassette);
}

// Every film in catalogue order, as the film list shows them after a click on "kazeta".
inline std::vector<CFilm*> filmsOf(const CCatalog& catalog) {
    std::vector<CFilm*> films;
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode)
        for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
            films.push_back(f->item);
    return films;
}

// The same with each film's cassette, as the film list's rows keep it.
inline std::vector<FilmRow> filmRowsOf(const CCatalog& catalog) {
    std::vector<FilmRow> rows;
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode)
        for (auto* f = c->item->films.first; f != nullptr; f = f->nextNode)
            rows.push_back({f->item, c->item});
    return rows;
}

inline std::vector<CCassette*> cassettesOf(const CCatalog& catalog) {
    std::vector<CCassette*> cassettes;
    for (auto* c = catalog.cassettes.first; c != nullptr; c = c->nextNode)
        cassettes.push_back(c->item);
    return cassettes;
}

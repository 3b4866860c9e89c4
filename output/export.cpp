#include "output/export.h"

#include "output/cassetteindex.h"
#include "model/lengthtext.h"

#include <algorithm>
#include <cstring>

void padToWidth(CText& text, uint8_t width) {
    if (width == 0) {
        text.assign("");
        return;
    }
    std::string field(text.data(), std::min<size_t>(std::strlen(text.data()), size_t(width) - 1));
    field.resize(width, ' ');
    text.assign(field.c_str());
}

std::string exportText(const std::vector<CFilm*>& rows, const CCatalog& catalog, const ExportFormat& format) {
    const CassetteIndex index(catalog);
    std::string out;
    for (const CFilm* film : rows) {
        if (film == nullptr)
            break;
        char start[16];
        char end[16];
        const CCassette* cassette = index.cassetteOf(film);
        CText fields[6] = {
            CText(film->title.data()),
            CText(film->genre.data()),
            CText(formatLength(filmMinutes(*film), false, " min.").c_str()),
            CText(cassette != nullptr ? cassette->label.data() : ""),
            CText(film->formatStart(start)),
            CText(film->formatEnd(end)),
        };
        for (int i = 0; i < 6; ++i) {
            if (format.useTabs) {
                if (i > 0)
                    out += '\t';
            } else {
                padToWidth(fields[i], format.columnWidths[i]);
            }
            out += fields[i].data();
        }
        out += "\r\n";
    }
    return out;
}

bool writeExport(FILE* file, const std::vector<CFilm*>& rows, const CCatalog& catalog,
                 const ExportFormat& format) {
    if (file == nullptr)
        return false;
    const std::string text = exportText(rows, catalog, format);
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
        return false;
    // A full disk often shows only when the buffer goes out.
    return std::fflush(file) == 0 && !std::ferror(file);
}

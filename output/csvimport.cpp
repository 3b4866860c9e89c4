#include "output/csvimport.h"

#include "model/cp1250.h"
#include "model/fileio.h"
#include "model/film.h"
#include "model/fold.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// One field of a record as it stands in the file: quoted fields keep their quotes, to be undone when
// the field is taken.
struct RawField {
    std::string_view raw;
    bool quoted = false;
};

enum class RecordEnd { Line, File, OpenQuote };

// Splits the bytes into records and fields (RFC 4180, with LF, CR LF or CR alone ending a record) and
// counts the file's lines as it goes.
class Scanner {
public:
    Scanner(std::string_view bytes, char separator)
        : p(bytes.data()), end(bytes.data() + bytes.size()), separator(separator) {}

    bool atEnd() const { return p == end; }
    size_t line() const { return lineNumber; }

    RecordEnd next(std::vector<RawField>& fields) {
        fields.clear();
        for (;;) {
            const char* start = p;
            RawField field;
            if (p != end && *p == '"') {
                field.quoted = true;
                if (!skipQuoted()) {
                    fields.push_back({std::string_view(start, size_t(end - start)), true});
                    return RecordEnd::OpenQuote;
                }
            }
            while (p != end && *p != separator && *p != '\n' && *p != '\r')
                ++p;
            field.raw = std::string_view(start, size_t(p - start));
            fields.push_back(field);
            if (p == end)
                return RecordEnd::File;
            if (*p == separator) {
                ++p;
                continue;
            }
            if (*p == '\r' && p + 1 != end && p[1] == '\n')
                ++p;
            ++p;
            ++lineNumber;
            return RecordEnd::Line;
        }
    }

private:
    // From an opening quote to just after its closing one; false when the file ends first.
    bool skipQuoted() {
        ++p;
        for (;;) {
            const char* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
            countLines(p, quote == nullptr ? end : quote);
            if (quote == nullptr) {
                p = end;
                return false;
            }
            p = quote + 1;
            if (p != end && *p == '"') {
                ++p;
                continue;
            }
            return true;
        }
    }

    void countLines(const char* from, const char* to) {
        for (const char* c = from; c != to; ++c) {
            if (*c == '\n' || (*c == '\r' && (c + 1 == end || c[1] != '\n')))
                ++lineNumber;
        }
    }

    const char* p;
    const char* end;
    char separator;
    size_t lineNumber = 1;
};

// A quoted field without its quotes, its doubled quotes single again; anything after the closing quote
// is kept as it stands.
void unquote(const RawField& field, std::string& out) {
    if (!field.quoted) {
        out.append(field.raw);
        return;
    }
    const std::string_view raw = field.raw;
    size_t i = 1;
    for (; i < raw.size(); ++i) {
        if (raw[i] == '"') {
            if (i + 1 < raw.size() && raw[i + 1] == '"') {
                out += '"';
                ++i;
                continue;
            }
            ++i;
            break;
        }
        out += raw[i];
    }
    out.append(raw.substr(std::min(i, raw.size())));
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole number in int32: an optional sign and digits.
bool readWholeNumber(std::string_view text, int32_t& value) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10)
        return false;
    int64_t v = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(v);
    return true;
}

int32_t wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// A position or length in a form the film dialog reads: 1:30:15, 1.30.15, 1:30, 2, 90m, 1:30m or 2h,
// with an optional leading minus as the export writes it. relative: the text holds an "m", which the
// film dialog takes as a length from the start.
bool readTime(std::string_view text, int32_t& seconds, bool& relative) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // H:MM:SS of the largest int32 is 12 characters; room for leading zeros and a spreadsheet's wrap.
    if (text.empty() || text.size() > 48)
        return false;
    size_t i = 0;
    int groups = 0;
    int64_t numbers[3] = {0, 0, 0};
    bool small = true; // every number of at most 9 digits, so none wraps
    bool minutesOnly = false;
    for (;;) {
        const size_t from = i;
        int64_t n = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            if (i - from < 9)
                n = n * 10 + (text[i] - '0');
        if (i == from)
            return false;
        small = small && i - from <= 9;
        numbers[groups++] = n;
        if (i == text.size())
            break;
        const char c = text[i];
        if ((c == 'm' || (c == 'h' && groups == 1)) && i + 1 == text.size() && groups <= 2) {
            minutesOnly = c == 'm' && groups == 1;
            break;
        }
        if ((c != ':' && c != '.') || groups == 3)
            return false;
        ++i;
    }
    int32_t value;
    if (small) {
        // What parseTime gives for these forms, without its strtoll calls (a seventh of an import's time).
        value = minutesOnly ? wrap(numbers[0] * 60) : wrap(numbers[0] * 3600 + numbers[1] * 60 + numbers[2]);
    } else {
        char buffer[64];
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = 0;
        value = parseTime(buffer);
    }
    seconds = negative ? wrap(-int64_t(value)) : value;
    relative = text.back() == 'm';
    return true;
}

// A header name as the columns are told apart: folded as the filter folds (case and diacritics),
// surrounding blanks gone.
std::string headerKey(std::string_view cp1250) {
    return foldedText(trimmed(cp1250));
}

constexpr int kNoColumn = -1;

// Which field holds each column; kNoColumn where the header has none.
struct Columns {
    std::array<int, kCsvColumnCount> index;
    size_t headerFields = 0;
    int recognised = 0;

    int of(CsvColumn column) const { return index[size_t(column)]; }
};

Columns findColumns(const std::vector<std::string>& header) {
    Columns columns;
    columns.index.fill(kNoColumn);
    columns.headerFields = header.size();
    std::array<std::string, kCsvColumnCount> czech, english;
    for (int c = 0; c < kCsvColumnCount; ++c) {
        std::string bytes;
        appendCp1250FromUtf8(bytes, csvColumnName(CsvColumn(c)));
        czech[size_t(c)] = headerKey(bytes);
        english[size_t(c)] = headerKey(csvEnglishColumnName(CsvColumn(c)));
    }
    for (size_t f = 0; f < header.size(); ++f) {
        const std::string key = headerKey(header[f]);
        for (size_t c = 0; c < size_t(kCsvColumnCount); ++c) {
            if (columns.index[c] == kNoColumn && (key == czech[c] || key == english[c])) {
                columns.index[c] = int(f);
                ++columns.recognised;
                break;
            }
        }
    }
    return columns;
}

// Takes fields of the file as code page 1250 text.
class FieldReader {
public:
    explicit FieldReader(CsvEncoding encoding) : encoding(encoding) {}

    void take(const RawField& field, std::string& out) {
        out.clear();
        const bool plain = !field.quoted;
        if (encoding == CsvEncoding::Cp1250) {
            unquote(field, out);
            return;
        }
        if (plain && isAscii(field.raw)) {
            out.append(field.raw);
            return;
        }
        scratch.clear();
        unquote(field, scratch);
        replaced += appendCp1250FromUtf8(out, scratch);
    }

    size_t replaced = 0;

private:
    static bool isAscii(std::string_view s) {
        for (const char c : s)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        return true;
    }

    CsvEncoding encoding;
    std::string scratch;
};

// Films are equal when their five fields are; the speed as SP or LP.
bool equalFilms(const CFilm& a, const CFilm& b) {
    return a.startSeconds == b.startSeconds && a.endSeconds == b.endSeconds &&
           (a.isStandardPlay != 0) == (b.isStandardPlay != 0) &&
           std::strcmp(a.title.data(), b.title.data()) == 0 &&
           std::strcmp(a.genre.data(), b.genre.data()) == 0;
}

struct FilmHash {
    size_t operator()(const CFilm* film) const {
        size_t h = std::hash<std::string_view>()(std::string_view(film->title.data()));
        auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(std::hash<std::string_view>()(std::string_view(film->genre.data())));
        mix(uint32_t(film->startSeconds) * 0x9E3779B1u ^ uint32_t(film->endSeconds));
        mix(film->isStandardPlay != 0);
        return h;
    }
};

struct FilmEqual {
    bool operator()(const CFilm* a, const CFilm* b) const { return equalFilms(*a, *b); }
};

using FilmSet = std::unordered_set<const CFilm*, FilmHash, FilmEqual>;

// Where the films of one number go: a new cassette, or the catalogue's.
struct Group {
    CCassette* target = nullptr;       // the new cassette, or the catalogue's cassette of that number
    CItemList<CFilm>* films = nullptr; // where the new films of this number are appended
    CCassette* existing = nullptr;     // the catalogue's cassette, whose films are there already
    size_t count = 0;                  // films on the tape: the catalogue's and the file's
    // A tape holds a few films, and those just read are in the cache: comparing with each beats a set
    // (a 1M-row import took 345 ms so, 413 ms with a set for every tape). A tape past kLinearLimit films
    // gets a set of its own, so a file of one number is no quadratic scan.
    static constexpr size_t kLinearLimit = 32;
    std::unique_ptr<FilmSet> many;

    // Whether the tape holds the film, which is the last of films; if not, the film is counted in.
    bool admit(const CFilm* film) {
        if (many == nullptr && count >= kLinearLimit) {
            many = std::make_unique<FilmSet>();
            each([this](const CFilm* f) { many->insert(f); });
        }
        if (many != nullptr) {
            if (!many->insert(film).second)
                return false;
            ++count;
            return true;
        }
        bool found = false;
        each([&](const CFilm* f) { found = found || equalFilms(*f, *film); });
        if (found)
            return false;
        ++count;
        return true;
    }

private:
    // The films counted in: the catalogue's, then the file's before the last one.
    template <typename Fn> void each(Fn&& fn) const {
        if (existing != nullptr)
            for (auto* f = existing->films.first; f != nullptr; f = f->nextNode)
                fn(f->item);
        for (auto* f = films->first; f != nullptr && f != films->last; f = f->nextNode)
            fn(f->item);
    }
};

class Importer {
public:
    Importer(const CCatalog& catalog, CsvImport& result) : result(result) {
        for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
            existing.emplace(node->item->number, node->item); // the first of a number stays
    }

    void run(std::string_view bytes);

private:
    void problem(size_t line, std::string text) {
        ++result.problemCount;
        if (result.problems.size() < CsvImport::kKeptProblems)
            result.problems.push_back({line, std::move(text)});
    }
    bool readHeader(std::string_view bytes);
    void row(const std::vector<RawField>& fields, size_t line);
    Group& groupOf(int32_t number, std::string_view label, int32_t lengthMinutes);

    CsvImport& result;
    Columns columns;
    std::unordered_map<int32_t, CCassette*> existing;
    std::unordered_map<int32_t, Group> groups;
    FieldReader* reader = nullptr;
    std::string text[kCsvColumnCount];
};

// The separator whose split of the first line names the most columns (the number among them), ';'
// before ',' before TAB on a tie.
bool Importer::readHeader(std::string_view bytes) {
    const char candidates[] = {';', ',', '\t'};
    int best = -1;
    std::vector<RawField> fields;
    for (int i = 0; i < 3; ++i) {
        Scanner scanner(bytes, candidates[i]);
        if (scanner.next(fields) == RecordEnd::OpenQuote)
            continue;
        FieldReader names(result.encoding);
        std::vector<std::string> header(fields.size());
        for (size_t f = 0; f < fields.size(); ++f)
            names.take(fields[f], header[f]);
        const Columns found = findColumns(header);
        if (found.of(CsvColumn::Number) == kNoColumn)
            continue;
        if (best < 0 || found.recognised > columns.recognised) {
            best = i;
            columns = found;
        }
    }
    if (best < 0)
        return false;
    result.separator = candidates[best];
    return true;
}

Group& Importer::groupOf(int32_t number, std::string_view label, int32_t lengthMinutes) {
    auto [it, added] = groups.try_emplace(number);
    Group& group = it->second;
    if (!added)
        return group;
    ++result.cassetteCount;
    if (auto found = existing.find(number); found != existing.end()) {
        auto addition = std::make_unique<CsvFilmsForCassette>();
        addition->cassette = found->second;
        group.target = found->second;
        group.films = &addition->films;
        group.existing = found->second;
        group.count = size_t(found->second->films.itemCount);
        result.additions.push_back(std::move(addition));
    } else {
        ++result.newCassetteCount;
        group.target = result.newCassettes.emplace(number, TextBytes(label), lengthMinutes);
        group.films = &group.target->films;
    }
    return group;
}

void Importer::row(const std::vector<RawField>& fields, size_t line) {
    // A line of blanks (a spreadsheet's empty row) is no row.
    bool blank = true;
    for (const RawField& f : fields) {
        if (f.quoted || !trimmed(f.raw).empty()) {
            blank = false;
            break;
        }
    }
    if (blank)
        return;
    if (fields.size() < columns.headerFields) {
        problem(line, "má " + std::to_string(fields.size()) + " z " + std::to_string(columns.headerFields) +
                          " polí záhlaví");
        return;
    }
    bool filmFields = false;
    for (int c = 0; c < kCsvColumnCount; ++c) {
        const int index = columns.index[size_t(c)];
        if (index == kNoColumn) {
            text[c].clear();
            continue;
        }
        const RawField& field = fields[size_t(index)];
        if (field.raw.size() > kCsvFieldLimit) {
            problem(line, std::string("pole ") + csvColumnName(CsvColumn(c)) + " je delší než 1 MB");
            return;
        }
        reader->take(field, text[c]);
        if (c >= int(CsvColumn::Start) && !text[c].empty())
            filmFields = true;
    }
    auto at = [this](CsvColumn c) -> const std::string& { return text[int(c)]; };

    int32_t number = 0;
    if (!readWholeNumber(at(CsvColumn::Number), number)) {
        problem(line, "číslo není celé číslo");
        return;
    }
    int32_t lengthMinutes = CCassette::kNewLengthMinutes;
    if (!trimmed(at(CsvColumn::TapeLength)).empty() &&
        !readWholeNumber(at(CsvColumn::TapeLength), lengthMinutes)) {
        problem(line, "délka kazety není celé číslo");
        return;
    }
    int32_t start = 0, end = 0, length = 0;
    bool relative = false, endRelative = false;
    const bool haveStart = !trimmed(at(CsvColumn::Start)).empty();
    const bool haveEnd = !trimmed(at(CsvColumn::End)).empty();
    const bool haveLength = !trimmed(at(CsvColumn::Length)).empty();
    if (haveStart && !readTime(at(CsvColumn::Start), start, relative)) {
        problem(line, "začátek není čas");
        return;
    }
    if (haveEnd && !readTime(at(CsvColumn::End), end, endRelative)) {
        problem(line, "konec není čas");
        return;
    }
    if (haveLength && !readTime(at(CsvColumn::Length), length, relative)) {
        problem(line, "délka není čas");
        return;
    }
    Group& group = groupOf(number, at(CsvColumn::Label), lengthMinutes);
    if (!filmFields)
        return;
    if (!haveEnd)
        end = wrap(int64_t(start) + length);
    else if (endRelative)
        end = wrap(int64_t(start) + end); // as the film dialog takes "95m"
    const std::string speed(trimmed(at(CsvColumn::Speed)));
    const uint8_t sp = (!speed.empty() && (speed[0] == 'L' || speed[0] == 'l')) ? 0 : 1;

    CFilm* film = group.films->emplace(TextBytes(at(CsvColumn::Title)), start, end, sp,
                                       TextBytes(at(CsvColumn::Genre)));
    if (!group.admit(film)) {
        group.films->removeAt(group.films->itemCount - 1);
        ++result.filmsAlreadyThere;
        return;
    }
    ++result.filmsAdded;
}

void Importer::run(std::string_view bytes) {
    if (bytes.empty()) {
        result.problem = "soubor je prázdný";
        return;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        // What a spreadsheet saves as "Unicode text".
        result.problem = "soubor je v kódování UTF-16; uložte jej jako CSV v UTF-8";
        return;
    }
    if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr) {
        result.problem = "není to text, ale binární soubor (obsahuje nulové bajty)";
        return;
    }
    const bool bom = bytes.substr(0, kBom.size()) == kBom;
    if (bom)
        bytes.remove_prefix(kBom.size());
    result.encoding = (bom || isUtf8(bytes)) ? CsvEncoding::Utf8 : CsvEncoding::Cp1250;
    if (!readHeader(bytes)) {
        result.problem = "první řádek není záhlaví se sloupcem „Číslo“ (nebo „Number“)";
        return;
    }
    result.readable = true;
    FieldReader fieldReader(result.encoding);
    reader = &fieldReader;
    Scanner scanner(bytes, result.separator);
    std::vector<RawField> fields;
    scanner.next(fields); // the header
    while (!scanner.atEnd()) {
        const size_t line = scanner.line();
        const RecordEnd end = scanner.next(fields);
        if (end == RecordEnd::OpenQuote) {
            problem(line, "uvozovky se do konce souboru neuzavřou");
            break;
        }
        row(fields, line);
    }
    result.replacedCharacters = fieldReader.replaced;
    reader = nullptr;
}

} // namespace

std::unique_ptr<CsvImport> readCsv(std::string_view bytes, const CCatalog& into) {
    auto result = std::make_unique<CsvImport>();
    Importer(into, *result).run(bytes);
    return result;
}

void applyCsvImport(CsvImport& import, CCatalog& catalog) {
    for (const auto& addition : import.additions)
        addition->cassette->films.splice(addition->films);
    catalog.cassettes.splice(import.newCassettes);
}

std::string csvImportSummary(const CsvImport& import, bool groupDigits, size_t maxProblems) {
    if (!import.readable)
        return "Soubor nelze načíst: " + import.problem + ".";
    std::string text =
        "Načte se " + czechCount(import.filmsAdded, "film", "filmy", "filmů", groupDigits) + " na " +
        czechCount(import.cassetteCount, "kazetu", "kazety", "kazet", groupDigits) + " (" +
        czechCount(import.newCassetteCount, "nová kazeta", "nové kazety", "nových kazet", groupDigits) + ")";
    if (import.filmsAlreadyThere != 0)
        text +=
            "; už v seznamu: " + czechCount(import.filmsAlreadyThere, "film", "filmy", "filmů", groupDigits);
    if (import.replacedCharacters != 0)
        text += "; „?“ nahradí " +
                czechCount(import.replacedCharacters, "znak", "znaky", "znaků", groupDigits) +
                " mimo Windows-1250";
    if (import.problemCount != 0) {
        const char* verb = " nelze načíst";
        text += "; " + czechCount(import.problemCount, "řádek", "řádky", "řádků", groupDigits) + verb + ":";
        const size_t shown = std::min({maxProblems, import.problems.size(), import.problemCount});
        for (size_t i = 0; i < shown; ++i) {
            text += i == 0 ? " " : "; ";
            text +=
                "řádek " + formatCount(import.problems[i].line, groupDigits) + ": " + import.problems[i].text;
        }
        if (shown < import.problemCount)
            text += " ...";
    }
    return text;
}

bool readCsvFile(const char* path, std::string& bytes, int& error) {
    bytes.clear();
    FILE* file = openRegularFile(path, error);
    if (file == nullptr)
        return false;
    bool failed = false;
    try {
        char buffer[256 * 1024];
        size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes.assign(buffer, n);
        // A file picked by mistake (a video, UTF-16 text) shows in its first block: the rest is not read,
        // so its size cannot cost memory, and the import names the reason from what was read.
        const bool noText =
            std::memchr(buffer, 0, n) != nullptr ||
            (n >= 2 && (std::memcmp(buffer, "\xFF\xFE", 2) == 0 || std::memcmp(buffer, "\xFE\xFF", 2) == 0));
        if (!noText && n == sizeof buffer) {
            struct stat st;
            if (fstat(fileno(file), &st) == 0 && st.st_size > 0)
                bytes.reserve(size_t(st.st_size));
            while ((n = std::fread(buffer, 1, sizeof buffer, file)) != 0)
                bytes.append(buffer, n);
        }
        failed = std::ferror(file) != 0;
        error = failed ? errno : 0;
    } catch (const std::bad_alloc&) {
        bytes = std::string();
        failed = true;
        error = ENOMEM;
    }
    std::fclose(file);
    return !failed;
}

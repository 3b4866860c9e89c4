#include "films/filmplaces.h"

#include "model/sortkeys.h"

#include <algorithm>
#include <memory>

namespace {

// The slot of the film this many rows ahead is asked for from memory before it is needed.
constexpr size_t kAhead = 16;

} // namespace

size_t FilmPlaces::slotOf(const CFilm* film) const {
    // Fibonacci hashing: the high bits of the address times 2^64 / phi.
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(film)) * 0x9E3779B97F4A7C15ull) >> shift);
}

void FilmPlaces::clear() {
    table.release();
    slotCount = 0;
    shift = 64;
    pendingRows = {};
    pendingPlaces = {};
    pending = false;
}

// Made at once, it held up the first Czech title sort: at 1M films on a busy machine, making the table
// and reading it back once took 15-33 ms.
void FilmPlaces::assign(std::vector<FilmRow> rows, std::vector<uint32_t> places) {
    clear();
    pendingRows = std::move(rows);
    pendingPlaces = std::move(places);
    pending = true;
}

void FilmPlaces::put(const std::vector<FilmRow>& rows, const std::vector<uint32_t>& places) {
    int bits = 4;
    while ((size_t(1) << bits) < 2 * rows.size())
        ++bits;
    slotCount = size_t(1) << bits;
    table.grow(slotCount * sizeof(Slot), 0);
    shift = 64 - bits;
    Slot* slot = slots();
    const size_t mask = slotCount - 1;
    const size_t count = std::min(rows.size(), places.size());
    // Each thread takes the films whose slots start in its stretch of the table, in row order, so a film
    // in two rows keeps the later row's place as on one thread; a film whose probe would leave the
    // stretch waits, to be put in afterwards. The rows are dealt to the stretches first: each thread
    // reading every row took as long as one thread doing everything. At 1M films the first Czech title
    // sort took 2.8-3.0x the byte sort with this on one thread and 2.4-2.7x on eight.
    const unsigned threads = sortThreadsFor(count, parallelSortMinRows());
    const auto stretchOf = [&](size_t at) { return size_t((uint64_t(at) * threads) >> bits); };
    const auto stretchBegin = [&](size_t stretch) { return (stretch * slotCount + threads - 1) / threads; };
    std::vector<uint32_t> counts(size_t(threads) * threads, 0);
    std::unique_ptr<uint32_t[]> dealt(new uint32_t[count]);
    std::vector<std::vector<size_t>> waiting(threads);
    sortkeys_detail::ThreadTeam team(threads);
    team.run([&](unsigned t) {
        uint32_t* counted = counts.data() + size_t(t) * threads;
        for (size_t i = sortkeys_detail::partBegin(count, t, threads);
             i < sortkeys_detail::partBegin(count, t + 1, threads); ++i)
            if (rows[i].film != nullptr)
                ++counted[stretchOf(slotOf(rows[i].film))];
    });
    // Each row stretch's rows of a table stretch after the earlier row stretches' ones.
    std::vector<uint32_t> dealtBegin(threads + 1, 0);
    uint32_t next = 0;
    for (unsigned stretch = 0; stretch < threads; ++stretch) {
        dealtBegin[stretch] = next;
        for (unsigned t = 0; t < threads; ++t) {
            const uint32_t size = counts[size_t(t) * threads + stretch];
            counts[size_t(t) * threads + stretch] = next;
            next += size;
        }
    }
    dealtBegin[threads] = next;
    team.run([&](unsigned t) {
        uint32_t* place = counts.data() + size_t(t) * threads;
        for (size_t i = sortkeys_detail::partBegin(count, t, threads);
             i < sortkeys_detail::partBegin(count, t + 1, threads); ++i)
            if (rows[i].film != nullptr)
                dealt[place[stretchOf(slotOf(rows[i].film))]++] = uint32_t(i);
    });
    team.run([&](unsigned t) {
        const size_t end = stretchBegin(t + 1);
        const uint32_t* mine = dealt.get() + dealtBegin[t];
        const size_t mineCount = dealtBegin[t + 1] - dealtBegin[t];
        for (size_t m = 0; m < mineCount; ++m) {
            if (m + kAhead < mineCount)
                __builtin_prefetch(&slot[slotOf(rows[mine[m + kAhead]].film)], 1);
            const size_t i = mine[m];
            size_t at = slotOf(rows[i].film);
            while (at < end && slot[at].first != nullptr && slot[at].first != rows[i].film)
                ++at;
            if (at == end) {
                waiting[t].push_back(i);
                continue;
            }
            slot[at] = {rows[i].film, places[i]};
        }
    });
    for (const std::vector<size_t>& rowsLeft : waiting)
        for (const size_t i : rowsLeft) {
            size_t at = slotOf(rows[i].film);
            while (slot[at].first != nullptr && slot[at].first != rows[i].film)
                at = (at + 1) & mask;
            slot[at] = {rows[i].film, places[i]};
        }
}

bool FilmPlaces::placesOf(const std::vector<FilmRow>& rows, std::vector<uint32_t>& places) {
    if (pending) {
        const std::vector<FilmRow> given = std::move(pendingRows);
        const std::vector<uint32_t> givenPlaces = std::move(pendingPlaces);
        clear();
        put(given, givenPlaces);
    }
    if (slotCount == 0) {
        if (!rows.empty())
            return false;
        places.clear();
        return true;
    }
    const Slot* slot = slots();
    const size_t mask = slotCount - 1;
    std::vector<uint32_t> found(rows.size());
    // The rows in stretches on threads: at 1M films on eight, 16 ms become 4-5 ms.
    const unsigned threads = sortThreadsFor(rows.size(), parallelSortMinRows());
    std::vector<char> missing(threads, 0);
    sortkeys_detail::ThreadTeam team(threads);
    team.run([&](unsigned t) {
        const size_t end = sortkeys_detail::partBegin(rows.size(), t + 1, threads);
        for (size_t i = sortkeys_detail::partBegin(rows.size(), t, threads); i < end; ++i) {
            if (i + kAhead < end && rows[i + kAhead].film != nullptr)
                __builtin_prefetch(&slot[slotOf(rows[i + kAhead].film)]);
            if (rows[i].film == nullptr) {
                missing[t] = 1;
                return;
            }
            size_t at = slotOf(rows[i].film);
            while (slot[at].first != rows[i].film) {
                if (slot[at].first == nullptr) {
                    missing[t] = 1;
                    return;
                }
                at = (at + 1) & mask;
            }
            found[i] = slot[at].second;
        }
    });
    if (std::find(missing.begin(), missing.end(), 1) != missing.end())
        return false;
    places = std::move(found);
    return true;
}

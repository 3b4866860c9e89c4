/*
 * Edits the catalogue by moving list nodes, so cassettes keep their addresses, and tells the
 * listeners around each change. A removal carries nodes with their old indices into a CassetteSet,
 * which an insertion can put back. A swap exchanges two cassettes' content in place. The nesting
 * count shared by all batches lets only the outermost one announce the start and end of an edit.
 */
#include "model/catalogeditor.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>

CassetteSet::CassetteSet(CItemList<CCassette>& cassettes, int index) {
    // Past the end of any catalogue: insertAll appends them.
    int next = index < 0 ? INT32_MAX / 2 : index;
    // The nodes get consecutive indices whatever places they had: three cassettes with index 5 get
    // 5, 6 and 7. Starting at half of INT32_MAX leaves next++ about a billion steps before it
    // would overflow.
    for (auto& placed : cassettes.detachIf([](const CCassette*) { return true; }))
        nodes.emplace_back(next++, std::move(placed.second));
}

std::vector<CCassette*> CassetteSet::cassettes() const {
    std::vector<CCassette*> result;
    result.reserve(nodes.size());
    for (const auto& placed : nodes)
        result.push_back(placed.second->item);
    return result;
}

void CatalogEditor::addListener(CatalogListener* listener) {
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void CatalogEditor::removeListener(CatalogListener* listener) {
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void CatalogEditor::aboutToChange(CCassette& cassette) {
    // A callback must not add or remove listeners, since that would change the vector under this
    // loop.
    for (CatalogListener* listener : listeners)
        listener->cassetteAboutToChange(cassette);
}

void CatalogEditor::changed(CCassette& cassette) {
    for (CatalogListener* listener : listeners)
        listener->cassetteChanged(cassette);
}

CatalogEditor::Batch::Batch(CatalogEditor& editor) : editor(editor) {
    // Only the step from 0 to 1 is announced. A removeCassettes inside a caller's Batch goes from
    // 1 to 2 and back, so the listeners hear one edit.
    if (editor.batchDepth++ == 0)
        for (CatalogListener* listener : editor.listeners)
            listener->editStarting();
}

CatalogEditor::Batch::~Batch() {
    if (--editor.batchDepth == 0)
        for (CatalogListener* listener : editor.listeners)
            listener->editFinished();
}

void CatalogEditor::insertCassettes(CassetteSet& set) {
    if (set.empty())
        return;
    const Batch batch(*this);
    // Noted first, because insertAll empties the set.
    const std::vector<CCassette*> inserted = set.cassettes();
    catalog_.cassettes.insertAll(set.nodes);
    for (CCassette* cassette : inserted)
        changed(*cassette);
}

CassetteSet CatalogEditor::removeCassettes(const std::vector<CCassette*>& cassettes) {
    CassetteSet set;
    const std::unordered_set<const CCassette*> asked(cassettes.begin(), cassettes.end());
    // Only those in the catalogue; one pass over it.
    std::unordered_set<const CCassette*> doomed;
    doomed.reserve(asked.size());
    // asked holds no duplicates, so equal sizes mean that all were found. Its pointers are only
    // compared here, never followed.
    for (auto* node = catalog_.cassettes.first; node != nullptr && doomed.size() < asked.size();
         node = node->nextNode)
        if (asked.count(node->item) != 0)
            doomed.insert(node->item);
    if (doomed.empty())
        return set;
    const Batch batch(*this);
    // Announced in the order given, each while it is in the catalogue; then all leave in one pass.
    std::unordered_set<const CCassette*> announced;
    announced.reserve(doomed.size());
    // A cassette given twice is announced once: A, B, A reports A, then B.
    for (CCassette* cassette : cassettes)
        if (doomed.count(cassette) != 0 && announced.insert(cassette).second)
            aboutToChange(*cassette);
    set.nodes = catalog_.cassettes.detachIf([&doomed](const CCassette* c) { return doomed.count(c) != 0; });
    return set;
}

void CatalogEditor::swapContent(CCassette& cassette, CCassette& content) {
    const Batch batch(*this);
    aboutToChange(cassette);
    swapCassetteContent(cassette, content);
    changed(cassette);
}

namespace {

// A text owns its buffer with its sizes; all of it changes places. Field by field through copies: no
// reference binds to a field of the packed text.
void swapTexts(CText& a, CText& b) {
    const int32_t size = a.size;
    char* const chars = a.chars;
    const int32_t keepBuffer = a.keepBuffer;
    const int32_t minCapacity = a.minCapacity;
    const int32_t capacity = a.capacity;
    a.size = b.size;
    a.chars = b.chars;
    a.keepBuffer = b.keepBuffer;
    a.minCapacity = b.minCapacity;
    a.capacity = b.capacity;
    b.size = size;
    b.chars = chars;
    b.keepBuffer = keepBuffer;
    b.minCapacity = minCapacity;
    b.capacity = capacity;
}

} // namespace

void swapCassetteContent(CCassette& a, CCassette& b) {
    std::swap(a.number, b.number);
    std::swap(a.lengthMinutes, b.lengthMinutes);
    swapTexts(a.label, b.label);
    // held takes a's films, a takes b's, b takes held's. Each list is empty when it receives, so
    // the films of the two cassettes never mix.
    CItemList<CFilm> held;
    held.splice(a.films);
    a.films.splice(b.films);
    b.films.splice(held);
}

#pragma once

#include "model/cassette.h"
#include "model/catalog.h"
#include "model/itemlist.h"

#include <vector>

// Hears every change of the catalogue's content, in the order the change happens: aboutToChange while
// the cassette and its old films still exist (its films are about to be replaced, or it is about to
// leave the catalogue), changed once it is in the catalogue with its new content. One edit may report
// many cassettes; editStarting and editFinished frame it, so a listener can gather its work.
class CatalogListener {
public:
    virtual void editStarting() {}
    virtual void cassetteAboutToChange(CCassette& cassette) = 0;
    virtual void cassetteChanged(CCassette& cassette) = 0;
    virtual void editFinished() {}

protected:
    ~CatalogListener() = default;
};

// Cassettes outside the catalogue, each with the index it had or is to have there (ascending). The set
// owns them; they keep their addresses, so a cassette taken out and put back is the same object.
class CassetteSet {
public:
    CassetteSet() = default;
    // Takes every cassette of the list, without copying, to go in from index onward in list order (a
    // negative index: at the end of the catalogue).
    CassetteSet(CItemList<CCassette>& cassettes, int index);

    bool empty() const { return nodes.empty(); }
    int size() const { return int(nodes.size()); }
    // The cassettes in index order.
    std::vector<CCassette*> cassettes() const;

private:
    friend class CatalogEditor;
    std::vector<CItemList<CCassette>::PlacedNode> nodes;
};

// The one way the catalogue's content changes. Every operation tells the listeners about each cassette
// concerned, in the order above; nothing is copied.
class CatalogEditor {
public:
    explicit CatalogEditor(CCatalog& catalog) : catalog_(catalog) {}
    CatalogEditor(const CatalogEditor&) = delete;
    CatalogEditor& operator=(const CatalogEditor&) = delete;

    CCatalog& catalog() const { return catalog_; }

    // Listeners hear in the order they were added.
    void addListener(CatalogListener* listener);
    void removeListener(CatalogListener* listener);

    // Puts the set's cassettes in at their indices; each is reported as changed. The set is empty
    // afterwards.
    void insertCassettes(CassetteSet& set);
    // Takes the cassettes out of the catalogue, each announced in the order given while it is still
    // there; the set holds them with the indices they had. Cassettes not in the catalogue are passed
    // over.
    CassetteSet removeCassettes(const std::vector<CCassette*>& cassettes);
    // Exchanges the cassette's content (number, label, length and films) with that of content, which
    // is not in the catalogue: the films change hands, they are not copied, so doing it twice restores
    // both.
    void swapContent(CCassette& cassette, CCassette& content);

    // Several operations as one edit: editStarting before the first, editFinished after the last.
    class Batch {
    public:
        explicit Batch(CatalogEditor& editor);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CatalogEditor& editor;
    };

private:
    void aboutToChange(CCassette& cassette);
    void changed(CCassette& cassette);

    CCatalog& catalog_;
    std::vector<CatalogListener*> listeners;
    int batchDepth = 0;
};

// Number, label, length and films of a and b change places; the films keep their addresses.
void swapCassetteContent(CCassette& a, CCassette& b);

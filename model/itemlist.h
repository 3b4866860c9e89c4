#pragma once

#include "model/alloc/smallblocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// An owning doubly linked list with a cursor. Every item is a heap copy made by append; a pointer to an
// item stays valid until that item is removed. The cursor makes a loop over getAt(0), getAt(1), ... cost
// one step an item, so getAt moves it and is not a read-only operation.
template <typename T> class CItemList {
public:
    struct ItemNode {
        T* item = nullptr;
        ItemNode* prevNode = nullptr;
        ItemNode* nextNode = nullptr;
    };

    CItemList() = default;
    CItemList(const CItemList&) = delete; // records copy their lists item by item
    CItemList& operator=(const CItemList&) = delete;
    ~CItemList() { clear(); }

    T* append(const T& source) { return link(new Holder(source)); }

    // Like append, but builds the item in place from the arguments: no temporary to copy.
    template <typename... Args> T* emplace(Args&&... args) {
        return link(new Holder(std::forward<Args>(args)...));
    }

    // Like emplace, in a block the caller cut already: a small block of nodeSize() bytes (see
    // allocateSmallTogether), which the list owns from then on.
    template <typename... Args> T* emplaceAt(void* block, Args&&... args) {
        static_assert(alignof(Holder) <= smallblocks::kGranule, "blocks cut together are aligned that far");
        return link(::new (block) Holder(std::forward<Args>(args)...));
    }
    // The size of the block that holds one item.
    static constexpr size_t nodeSize();

    // Moves every item of other to the end of this list, as if appended one by one (the cursor ends on the
    // last item), without copying them: pointers to them stay valid. other is left empty.
    void splice(CItemList& other) {
        if (&other == this || other.first == nullptr)
            return;
        other.first->prevNode = last;
        if (last != nullptr)
            last->nextNode = other.first;
        else
            first = other.first;
        last = other.last;
        itemCount += other.itemCount;
        cursorIndex = itemCount - 1;
        cursorNode = last;
        other.itemCount = 0;
        other.cursorIndex = -1;
        other.cursorNode = other.first = other.last = nullptr;
    }

    T* getAt(int index) {
        if (index < 0 || index >= itemCount)
            return cursorNode != nullptr ? cursorNode->item : nullptr;
        moveCursorTo(index);
        return cursorNode->item;
    }

    void removeAt(int index) {
        if (index < 0 || index >= itemCount)
            return;
        moveCursorTo(index);
        unlink(cursorNode);
        if (itemCount == 0) {
            cursorIndex = -1;
            cursorNode = nullptr;
        } else {
            cursorIndex = 0;
            cursorNode = first;
        }
    }

    // Removes, in one pass, every item for which doomed(item) is true; returns how many went. The cursor
    // goes back to the first item, as after removeAt.
    template <typename Pred> int removeIf(Pred doomed) {
        int removed = 0;
        ItemNode* node = first;
        while (node != nullptr) {
            ItemNode* next = node->nextNode;
            if (doomed(node->item)) {
                unlink(node);
                ++removed;
            }
            node = next;
        }
        cursorIndex = itemCount == 0 ? -1 : 0;
        cursorNode = first;
        return removed;
    }

    // A node taken out of its list with its item: the item keeps its address, and the node destroys it
    // unless it is put back with insertAll.
    struct NodeDeleter {
        void operator()(ItemNode* node) const;
    };
    using DetachedNode = std::unique_ptr<ItemNode, NodeDeleter>;
    // A detached node and the index it had, or is to have, in its list.
    using PlacedNode = std::pair<int, DetachedNode>;

    // Takes out, in one pass, every item for which doomed(item) is true, without destroying it: each node
    // with the index it had, ascending. The cursor goes back to the first item, as after removeAt.
    template <typename Pred> std::vector<PlacedNode> detachIf(Pred doomed) {
        std::vector<PlacedNode> taken;
        int index = 0;
        ItemNode* node = first;
        while (node != nullptr) {
            ItemNode* next = node->nextNode;
            if (doomed(node->item)) {
                unchain(node);
                taken.emplace_back(index, DetachedNode(node));
            }
            ++index;
            node = next;
        }
        cursorIndex = itemCount == 0 ? -1 : 0;
        cursorNode = first;
        return taken;
    }

    // Puts detached nodes in at their indices, in one pass: ascending, each index counted with the nodes
    // before it already in, so detachIf's nodes go back exactly where they were. An index past the end
    // appends. The nodes are the list's afterwards; the cursor goes to the first item.
    void insertAll(std::vector<PlacedNode>& nodes) {
        ItemNode* next = first; // the node the next insertion goes before; null at the end
        int index = 0;
        for (PlacedNode& placed : nodes) {
            while (next != nullptr && index < placed.first) {
                next = next->nextNode;
                ++index;
            }
            ItemNode* node = placed.second.release();
            node->nextNode = next;
            node->prevNode = next != nullptr ? next->prevNode : last;
            if (node->prevNode != nullptr)
                node->prevNode->nextNode = node;
            else
                first = node;
            if (next != nullptr)
                next->prevNode = node;
            else
                last = node;
            ++itemCount;
            ++index;
        }
        nodes.clear();
        cursorIndex = itemCount == 0 ? -1 : 0;
        cursorNode = first;
    }

    // The index of that very object, or -1; compares pointers, never contents.
    int indexOf(const T* item) const {
        int index = 0;
        for (const ItemNode* node = first; node != nullptr; node = node->nextNode, ++index)
            if (node->item == item)
                return index;
        return -1;
    }

    T* stepForward() {
        if (cursorNode == nullptr)
            return nullptr;
        if (cursorNode->nextNode != nullptr) {
            ++cursorIndex;
            cursorNode = cursorNode->nextNode;
        }
        return cursorNode->item;
    }

    T* stepBack() {
        if (cursorNode == nullptr)
            return nullptr;
        if (cursorNode->prevNode != nullptr) {
            --cursorIndex;
            cursorNode = cursorNode->prevNode;
        }
        return cursorNode->item;
    }

    void clear() {
        ItemNode* node = first;
        while (node != nullptr) {
            ItemNode* next = node->nextNode;
            delete static_cast<Holder*>(node);
            node = next;
        }
        itemCount = 0;
        cursorIndex = -1;
        cursorNode = first = last = nullptr;
    }

    int32_t itemCount = 0;
    int32_t cursorIndex = -1;
    ItemNode* cursorNode = nullptr;
    ItemNode* first = nullptr;
    ItemNode* last = nullptr;

private:
    // A node and its item in one allocation; the item stays where it is until it is removed.
    struct Holder : ItemNode {
        template <typename... Args> explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {
            this->item = &value;
        }
        T value;

        static void* operator new(size_t size) { return allocateSmall(size); }
        static void operator delete(void* block, size_t size) { releaseSmall(block, size); }
    };

    // Takes node out of the chain and destroys it; the caller puts the cursor right.
    void unlink(ItemNode* node) {
        unchain(node);
        delete static_cast<Holder*>(node);
    }

    // Takes node out of the chain; it stays whole. The caller puts the cursor right.
    void unchain(ItemNode* node) {
        if (node->prevNode != nullptr)
            node->prevNode->nextNode = node->nextNode;
        else
            first = node->nextNode;
        if (node->nextNode != nullptr)
            node->nextNode->prevNode = node->prevNode;
        else
            last = node->prevNode;
        node->prevNode = node->nextNode = nullptr;
        --itemCount;
    }

    T* link(Holder* holder) {
        ItemNode* node = holder;
        node->prevNode = last;
        if (last != nullptr)
            last->nextNode = node;
        last = node;
        if (first == nullptr)
            first = node;
        ++itemCount;
        cursorIndex = itemCount - 1;
        cursorNode = node;
        return node->item;
    }

    void moveCursorTo(int index) {
        while (cursorIndex != index) {
            if (cursorIndex < index) {
                ++cursorIndex;
                cursorNode = cursorNode->nextNode;
            } else {
                --cursorIndex;
                cursorNode = cursorNode->prevNode;
            }
        }
    }
};

template <typename T> constexpr size_t CItemList<T>::nodeSize() {
    return sizeof(Holder);
}

template <typename T> void CItemList<T>::NodeDeleter::operator()(ItemNode* node) const {
    delete static_cast<Holder*>(node);
}

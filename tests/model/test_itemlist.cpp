/*
 * Exercises a doubly linked list that owns heap copies of its items and keeps a cursor, a node
 * with its index, that lookups and steps move. Items enter by appending, splicing or putting back
 * detached nodes, and leave by removal, clearing or detaching. After such changes the tests
 * compare the chain read from both ends, the count and the cursor, and often the items' addresses.
 * A shared counter of live objects shows when items are destroyed; tests that read it need it to
 * match the objects alive when they begin.
 */
#include "model/itemlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Counts live objects so tests can see that the list destroys what it owns.
struct Tracked {
    // Shared by all tests in the file. Setting it to 0 is right only while no Tracked exists, so
    // the tests do it before they make a list.
    static int alive;
    explicit Tracked(int v) : value(v) { ++alive; }
    // Copies must count too, since their destructors count down. Declaring this also leaves the
    // type without a move constructor, so a temporary given to append is copied and counted.
    Tracked(const Tracked& o) : value(o.value) { ++alive; }
    ~Tracked() { --alive; }
    int value;
};
int Tracked::alive = 0;

// Follows the nodes and not getAt, which would move the cursor under test.
std::vector<int> forwardValues(const CItemList<Tracked>& list) {
    std::vector<int> out;
    for (auto* node = list.first; node != nullptr; node = node->nextNode)
        out.push_back(node->item->value);
    return out;
}

// Walks from the end but inserts at the front, so the result reads in forward order and equals
// forwardValues when the links agree both ways.
std::vector<int> backwardValues(const CItemList<Tracked>& list) {
    std::vector<int> out;
    for (auto* node = list.last; node != nullptr; node = node->prevNode)
        out.insert(out.begin(), node->item->value);
    return out;
}

// The values are ten times the index, so a test can get an item's original place back as value /
// 10.
void fill(CItemList<Tracked>& list, int n) {
    for (int i = 0; i < n; ++i)
        list.append(Tracked(10 * i));
}

TEST(ItemList, AppendStoresAHeapCopyAndPutsTheCursorOnIt) {
    CItemList<Tracked> list;
    Tracked source(7);
    Tracked* stored = list.append(source);
    EXPECT_NE(stored, &source);
    EXPECT_EQ(stored->value, 7);
    // Changing the stored item must leave the source alone, which shows that the two share
    // nothing.
    stored->value = 8;
    EXPECT_EQ(source.value, 7);
    list.append(Tracked(9));
    EXPECT_EQ(list.itemCount, 2);
    EXPECT_EQ(list.cursorIndex, 1);
    EXPECT_EQ(list.cursorNode, list.last);
    EXPECT_EQ(list.first->item, stored);
}

TEST(ItemList, GetAtWalksTheCursor) {
    CItemList<Tracked> list;
    fill(list, 5);
    // After fill the cursor is on index 4, so these lookups make it jump back and forth by
    // differing distances: to 0, up to 3, back to 1, up to 4, back to 2.
    for (int i : {0, 3, 1, 4, 2}) {
        EXPECT_EQ(list.getAt(i)->value, 10 * i);
        EXPECT_EQ(list.cursorIndex, i);
        EXPECT_EQ(list.cursorNode->item->value, 10 * i);
    }
}

TEST(ItemList, RemoveAtLastPutsCursorOnFirstAndOutOfRangeGetReturnsIt) {
    Tracked::alive = 0;
    {
        // The list lives in an inner block so that its destructor has run before the final count.
        CItemList<Tracked> list;
        fill(list, 3);
        Tracked* firstItem = list.getAt(0);
        // The cursor goes to the first item here, not to the new last one, which would be index 1.
        list.removeAt(2);
        EXPECT_EQ(Tracked::alive, 2);
        EXPECT_EQ(list.itemCount, 2);
        EXPECT_EQ(list.cursorIndex, 0);
        // An index out of range returns the item under the cursor and leaves the cursor there.
        // Callers cannot take a non-null result as proof that the index was valid.
        EXPECT_EQ(list.getAt(-1), firstItem);
        EXPECT_EQ(list.cursorIndex, 0);
        EXPECT_EQ(list.getAt(3), firstItem);
        EXPECT_EQ(list.cursorIndex, 0);
        EXPECT_EQ(forwardValues(list), (std::vector<int>{0, 10}));
        EXPECT_EQ(backwardValues(list), (std::vector<int>{0, 10}));
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(ItemList, RemoveKeepsLinksAndOtherPointers) {
    Tracked::alive = 0;
    CItemList<Tracked> list;
    fill(list, 4);
    Tracked* third = list.getAt(2);
    list.removeAt(1);
    EXPECT_EQ(list.cursorIndex, 0);
    EXPECT_EQ(third->value, 20) << "pointers to other items stay valid";
    // The item moved from index 2 to 1 but kept its address: removal renumbers the items and does
    // not move them.
    EXPECT_EQ(list.getAt(1), third);
    list.removeAt(0);
    // With the head gone the next node takes its place, and its back link must be cleared or it
    // would point at a freed node.
    EXPECT_EQ(list.first->item, third);
    EXPECT_EQ(list.first->prevNode, nullptr);
    EXPECT_EQ(forwardValues(list), (std::vector<int>{20, 30}));
    EXPECT_EQ(backwardValues(list), (std::vector<int>{20, 30}));
    // Both are out of range for two items, -1 before the start and 2 just past the end, and must
    // change nothing.
    list.removeAt(-1);
    list.removeAt(2);
    EXPECT_EQ(list.itemCount, 2);
    list.removeAt(1);
    list.removeAt(0);
    EXPECT_EQ(list.itemCount, 0);
    EXPECT_EQ(list.cursorIndex, -1);
    EXPECT_EQ(list.cursorNode, nullptr);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    // The list is still alive here, so it was the removals that destroyed the items, not its
    // destructor.
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(ItemList, StepsStopAtTheEnds) {
    CItemList<Tracked> list;
    // With no items there is no cursor item to fall back on, so lookups and steps give null.
    EXPECT_EQ(list.getAt(0), nullptr);
    EXPECT_EQ(list.stepForward(), nullptr);
    EXPECT_EQ(list.stepBack(), nullptr);

    fill(list, 3);
    Tracked* lastItem = list.getAt(2);
    // A step past an end returns the item at that end again, not null, so a loop that waits for
    // null would not stop on a list with items.
    EXPECT_EQ(list.stepForward(), lastItem);
    EXPECT_EQ(list.cursorIndex, 2);
    EXPECT_EQ(list.stepBack()->value, 10);
    EXPECT_EQ(list.stepBack()->value, 0);
    EXPECT_EQ(list.stepBack()->value, 0);
    EXPECT_EQ(list.cursorIndex, 0);
    EXPECT_EQ(list.stepForward()->value, 10);
    EXPECT_EQ(list.cursorIndex, 1);
}

TEST(ItemList, ClearDestroysEverythingAndTheListIsReusable) {
    Tracked::alive = 0;
    CItemList<Tracked> list;
    fill(list, 4);
    list.clear();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(list.itemCount, 0);
    EXPECT_EQ(list.cursorIndex, -1);
    EXPECT_EQ(list.cursorNode, nullptr);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    // Appending again works only if clear has reset the end pointers; a stale last would link the
    // new node to a freed one.
    list.append(Tracked(5));
    EXPECT_EQ(list.itemCount, 1);
    EXPECT_EQ(list.getAt(0)->value, 5);
    EXPECT_EQ(list.first, list.last);
}

TEST(ItemList, IndexOfComparesIdentityNotContent) {
    CItemList<Tracked> list;
    fill(list, 3);
    Tracked* middle = list.getAt(1);
    // Has the same value as the middle item but another address, so a search by content would
    // wrongly find it at index 1.
    Tracked equal(*middle);
    EXPECT_EQ(list.indexOf(middle), 1);
    EXPECT_EQ(list.indexOf(&equal), -1);
    EXPECT_EQ(list.indexOf(nullptr), -1);
}

// The loader reads into a list of its own and moves it over whole.
TEST(ItemList, SpliceMovesTheItemsThemselvesToTheEnd) {
    Tracked::alive = 0;
    {
        CItemList<Tracked> list;
        CItemList<Tracked> other;
        fill(list, 2);
        fill(other, 3);
        // Also takes the cursor of other off its end. The item has index 1 there and is looked for
        // at 2 + 1 = 3 after the splice.
        Tracked* moved = other.getAt(1);
        list.splice(other);
        EXPECT_EQ(forwardValues(list), (std::vector<int>{0, 10, 0, 10, 20}));
        EXPECT_EQ(backwardValues(list), forwardValues(list)) << "the links run both ways";
        EXPECT_EQ(list.itemCount, 5);
        EXPECT_EQ(list.cursorIndex, 4);
        EXPECT_EQ(list.cursorNode, list.last);
        EXPECT_EQ(list.getAt(3), moved) << "the very objects, not copies";
        EXPECT_EQ(Tracked::alive, 5);
        EXPECT_EQ(other.itemCount, 0);
        EXPECT_EQ(other.cursorIndex, -1);
        EXPECT_EQ(other.first, nullptr);
        EXPECT_EQ(other.last, nullptr);
        EXPECT_EQ(other.cursorNode, nullptr);

        list.splice(other); // an empty list adds nothing
        EXPECT_EQ(list.itemCount, 5);
        CItemList<Tracked> empty;
        empty.splice(list); // into an empty list
        EXPECT_EQ(forwardValues(empty), (std::vector<int>{0, 10, 0, 10, 20}));
        // The head of the moved chain must have no back link in its new list either.
        EXPECT_EQ(empty.first->prevNode, nullptr);
        EXPECT_EQ(list.itemCount, 0);
        other.append(Tracked(9));
        EXPECT_EQ(forwardValues(other), std::vector<int>{9}) << "the emptied list is usable again";
    }
    EXPECT_EQ(Tracked::alive, 0) << "each item destroyed once, by the list that ended up with it";
}

} // namespace

TEST(ItemList, RemoveIfDropsTheChosenItemsInOnePassAndKeepsTheRest) {
    struct Case {
        const char* name;
        std::vector<int> doomed; // values 0, 10, ..., 40
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"none", {}, {0, 10, 20, 30, 40}},
        {"first", {0}, {10, 20, 30, 40}},
        {"last", {40}, {0, 10, 20, 30}},
        {"scattered", {10, 30}, {0, 20, 40}},
        {"neighbours at both ends", {0, 10, 30, 40}, {20}},
        {"all", {0, 10, 20, 30, 40}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracked::alive = 0;
        {
            CItemList<Tracked> list;
            fill(list, 5);
            // Holds the addresses of the items to be kept, taken before the removal, so that
            // copies with equal values would not pass for them.
            std::vector<Tracked*> survivors;
            for (auto* node = list.first; node != nullptr; node = node->nextNode)
                if (std::find(c.doomed.begin(), c.doomed.end(), node->item->value) == c.doomed.end())
                    survivors.push_back(node->item);
            list.getAt(3); // the cursor somewhere in the middle
            // The cursor is on the item 30, which several cases remove, so it must not be left on
            // a freed node. The result is the number of items removed.
            const int removed = list.removeIf([&](const Tracked* t) {
                return std::find(c.doomed.begin(), c.doomed.end(), t->value) != c.doomed.end();
            });
            EXPECT_EQ(removed, int(c.doomed.size()));
            EXPECT_EQ(list.itemCount, int(c.kept.size()));
            EXPECT_EQ(Tracked::alive, int(c.kept.size()));
            EXPECT_EQ(forwardValues(list), c.kept);
            EXPECT_EQ(backwardValues(list), c.kept);
            // The survivors are the very objects that were there, and the cursor walks them from the start.
            for (size_t i = 0; i < survivors.size(); ++i)
                EXPECT_EQ(list.getAt(int(i)), survivors[i]);
            // With nothing kept the loop above checks nothing, so the empty cursor is tested here.
            if (c.kept.empty()) {
                EXPECT_EQ(list.cursorNode, nullptr);
                EXPECT_EQ(list.cursorIndex, -1);
            }
        }
        EXPECT_EQ(Tracked::alive, 0);
    }
}

namespace {

TEST(ItemList, DetachedItemsKeepTheirAddressesAndGoBackWhereTheyWere) {
    // Which of six items are taken out, as bits.
    for (int taken : {0b000000, 0b000001, 0b100000, 0b010110, 0b111111, 0b101010}) {
        // Made anew in each round and destroyed at its end, which is why the count is six every
        // time.
        CItemList<Tracked> list;
        fill(list, 6);
        std::vector<Tracked*> before;
        for (auto* node = list.first; node != nullptr; node = node->nextNode)
            before.push_back(node->item);

        // Bit i stands for the item of value 10 * i: 0b010110 takes out 10, 20 and 40, the indexes
        // 1, 2 and 4, and leaves 0, 30 and 50.
        auto nodes = list.detachIf([&](const Tracked* t) { return (taken >> (t->value / 10) & 1) != 0; });
        EXPECT_EQ(Tracked::alive, 6) << "nothing destroyed";
        EXPECT_EQ(list.itemCount + int(nodes.size()), 6);
        EXPECT_EQ(forwardValues(list), backwardValues(list));
        // The indexes count in the full list of six, not in the shortened one, which is what lets
        // insertAll restore the old order.
        for (const auto& [index, node] : nodes) {
            EXPECT_EQ(node->item, before[size_t(index)]) << "each with the index it had";
            EXPECT_EQ(list.indexOf(node->item), -1);
        }
        list.insertAll(nodes);
        EXPECT_TRUE(nodes.empty());
        std::vector<Tracked*> after;
        for (auto* node = list.first; node != nullptr; node = node->nextNode)
            after.push_back(node->item);
        EXPECT_EQ(after, before) << "taken " << taken;
        EXPECT_EQ(forwardValues(list), backwardValues(list));
        EXPECT_EQ(list.getAt(5), before[5]) << "the cursor walks the new chain";
        EXPECT_EQ(list.getAt(0), before[0]);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(ItemList, ADetachedNodeNotPutBackIsDestroyedAndAnIndexPastTheEndAppends) {
    CItemList<Tracked> list;
    fill(list, 3);
    {
        // The result owns the detached nodes. Leaving the block destroys the item 10 with it, and
        // two remain.
        auto nodes = list.detachIf([](const Tracked* t) { return t->value == 10; });
        ASSERT_EQ(nodes.size(), 1u);
    }
    EXPECT_EQ(Tracked::alive, 2);

    CItemList<Tracked> other;
    fill(other, 2);
    auto moved = other.detachIf([](const Tracked*) { return true; });
    // Indexes far past the end replace the old ones, so both items go to the end in their given
    // order: 0 and 20 are followed by 0 and 10.
    moved[0].first = 1000;
    moved[1].first = 1001;
    list.insertAll(moved);
    EXPECT_EQ(forwardValues(list), (std::vector<int>{0, 20, 0, 10}));
    EXPECT_EQ(forwardValues(list), backwardValues(list));
    EXPECT_EQ(other.itemCount, 0);
    EXPECT_EQ(other.first, nullptr);
    // The items taken from other now belong to this list, so clearing it alone brings the count to
    // zero.
    list.clear();
    EXPECT_EQ(Tracked::alive, 0);
}

} // namespace

/*
 * Walks linked lists of texts node by node, to copy one list or to search it.
 */
#include "settingsdialogs/genrelist.h"

#include <cstring>

// The two lists must be different: appending to the list being walked would keep adding nodes
// ahead of the loop.
void appendCopies(CItemList<CText>& target, CItemList<CText>& source) {
    for (auto* node = source.first; node != nullptr; node = node->nextNode)
        target.append(*node->item);
}

int indexOfText(CItemList<CText>& names, const QByteArray& text) {
    int index = 0;
    for (auto* node = names.first; node != nullptr; node = node->nextNode, ++index)
        if (std::strcmp(node->item->data(), text.constData()) == 0)
            return index;
    return -1;
}

#pragma once

#include "model/itemlist.h"
#include "model/text.h"

#include <QByteArray>

// The genre dialog's working list: the stored order of the genre names, new names at the end. The list
// box shows them sorted, so a row finds its item by its bytes.

// Appends a copy of every text of `source`, in order.
void appendCopies(CItemList<CText>& target, CItemList<CText>& source);
// The index of the first item whose text is byte for byte `text` (case matters), or -1.
int indexOfText(CItemList<CText>& names, const QByteArray& text);

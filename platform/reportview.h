#pragma once

#include <QAbstractItemView>
#include <QTableView>
#include <initializer_list>

// A QTableView set up as the program's list views look: whole rows selected, nothing edited, no grid,
// no row numbers, no sort arrow, fixed column widths in pixels. Header clicks still reach the caller.
void setUpReportView(QTableView* view, QAbstractItemView::SelectionMode selection,
                     std::initializer_list<int> columnWidths);

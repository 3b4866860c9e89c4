#include "platform/reportview.h"

#include <QFontMetrics>
#include <QHeaderView>

void setUpReportView(QTableView* view, QAbstractItemView::SelectionMode selection,
                     std::initializer_list<int> columnWidths) {
    view->setSelectionMode(selection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    QHeaderView* header = view->horizontalHeader();
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    int column = 0;
    for (int width : columnWidths)
        view->setColumnWidth(column++, width);
}

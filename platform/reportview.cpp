#include "platform/reportview.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <algorithm>

namespace {

// Qt's table moves only the current cell on Home and End, and only the current row on Ctrl+Home and
// Ctrl+End; the program's lists move the selection with it. With Shift the rows from where the
// selection started to the new row are selected.
class RowKeys : public QObject {
public:
    explicit RowKeys(QTableView* view) : QObject(view), view(view), viewport(view->viewport()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The pointers are compared, not asked of the view: events come also while it is destroyed.
        if (watched == viewport && event->type() == QEvent::MouseButtonPress &&
            !(static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier))
            anchor = QPersistentModelIndex();
        if (watched != view || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool extend = (modifiers & Qt::ShiftModifier) != 0 &&
                            view->selectionMode() == QAbstractItemView::ExtendedSelection;
        if (!extend)
            anchor = QPersistentModelIndex();
        if ((modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) != Qt::NoModifier)
            return false;
        // With nothing selected the current row is not shown (Qt sets it when the list gets the focus):
        // the first Up or Down selects that row instead of the one past it, so 001 is never skipped.
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && modifiers == Qt::NoModifier &&
            view->currentIndex().isValid() && !view->selectionModel()->hasSelection()) {
            view->selectionModel()->setCurrentIndex(
                view->currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(view->currentIndex());
            return true;
        }
        const int row = targetRow(key->key());
        if (row < 0)
            return false;
        QAbstractItemModel* model = view->model();
        const int column = std::max(0, view->currentIndex().column());
        const QModelIndex index = model->index(row, column);
        QItemSelectionModel* selection = view->selectionModel();
        if (extend) {
            if (!anchor.isValid())
                anchor = view->currentIndex().isValid() ? view->currentIndex() : model->index(0, column);
            const QItemSelection rows(model->index(std::min(anchor.row(), row), 0),
                                      model->index(std::max(anchor.row(), row), model->columnCount() - 1));
            selection->select(rows, QItemSelectionModel::ClearAndSelect);
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        } else {
            selection->setCurrentIndex(index,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        view->scrollTo(index);
        return true;
    }

private:
    int targetRow(int key) const {
        const int count = view->model() != nullptr ? view->model()->rowCount() : 0;
        if (count == 0)
            return -1;
        const int current = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
        const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
        const int page = std::max(1, view->viewport()->height() / rowHeight - 1);
        switch (key) {
        case Qt::Key_Home:
            return 0;
        case Qt::Key_End:
            return count - 1;
        case Qt::Key_PageUp:
            return std::max(0, current - page);
        case Qt::Key_PageDown:
            return std::min(count - 1, current + page);
        default:
            return -1;
        }
    }

    QTableView* view;
    QWidget* viewport;
    QPersistentModelIndex anchor; // where a selection made with Shift started; invalid: the current row
};

} // namespace

void setUpReportView(QTableView* view, QAbstractItemView::SelectionMode selection) {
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
    auto* keys = new RowKeys(view);
    view->installEventFilter(keys);
    view->viewport()->installEventFilter(keys);
}

int cellWidth(const QTableView* view, const QString& text) {
    // The margin QStyledItemDelegate puts on each side of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

QString widestDigits(const QFontMetrics& metrics, const QString& text) {
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    QString result = text;
    for (QChar& ch : result)
        if (ch.isDigit())
            ch = widest;
    return result;
}

void showSortColumn(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    header->setSortIndicatorShown(column >= 0);
    // Qt flips the indicator on a click before the view sorts; the view's ascending sort puts it back.
    header->setSortIndicator(column, Qt::AscendingOrder);
}

ReportColumns::ReportColumns(QTableView* view, std::vector<int> layoutWidths, int stretchColumn,
                             QString settingsKey)
    : QObject(view), view(view), viewport(view->viewport()), layoutWidths(std::move(layoutWidths)),
      stretchColumn(stretchColumn), settingsKey(std::move(settingsKey)) {
    const size_t count = this->layoutWidths.size();
    minimum.assign(count, 0);
    stored.assign(count, 0);
    if (!this->settingsKey.isEmpty()) {
        QSettings settings;
        for (size_t column = 0; column < count; ++column)
            stored[column] = std::max(
                0, settings.value(this->settingsKey + QStringLiteral("/column%1").arg(column)).toInt());
    }
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newWidth) { userResized(column, newWidth); });
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    fit();
}

void ReportColumns::shareLeftoverWith(int column) {
    shareColumn = column >= 0 && size_t(column) < minimum.size() && column != stretchColumn ? column : -1;
    stretch();
}

void ReportColumns::setSamples(std::vector<QString> texts) {
    samples = std::move(texts);
    fit();
}

void ReportColumns::fit() {
    // Only when it changes: the header walks every row to take a new height.
    const int rowHeight = view->fontMetrics().height() + 6;
    if (view->verticalHeader()->defaultSectionSize() != rowHeight)
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* header = view->horizontalHeader();
    for (size_t column = 0; column < minimum.size(); ++column) {
        int width = std::max(layoutWidths[column], header->sectionSizeHint(int(column)));
        if (column < samples.size() && !samples[column].isEmpty())
            width = std::max(width, cellWidth(view, widestDigits(view->fontMetrics(), samples[column])));
        minimum[column] = width;
    }
    apply();
}

int ReportColumns::minimumWidth(int column) const {
    return column >= 0 && size_t(column) < minimum.size() ? minimum[size_t(column)] : 0;
}

int ReportColumns::minimumTotalWidth() const {
    int total = 0;
    for (size_t column = 0; column < minimum.size(); ++column)
        total += int(column) == stretchColumn ? minimum[column] : std::max(minimum[column], stored[column]);
    return total;
}

bool ReportColumns::eventFilter(QObject* watched, QEvent* event) {
    // The pointers are compared, not asked of the view: events come also while it is destroyed.
    if (watched == viewport && event->type() == QEvent::Resize)
        stretch();
    // Another font or style measures the texts anew.
    if (watched == view && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fit();
    return false;
}

void ReportColumns::apply() {
    applying = true;
    for (size_t column = 0; column < minimum.size(); ++column)
        if (int(column) != stretchColumn && !(int(column) == shareColumn && stored[column] == 0))
            view->setColumnWidth(int(column), std::max(minimum[column], stored[column]));
    applying = false;
    stretch();
}

void ReportColumns::stretch() {
    if (stretchColumn < 0 || size_t(stretchColumn) >= minimum.size())
        return;
    const bool sharing = shareColumn >= 0 && stored[size_t(shareColumn)] == 0;
    int others = 0;
    for (size_t column = 0; column < minimum.size(); ++column)
        if (int(column) != stretchColumn && !(sharing && int(column) == shareColumn))
            others += view->columnWidth(int(column));
    const int left = view->viewport()->width() - others;
    applying = true;
    if (sharing) {
        // Both start at their minimum; what is left over is split between them.
        const int stretchMinimum = minimum[size_t(stretchColumn)];
        const int shareMinimum = minimum[size_t(shareColumn)];
        const int extra = std::max(0, left - stretchMinimum - shareMinimum);
        view->setColumnWidth(shareColumn, shareMinimum + extra / 2);
        view->setColumnWidth(stretchColumn, stretchMinimum + extra - extra / 2);
    } else {
        view->setColumnWidth(stretchColumn, std::max(minimum[size_t(stretchColumn)], left));
    }
    applying = false;
}

void ReportColumns::userResized(int column, int newWidth) {
    if (applying || column < 0 || size_t(column) >= minimum.size() || column == stretchColumn)
        return;
    if (view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && stretchColumn >= 0) {
        // A view that never scrolls sideways keeps every column in sight: a drag goes only as far as
        // the stretch column's minimum allows.
        int others = minimum[size_t(stretchColumn)];
        for (size_t other = 0; other < minimum.size(); ++other)
            if (int(other) != column && int(other) != stretchColumn)
                others += view->columnWidth(int(other));
        const int widest = std::max(minimum[size_t(column)], viewport->width() - others);
        if (newWidth > widest) {
            newWidth = widest;
            applying = true;
            view->setColumnWidth(column, newWidth);
            applying = false;
        }
    }
    stored[size_t(column)] = newWidth;
    if (!settingsKey.isEmpty())
        QSettings().setValue(settingsKey + QStringLiteral("/column%1").arg(column), newWidth);
    stretch();
}

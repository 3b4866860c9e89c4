#pragma once

#include <QAbstractItemView>
#include <QObject>
#include <QString>
#include <QTableView>
#include <vector>

class QFontMetrics;

// A QTableView set up as the program's list views look: whole rows selected, nothing edited, no grid,
// no row numbers. Header clicks still reach the caller. Home, End, PgUp and PgDn, with or without Ctrl,
// move the current row and the selection together, so the row the user sees is the one a command
// takes; with nothing selected, the first Up or Down selects the current row itself.
void setUpReportView(QTableView* view, QAbstractItemView::SelectionMode selection);

// The header's sort indicator on the column the rows are sorted by, ascending; none for -1.
void showSortColumn(QTableView* view, int column);

// The width a cell of the view needs to show the text whole: the text in the view's font and the
// item's margins of the current style.
int cellWidth(const QTableView* view, const QString& text);
// The text with every digit replaced by the font's widest digit: the widest any number of that many
// digits can be.
QString widestDigits(const QFontMetrics& metrics, const QString& text);

// Keeps the columns of a report view wide enough, in the view's current font and style: each at least
// the width the layout gives, its header's width and its widest value (given as a sample text whose
// digits count as the font's widest digit); the stretch column takes what is left of the view's width. Widths
// the user drags are kept with QSettings under settingsKey (none when the key is empty) and come back in the
// next view made with that key, never below the minimum.
class ReportColumns : public QObject {
public:
    ReportColumns(QTableView* view, std::vector<int> layoutWidths, int stretchColumn, QString settingsKey);

    // Sample texts of the widest values, one per column ("" for none); the columns are widened to fit.
    void setSamples(std::vector<QString> samples);
    // A second column that takes half of what is left beside the stretch column, until the user drags
    // its width.
    void shareLeftoverWith(int column);
    int minimumWidth(int column) const;
    // The width all columns need at their minimum (or the user's wider width), for a view that must
    // never scroll sideways.
    int minimumTotalWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void apply();
    void stretch();
    void userResized(int column, int newWidth);

    QTableView* view;
    QWidget* viewport;
    std::vector<int> layoutWidths;
    std::vector<QString> samples;
    std::vector<int> minimum;
    std::vector<int> stored; // the user's widths, 0 for none
    int stretchColumn;
    int shareColumn = -1;
    QString settingsKey;
    bool applying = false;
};

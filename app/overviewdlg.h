#pragma once

#include "output/stats.h"

#include <QDialog>
#include <QString>
#include <QWidget>

// The genres as horizontal bars, each as long against the widest as its film count against the largest.
class GenreBars : public QWidget {
    Q_OBJECT
public:
    GenreBars(QWidget* parent, const std::vector<CatalogStats::Genre>& genres);
    QSize sizeHint() const override;
    // The bar's length in pixels for count films out of most, in width pixels; at least 1 for a genre
    // that has films.
    static int barLength(uint64_t count, uint64_t most, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QString name;
        QString figures;
        uint64_t films;
    };
    std::vector<Row> rows;
    uint64_t most = 0;
};

// "Přehled": the overview's lines, the genres as bars, "Kopírovat" for the lines and OK.
class OverviewDlg : public QDialog {
    Q_OBJECT
public:
    OverviewDlg(QWidget* parent, const CatalogStats& stats);
    // The lines as the clipboard gets them.
    QString text() const { return lines; }
    void copy() const;

private:
    QString lines;
};

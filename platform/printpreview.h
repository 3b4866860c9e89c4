#pragma once

#include "output/printjob.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QSpinBox;

// The pages of a printout one under the other on the printer's page, each drawn only while it is in view,
// by the drawing code that prints: opening costs the pagination alone, and no page is kept once drawn.
class PreviewPages : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { FitPage, FitWidth, Custom };

    PreviewPages(QPrinter& printer, QWidget* parent);

    // Lays the printout out on the printer's page now, and shows it from its first page.
    void setPrintout(PagedPrintout printout);
    // Lays the same printout out again (the printer's page changed).
    void paginate();
    int pageCount() const { return count; }
    // The page at the top of the view, from 1; 0 without pages.
    int currentPage() const;
    void showPage(int page);
    void setZoom(Zoom zoom);
    void zoomBy(double factor);

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageMm() const;
    double pixelsPerMm() const;
    int pageStride() const; // a page and the gap below it, in pixels
    void updateScrollBars();

    QPrinter& printer;
    PagedPrintout printout;
    int count = 0;
    Zoom zoom = Zoom::FitPage;
    double customPixelsPerMm = 3.0;
};

// The preview of a printout as a dialog: its pages, zoom, the page shown of how many, the printer's page
// setup, "Jen výběr" to show the selection or everything, and the print button, which closes the preview
// and leaves the printing to the caller.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    using PrintoutFor = std::function<PagedPrintout(bool selectionOnly)>;

    PrintPreviewDialog(QPrinter& printer, PrintoutFor printoutFor, bool selectionOnly, QWidget* parent);

    int pageCount() const { return pages->pageCount(); }
    PreviewPages* pageView() const { return pages; }
    bool selectionOnly() const { return selection; }
    bool printRequested() const { return print; }

private:
    void showPrintout();
    void updatePageField();

    QPrinter& printer;
    PrintoutFor printoutFor;
    bool selection;
    bool print = false;
    PreviewPages* pages = nullptr;
    QSpinBox* pageField = nullptr;
    QLabel* pageTotal = nullptr;
};

/*
 * Shows a paged printout on screen as one scrolling column of sheets, inside a dialog with a tool
 * bar. The dialog gets a printout from its callback and hands it to the page view, which counts
 * the pages by measuring on the printer and then draws the visible ones at the printer's
 * resolution, scaled down. The vertical scroll bar holds the position: the current page is worked
 * out from it, and each move is signalled back to the page field. Both classes refer to the
 * caller's printer, which must outlive them.
 */
#include "platform/printpreview.h"

#include "platform/qtprintdevice.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kGap = 12;   // pixels around and between the pages
constexpr int kShadow = 3; // the shadow below and right of a page
// The lower limit also keeps pageStride, a divisor in currentPage and paintEvent, above zero when
// a tiny viewport makes the fitted scale negative.
constexpr double kMinPixelsPerMm = 0.3;
constexpr double kMaxPixelsPerMm = 20.0;

QIcon qtPreviewIcon(const char* name) {
    // Qt's print support library carries the icons of its own preview; the desktop's theme comes first.
    return QIcon::fromTheme(
        QString::fromLatin1(name),
        QIcon(QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                  .arg(QString::fromLatin1(name))));
}

} // namespace

PreviewPages::PreviewPages(QPrinter& printer, QWidget* parent)
    : QAbstractScrollArea(parent), printer(printer) {
    setObjectName(QStringLiteral("previewPages"));
    setAccessibleName(QString::fromUtf8("Stránky náhledu"));
    // Always there, so fitting the width never shows and hides it in turn.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintEvent fills the exposed area itself.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

// paginate keeps the page that was in view, so the jump to the top comes after it.
void PreviewPages::setPrintout(PagedPrintout paged) {
    printout = std::move(paged);
    paginate();
    verticalScrollBar()->setValue(0);
}

void PreviewPages::paginate() {
    // Read before count is cleared, because currentPage answers 0 without pages.
    const int page = currentPage();
    count = 0;
    if (printout) {
        // Measured on the printer itself, so the pages are the ones the job makes there.
        QtPrintDevice measure(&printer);
        count = std::max(0, printout.paginate(measure));
    }
    // The range comes first: the bar would cut showPage's value to the old one.
    updateScrollBars();
    showPage(std::max(1, page));
    viewport()->update();
    // Sent even if the bar did not move, since the page count may have changed.
    Q_EMIT currentPageChanged(currentPage());
}

// The whole sheet with its margins; an empty size becomes A4, so pixelsPerMm never divides by
// zero.
QSizeF PreviewPages::pageMm() const {
    const QSizeF size = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    return size.isEmpty() ? QSizeF(210, 297) : size;
}

// The scale in force, worked out anew on each call. A viewport 657 pixels wide leaves 657 - 24 - 3
// = 630 for a 210 mm sheet, so FitWidth gives 3 pixels per mm.
double PreviewPages::pixelsPerMm() const {
    const QSizeF mm = pageMm();
    const double width = (viewport()->width() - 2.0 * kGap - kShadow) / mm.width();
    const double height = (viewport()->height() - 2.0 * kGap - kShadow) / mm.height();
    double fit = customPixelsPerMm;
    if (zoom == Zoom::FitWidth)
        fit = width;
    else if (zoom == Zoom::FitPage)
        fit = std::min(width, height);
    return std::clamp(fit, kMinPixelsPerMm, kMaxPixelsPerMm);
}

int PreviewPages::pageStride() const {
    return int(std::lround(pageMm().height() * pixelsPerMm())) + kGap;
}

void PreviewPages::updateScrollBars() {
    const double ppm = pixelsPerMm();
    const int64_t width = std::lround(pageMm().width() * ppm) + 2 * kGap + kShadow;
    // One gap above the first page, then a stride for each: ten A4 pages at 3 pixels per mm make
    // 10 * (891 + 12) + 12 = 9042. Counted in 64 bits, as a long printout could overflow an int
    // before the clamp.
    const int64_t height = int64_t(count) * pageStride() + kGap;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, int(std::clamp<int64_t>(height - viewport()->height(), 0, INT_MAX)));
    vertical->setPageStep(viewport()->height());
    vertical->setSingleStep(std::max(1, pageStride() / 20));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, int(std::clamp<int64_t>(width - viewport()->width(), 0, INT_MAX)));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(20);
}

int PreviewPages::currentPage() const {
    if (count == 0)
        return 0;
    // The page that holds the middle of the view's top half.
    const int64_t at = int64_t(verticalScrollBar()->value()) + viewport()->height() / 4;
    // With a stride of 903 and a view 800 high, page 2 begins at scroll value 703: (703 + 200) /
    // 903 + 1 = 2.
    return int(std::clamp<int64_t>(at / pageStride() + 1, 1, count));
}

void PreviewPages::showPage(int page) {
    if (count == 0)
        return;
    page = std::clamp(page, 1, count);
    // Puts the gap above the page at the top of the view. The bar limits the value to its range,
    // so the last pages may stop lower down.
    verticalScrollBar()->setValue(int(std::min<int64_t>(int64_t(page - 1) * pageStride(), INT_MAX)));
}

void PreviewPages::setZoom(Zoom newZoom) {
    // The scroll value is in pixels of the old scale, so the page is read before the zoom changes
    // and scrolled to afterwards.
    const int page = currentPage();
    // Custom freezes the scale now in force, which has to be read while the old zoom is still set.
    if (newZoom == Zoom::Custom)
        customPixelsPerMm = pixelsPerMm();
    zoom = newZoom;
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

// Starts from the scale in force, fitted or custom: 2.4 times 1.25 gives 3. The result is custom,
// so resizing the window no longer changes it.
void PreviewPages::zoomBy(double factor) {
    const int page = currentPage();
    customPixelsPerMm = std::clamp(pixelsPerMm() * factor, kMinPixelsPerMm, kMaxPixelsPerMm);
    zoom = Zoom::Custom;
    updateScrollBars();
    showPage(page);
    viewport()->update();
}

void PreviewPages::resizeEvent(QResizeEvent* event) {
    const int page = currentPage();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // A custom scale does not depend on the window, so its scroll position is left alone; a fitted
    // one changes the stride.
    if (zoom != Zoom::Custom)
        showPage(page);
}

void PreviewPages::scrollContentsBy(int, int) {
    viewport()->update();
    Q_EMIT currentPageChanged(currentPage());
}

void PreviewPages::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (count == 0)
        return;
    const double ppm = pixelsPerMm();
    const QSizeF mm = pageMm();
    const int width = int(std::lround(mm.width() * ppm));
    const int height = int(std::lround(mm.height() * ppm));
    const int64_t stride = pageStride();
    const int64_t top = verticalScrollBar()->value();
    // Centred while the sheet fits, (900 - 630 - 3) / 2 = 133 pixels in, but never closer than the
    // gap before scrolling.
    const int left =
        std::max(kGap, (viewport()->width() - width - kShadow) / 2) - horizontalScrollBar()->value();
    // Printouts count from the corner of the printable area, not of the sheet: a 10 mm margin at 3
    // pixels per mm moves them by 30.
    const QPointF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft() * ppm;
    // A pixel of the printer, in pixels of the screen.
    const double scaleX = ppm * 25.4 / printer.logicalDpiX();
    // At 3 pixels per mm and 600 dpi the factor is 3 * 25.4 / 600 = 0.127.
    const double scaleY = ppm * 25.4 / printer.logicalDpiY();

    // Pages count from 0 here. Starts at the sheet crossing the top edge: scrolled to 1000 with a
    // stride of 903, 988 / 903 = 1, the second page, at y = -85.
    for (int64_t page = std::max<int64_t>(0, (top - kGap) / stride); page < count; ++page) {
        const int64_t y = kGap + page * stride - top;
        if (y >= viewport()->height())
            break;
        const QRect sheet(left, int(y), width, height);
        if (!event->rect().intersects(sheet.adjusted(0, 0, kShadow, kShadow)))
            continue;
        painter.fillRect(sheet.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        // Moved before scaling, because the offset is already in screen pixels.
        painter.translate(QPointF(sheet.topLeft()) + printable);
        painter.scale(scaleX, scaleY);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Fonts are measured for the printer while the painting goes to the screen, so the text
        // keeps the sizes used for the pagination.
        QtPrintDevice device(&printer, &painter);
        printout.drawPage(device, int(page));
        painter.restore();
    }
}

PrintPreviewDialog::PrintPreviewDialog(QPrinter& printer, PrintoutFor printoutFor, bool selectionOnly,
                                       QWidget* parent)
    : QDialog(parent), printer(printer), printoutFor(std::move(printoutFor)), selection(selectionOnly) {
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QString::fromUtf8("Náhled tisku"));
    setSizeGripEnabled(true);

    auto* toolBar = new QToolBar(this);
    pages = new PreviewPages(printer, this);
    auto add = [&](const char* icon, const char* utf8Text, auto slot) {
        QAction* action = toolBar->addAction(qtPreviewIcon(icon), QString::fromUtf8(utf8Text));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    // First in the bar with the choice of rows, where a narrow window does not fold them away. The print
    // button ends the preview; the command then prints the way it always does, with its
    // progress and its care for an existing file. Qt's own Czech text for it.
    QAction* printAction = add("printer", "", [this] {
        print = true;
        accept();
    });
    printAction->setText(QCoreApplication::translate("QPrintPreviewDialog", "Print"));
    printAction->setObjectName(QStringLiteral("print"));

    QAction* choice = toolBar->addAction(QString::fromUtf8("Jen výběr"));
    choice->setObjectName(QStringLiteral("selectionOnly"));
    choice->setCheckable(true);
    choice->setChecked(selection);
    // Connected after setChecked: showPrintout needs the page field and total, which are made
    // further down.
    connect(choice, &QAction::toggled, this, [this](bool checked) {
        selection = checked;
        showPrintout();
    });
    toolBar->addSeparator();
    add("zoom-fit-width", "Na šířku okna", [this] { pages->setZoom(PreviewPages::Zoom::FitWidth); });
    add("zoom-fit-page", "Celá stránka", [this] { pages->setZoom(PreviewPages::Zoom::FitPage); });
    // The two factors cancel out, 1.25 * 0.8 = 1, so zooming in and out again returns to the same
    // scale within the limits.
    add("zoom-in", "Zvětšit", [this] { pages->zoomBy(1.25); })->setShortcut(QKeySequence::ZoomIn);
    add("zoom-out", "Zmenšit", [this] { pages->zoomBy(0.8); })->setShortcut(QKeySequence::ZoomOut);
    toolBar->addSeparator();
    add("go-first", "První stránka", [this] { pages->showPage(1); });
    // On page 1 this asks for page 0, which showPage clamps back to 1.
    add("go-previous", "Předchozí stránka", [this] { pages->showPage(pages->currentPage() - 1); });
    pageField = new QSpinBox(toolBar);
    pageField->setObjectName(QStringLiteral("pageNumber"));
    pageField->setAccessibleName(QString::fromUtf8("Stránka"));
    // Typing 12 must not jump to page 1 on the way.
    pageField->setKeyboardTracking(false);
    toolBar->addWidget(pageField);
    pageTotal = new QLabel(toolBar);
    pageTotal->setObjectName(QStringLiteral("pageCount"));
    toolBar->addWidget(pageTotal);
    add("go-next", "Další stránka", [this] { pages->showPage(pages->currentPage() + 1); });
    add("go-last", "Poslední stránka", [this] { pages->showPage(pages->pageCount()); });
    toolBar->addSeparator();
    // The setup changes the shared printer, so the pages are counted again.
    add("page-setup", "Nastavení stránky", [this, &printer] {
        QPageSetupDialog setup(&printer, this);
        if (setup.exec() == QDialog::Accepted)
            pages->paginate();
    });
    // Entering the number of the current page leaves the view where it is, even in the middle of
    // that page.
    connect(pageField, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != pages->currentPage())
            pages->showPage(page);
    });
    connect(pages, &PreviewPages::currentPageChanged, this, [this] { updatePageField(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(pages, 1);

    const QRect screen = (parent != nullptr ? parent->screen() : QDialog::screen())->availableGeometry();
    resize(std::min(900, screen.width() * 4 / 5), screen.height() * 9 / 10);
    // Last, since it fills the widgets and relies on the connections made above.
    showPrintout();
    pages->setFocus();
}

void PrintPreviewDialog::showPrintout() {
    pages->setPrintout(printoutFor ? printoutFor(selection) : PagedPrintout());
    updatePageField();
}

// Signals are blocked so that following the view does not scroll it to a page's top. The range is
// set before the value, which it limits; without pages both are 0.
void PrintPreviewDialog::updatePageField() {
    const QSignalBlocker block(pageField);
    pageField->setRange(pages->pageCount() > 0 ? 1 : 0, pages->pageCount());
    pageField->setValue(pages->currentPage());
    pageTotal->setText(QString::fromUtf8(" z %1 ").arg(pages->pageCount()));
}

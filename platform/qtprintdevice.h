#pragma once

#include "output/printdevice.h"
#include "output/printjob.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Paints the layouts on a printer or a PDF writer: MM_LOMETRIC units, fonts from LogFontA, text placed by
// the top of its character cell.
class QtPrintDevice : public PrintDevice {
public:
    // Names the job on the device (title, creator); a PDF writer is named without one.
    using JobNamer = std::function<void(const QString& title, const QString& creator)>;
    // Tells the device's job to throw away what it was given (a printer's QPrinter::abort).
    using JobAborter = std::function<void()>;

    explicit QtPrintDevice(QPagedPaintDevice* device, JobNamer nameJob = nullptr,
                           JobAborter abortJob = nullptr);
    // Draws through a painter opened by the caller (a preview's page on the screen), measuring as on the
    // device: one painter unit is one pixel of the device, the painter's origin the top-left of its
    // printable area. Pages and documents are the caller's: startPage and endPage only mark the page.
    QtPrintDevice(QPagedPaintDevice* device, QPainter* painter);
    ~QtPrintDevice() override;

    bool startDoc(const char* name) override;
    bool startPage() override;
    bool endPage() override;
    bool endDoc() override;
    bool abortDoc() override;
    int pageHeightMm() const override;
    void selectFont(const LogFontA& font) override;
    void textOut(int x, int y, const char* text) override;
    Size textExtent(const char* text) override;
    int textAscent() override;
    void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) override;

    // The font that selectFont makes of a LogFontA, at 0.1 mm per unit.
    static QFont fontFor(const LogFontA& font);
    // The same font with its pixel size in pixels of a device that has pixelsPerUnit pixels per 0.1 mm.
    static QFont fontFor(const LogFontA& font, double pixelsPerUnit);

private:
    // A font made from a LogFontA once per job, with its metrics on the device: the layouts select the
    // same few fonts for every row.
    struct MadeFont {
        LogFontA logFont;
        QFont font;
        QFontMetricsF metrics;
    };
    const MadeFont& made(const LogFontA& font);
    QPointF toDevice(int x, int y) const;

    QPagedPaintDevice* device;
    JobNamer nameJob;
    JobAborter abortJob;
    std::unique_ptr<QPainter> ownPainter; // the job's painter, opened at the first page
    QPainter* painter = nullptr;
    bool paintsForCaller = false;
    std::vector<std::unique_ptr<MadeFont>> fonts;
    const MadeFont* current = nullptr;
    bool pageOpen = false;
    bool pageStarted = false;
    double pixelsPerUnitX = 1.0;
    double pixelsPerUnitY = 1.0;
    QPointF originOffset; // device pixels from the painter's origin to the exact printable area
};

// A print job as a PDF into out (a file, a buffer); nothing is written to out when the job makes no page.
PrintResult printToPdf(QIODevice& out, const QPageLayout& layout, int resolution,
                       const std::function<PrintResult(PrintDevice&)>& job);

// A print job into a PDF file through a temporary file in its folder that becomes the file only when the
// job printed every page: a cancelled, failed or empty job leaves whatever was under that name as it was.
struct PdfFileResult {
    PrintResult result = PrintResult::Printed;
    bool written = false; // the file holds the whole job
    bool empty = false;   // the job made no page, so no file was written
    int error = 0;        // errno of a failed write
};
PdfFileResult printToPdfFile(const char* path, const QPageLayout& layout, int resolution,
                             const std::function<PrintResult(PrintDevice&)>& job);

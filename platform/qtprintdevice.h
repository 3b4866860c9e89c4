#pragma once

#include "output/printdevice.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

// Paints the layouts on a printer or a PDF writer: MM_LOMETRIC units, fonts from LogFontA, text placed by
// the top of its character cell.
class QtPrintDevice : public PrintDevice {
public:
    // Names the job on the device (title, creator); a PDF writer is named without one.
    using JobNamer = std::function<void(const QString& title, const QString& creator)>;

    explicit QtPrintDevice(QPagedPaintDevice* device, JobNamer nameJob = nullptr);
    ~QtPrintDevice() override;

    bool startDoc(const char* name) override;
    bool startPage() override;
    bool endPage() override;
    bool endDoc() override;
    int pageHeightMm() const override;
    void selectFont(const LogFontA& font) override;
    void textOut(int x, int y, const char* text) override;
    Size textExtent(const char* text) override;
    void roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) override;

    // The font that selectFont makes of a LogFontA, at 0.1 mm per unit.
    static QFont fontFor(const LogFontA& font);
    // The same font with its pixel size in pixels of a device that has pixelsPerUnit pixels per 0.1 mm.
    static QFont fontFor(const LogFontA& font, double pixelsPerUnit);

private:
    QPointF toDevice(int x, int y) const;

    QPagedPaintDevice* device;
    JobNamer nameJob;
    std::unique_ptr<QPainter> painter;
    LogFontA currentFont;
    bool pageOpen = false;
    bool pageStarted = false;
    double pixelsPerUnitX = 1.0;
    double pixelsPerUnitY = 1.0;
    QFont deviceFont;
    QPointF originOffset; // device pixels from the painter's origin to the exact printable area
};

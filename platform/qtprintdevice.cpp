#include "platform/qtprintdevice.h"

#include "model/safefile.h"
#include "platform/cp1250.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kUnitsPerInch = 254.0; // 0.1 mm
constexpr double kUnitsPerPoint = kUnitsPerInch / 72.0;
constexpr double kFramePenUnits = 1.5; // a thin frame, 0.15 mm
constexpr double kMaxEmUnits = 10000.0;

QString faceName(const LogFontA& font) {
    return fromCp1250(font.lfFaceName, qsizetype(strnlen(font.lfFaceName, sizeof font.lfFaceName)));
}

} // namespace

QtPrintDevice::QtPrintDevice(QPagedPaintDevice* device, JobNamer nameJob, JobAborter abortJob)
    : device(device), nameJob(std::move(nameJob)), abortJob(std::move(abortJob)) {
    pixelsPerUnitX = device->logicalDpiX() / kUnitsPerInch;
    pixelsPerUnitY = device->logicalDpiY() / kUnitsPerInch;
    // Until a font is selected, the device's own default font (lfHeight 0) is in use.
    current = &made(LogFontA());
}

QtPrintDevice::QtPrintDevice(QPagedPaintDevice* device, QPainter* painter) : QtPrintDevice(device) {
    this->painter = painter;
    paintsForCaller = true;
}

const QtPrintDevice::MadeFont& QtPrintDevice::made(const LogFontA& font) {
    for (const auto& f : fonts)
        if (std::memcmp(&f->logFont, &font, sizeof font) == 0)
            return *f;
    // Labels vary their font sizes with the film count; a job that keeps asking for new ones starts over.
    constexpr size_t kMaxFonts = 64;
    if (fonts.size() >= kMaxFonts)
        fonts.erase(fonts.begin(), fonts.begin() + kMaxFonts / 2);
    const QFont qfont = fontFor(font, pixelsPerUnitY);
    fonts.push_back(std::make_unique<MadeFont>(MadeFont{font, qfont, QFontMetricsF(qfont, device)}));
    return *fonts.back();
}

QtPrintDevice::~QtPrintDevice() {
    if (ownPainter && ownPainter->isActive())
        ownPainter->end();
}

QFont QtPrintDevice::fontFor(const LogFontA& font) {
    return fontFor(font, 1.0);
}

QFont QtPrintDevice::fontFor(const LogFontA& logFont, double pixelsPerUnit) {
    QFont font;
    const QString face = faceName(logFont);
    if (!face.isEmpty())
        font.setFamily(face);
    font.setWeight(logFont.lfWeight <= 0 ? QFont::Normal
                                         : QFont::Weight(std::clamp(logFont.lfWeight, 1, 1000)));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    font.setKerning(false);

    // Height 0 asks for the default size; negative is the character (em) height; positive the cell height.
    double emUnits = 0;
    if (logFont.lfHeight == 0) {
        const QFont standard = QGuiApplication::font();
        emUnits = standard.pointSizeF() > 0 ? standard.pointSizeF() * kUnitsPerPoint : standard.pixelSize();
    } else if (logFont.lfHeight < 0) {
        emUnits = -double(logFont.lfHeight);
    } else {
        // The cell of this face is a fixed multiple of its em; measure it large so rounding does not count.
        QFont probe = font;
        probe.setPixelSize(1000);
        const QFontMetricsF metrics(probe);
        const double cellPerEm = (metrics.ascent() + metrics.descent()) / 1000.0;
        emUnits = double(logFont.lfHeight) / (cellPerEm > 0 ? cellPerEm : 1.0);
    }
    // A settings file may hold any number; nothing printable is taller than a metre.
    emUnits = std::clamp(emUnits, 0.0, kMaxEmUnits);
    font.setPixelSize(std::max(1, int(std::lround(emUnits * pixelsPerUnit))));
    return font;
}

QPointF QtPrintDevice::toDevice(int x, int y) const {
    return originOffset + QPointF(x * pixelsPerUnitX, -y * pixelsPerUnitY);
}

bool QtPrintDevice::startDoc(const char* name) {
    const QString title = fromCp1250(name);
    const QString creator = QStringLiteral("Ralo 3");
    if (nameJob) {
        nameJob(title, creator);
    } else if (auto* pdf = dynamic_cast<QPdfWriter*>(device)) {
        pdf->setTitle(title);
        pdf->setCreator(creator);
    }
    return true;
}

bool QtPrintDevice::startPage() {
    if (paintsForCaller) {
        pageOpen = true;
        return painter != nullptr && painter->isActive();
    }
    if (!pageStarted) {
        // The painter opens the job, so it waits for the first page.
        ownPainter = std::make_unique<QPainter>();
        painter = ownPainter.get();
        if (!painter->begin(device))
            return false;
        pageStarted = true;
        // Qt's PDF engine (also behind CUPS printers) puts the painter's origin at the margins rounded to
        // whole points, up to 0.18 mm off; measure from the exact printable area instead.
        const QPageLayout layout = device->pageLayout();
        const QPointF exactMm = layout.paintRect(QPageLayout::Millimeter).topLeft();
        const QPoint engine = layout.paintRectPixels(device->logicalDpiX()).topLeft();
        originOffset = QPointF(exactMm.x() / 25.4 * device->logicalDpiX() - engine.x(),
                               exactMm.y() / 25.4 * device->logicalDpiY() - engine.y());
    } else if (!device->newPage()) {
        return false;
    }
    pageOpen = true;
    return true;
}

bool QtPrintDevice::endPage() {
    const bool wasOpen = pageOpen;
    pageOpen = false;
    return wasOpen;
}

bool QtPrintDevice::abortDoc() {
    pageOpen = false;
    if (abortJob && pageStarted)
        abortJob();
    if (ownPainter && ownPainter->isActive())
        ownPainter->end();
    return true;
}

bool QtPrintDevice::endDoc() {
    pageOpen = false;
    if (paintsForCaller)
        return true;
    if (!ownPainter || !ownPainter->isActive())
        return !pageStarted;
    return ownPainter->end();
}

int QtPrintDevice::pageHeightMm() const {
    const double height = device->pageLayout().paintRect(QPageLayout::Millimeter).height();
    return int(std::floor(height + 1e-6));
}

void QtPrintDevice::selectFont(const LogFontA& font) {
    current = &made(font);
}

void QtPrintDevice::textOut(int x, int y, const char* text) {
    if (!painter || !painter->isActive() || text == nullptr)
        return;
    const QString string = fromCp1250(text);
    const QPointF at = toDevice(x, y);
    const double ascent = current->metrics.ascent();
    if (painter->font() != current->font)
        painter->setFont(current->font);
    painter->setPen(Qt::black);
    // Escapement is counter-clockwise in tenths of a degree; Qt turns clockwise with y pointing down.
    if (current->logFont.lfEscapement == 0) {
        painter->drawText(at + QPointF(0, ascent), string);
        return;
    }
    painter->save();
    painter->translate(at);
    painter->rotate(-current->logFont.lfEscapement / 10.0);
    painter->drawText(QPointF(0, ascent), string);
    painter->restore();
}

PrintDevice::Size QtPrintDevice::textExtent(const char* text) {
    const QFontMetricsF& metrics = current->metrics;
    const double width = text == nullptr ? 0.0 : metrics.horizontalAdvance(fromCp1250(text));
    Size size;
    size.cx = int(std::lround(width / pixelsPerUnitX));
    size.cy = int(std::lround((metrics.ascent() + metrics.descent()) / pixelsPerUnitY));
    return size;
}

int QtPrintDevice::textAscent() {
    return int(std::lround(current->metrics.ascent() / pixelsPerUnitY));
}

void QtPrintDevice::roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    if (!painter || !painter->isActive())
        return;
    const QRectF rect = QRectF(toDevice(left, top), toDevice(right, bottom)).normalized();
    painter->save();
    QPen pen(Qt::black);
    pen.setWidthF(kFramePenUnits * pixelsPerUnitY);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The ellipse sizes are whole corner ellipses; Qt takes their radii.
    painter->drawRoundedRect(rect, ellipseWidth / 2.0 * pixelsPerUnitX, ellipseHeight / 2.0 * pixelsPerUnitY,
                             Qt::AbsoluteSize);
    painter->restore();
}

PrintResult printToPdf(QIODevice& out, const QPageLayout& layout, int resolution,
                       const std::function<PrintResult(PrintDevice&)>& job) {
    QPdfWriter writer(&out);
    writer.setResolution(resolution);
    writer.setPageLayout(layout);
    QtPrintDevice device(&writer);
    return job(device);
}

namespace {

// Qt's writes passed on to a stream and counted: a pipe has no position to ask how much was written, and
// the first write that fails keeps its reason (ENOSPC on /dev/full) before anything else can change errno.
class StreamDevice : public QIODevice {
public:
    explicit StreamDevice(FILE* stream) : stream(stream) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesPassedOn() const { return passedOn; }
    int failure() const { return error; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (error != 0)
            return -1;
        errno = 0;
        const size_t n = std::fwrite(data, 1, size_t(size), stream);
        passedOn += qint64(n);
        if (n != size_t(size)) {
            error = errno != 0 ? errno : EIO;
            return -1;
        }
        return size;
    }

private:
    FILE* stream;
    qint64 passedOn = 0;
    int error = 0;
};

} // namespace

PdfFileResult printToPdfFile(const char* path, const QPageLayout& layout, int resolution,
                             const std::function<PrintResult(PrintDevice&)>& job) {
    PdfFileResult outcome;
    const SaveResult saved = saveFile(path, [&](FILE* stream) {
        StreamDevice file(stream);
        {
            QPdfWriter writer(&file);
            writer.setResolution(resolution);
            writer.setPageLayout(layout);
            QtPrintDevice device(&writer);
            outcome.result = job(device);
        }
        // Judged by what was written, which a pipe or a device cannot be asked afterwards.
        outcome.empty = outcome.result == PrintResult::Printed && file.bytesPassedOn() == 0;
        if (file.failure() != 0) {
            errno = file.failure();
            return false;
        }
        return outcome.result == PrintResult::Printed && !outcome.empty;
    });
    outcome.written = saved.ok;
    if (!saved.ok && outcome.result == PrintResult::Printed && !outcome.empty)
        outcome.error = saved.error; // the save's own reason: the folder, the disk, the rename
    return outcome;
}

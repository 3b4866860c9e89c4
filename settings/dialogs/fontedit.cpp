#include "settings/dialogs/fontedit.h"

#include "platform/cp1250.h"
#include "platform/qtprintdevice.h"

#include <QFontDialog>
#include <cmath>

namespace {

// The whole point size QFontDialog shows for a font; it rounds fractions away.
long shownPoints(const QFont& font) {
    return std::lround(font.pointSizeF());
}

} // namespace

double pointsFromTenths(int32_t tenths) {
    return double(tenths) / kTenthsPerPoint;
}

int32_t tenthsFromPoints(double points) {
    return int32_t(std::lround(points * kTenthsPerPoint));
}

QFont qfontFromLogFont(const LogFontA& font) {
    // At one pixel per unit the printer's font has its em height in tenths as pixel size.
    QFont result = QtPrintDevice::fontFor(font);
    result.setPointSizeF(pointsFromTenths(result.pixelSize()));
    return result;
}

LogFontA logFontFromQFont(const QFont& chosen, const LogFontA& original) {
    LogFontA result = original;
    setFaceName(result, toCp1250(chosen.family()).constData());
    const double points = chosen.pointSizeF();
    if (points > 0 && shownPoints(chosen) != shownPoints(qfontFromLogFont(original)))
        result.lfHeight = -tenthsFromPoints(points);
    result.lfWeight = chosen.weight();
    result.lfItalic = chosen.italic() ? 1 : 0;
    result.lfUnderline = chosen.underline() ? 1 : 0;
    result.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    return result;
}

bool editFont(QWidget* parent, LogFontA& font) {
    QFontDialog dialog(qfontFromLogFont(font), parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = logFontFromQFont(dialog.selectedFont(), font);
    return true;
}

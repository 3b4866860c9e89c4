#include "settingsdialogs/fontedit.h"

#include "platform/cp1250.h"
#include "platform/qtprintdevice.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The face's style that fits the weight and slant best, upright and unstretched where it can. Without
// it QFontDialog asks for style "Normal", which faces such as DejaVu do not have, and falls back on
// their first style, which may be "Condensed Italic".
QString styleFor(const QFont& font) {
    QString best;
    int bestScore = std::numeric_limits<int>::max();
    const QString family = font.family();
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont candidate = QFontDatabase::font(family, style, 10);
        int score = std::abs(candidate.weight() - font.weight());
        if (candidate.italic() != font.italic())
            score += 10000;
        if (style.contains(QStringLiteral("Condensed"), Qt::CaseInsensitive) ||
            (candidate.stretch() != 0 && candidate.stretch() != QFont::Unstretched))
            score += 1000;
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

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
    const QString resolved = QFontInfo(result).family();
    if (!resolved.isEmpty())
        result.setFamily(resolved);
    result.setPointSizeF(pointsFromTenths(result.pixelSize()));
    const QString style = styleFor(result);
    if (!style.isEmpty())
        result.setStyleName(style);
    return result;
}

LogFontA logFontFromQFont(const QFont& chosen, const QFont& shown, const LogFontA& original) {
    LogFontA result = original;
    if (chosen.family() != shown.family())
        setFaceName(result, toCp1250(chosen.family()).constData());
    const double points = chosen.pointSizeF();
    if (points > 0 && shownPoints(chosen) != shownPoints(shown))
        result.lfHeight = -tenthsFromPoints(points);
    if (chosen.weight() != shown.weight())
        result.lfWeight = chosen.weight();
    if (chosen.italic() != shown.italic())
        result.lfItalic = chosen.italic() ? 1 : 0;
    if (chosen.underline() != shown.underline())
        result.lfUnderline = chosen.underline() ? 1 : 0;
    if (chosen.strikeOut() != shown.strikeOut())
        result.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    return result;
}

QFont keepStyleInFamily(const QFont& picked, const QFont& before) {
    QFont result = picked;
    result.setWeight(before.weight());
    result.setItalic(before.italic());
    const QString style = styleFor(result);
    if (!style.isEmpty())
        result.setStyleName(style);
    return result;
}

bool editFont(QWidget* parent, LogFontA& font) {
    QFontDialog dialog(qfontFromLogFont(font), parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    const QFont shown = dialog.currentFont();
    QFont last = shown;
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog, &last](const QFont& now) {
        if (now.family() == last.family() ||
            (now.weight() == last.weight() && now.italic() == last.italic())) {
            last = now;
            return;
        }
        // Queued: the dialog is still inside its family list's handler.
        last = keepStyleInFamily(now, last);
        QMetaObject::invokeMethod(
            &dialog, [&dialog, kept = last] { dialog.setCurrentFont(kept); }, Qt::QueuedConnection);
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = logFontFromQFont(dialog.selectedFont(), shown, font);
    return true;
}

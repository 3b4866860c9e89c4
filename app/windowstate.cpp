#include "app/windowstate.h"

#include <QSettings>
#include <QString>

namespace {

const QString kGeometryKey = QStringLiteral("MainWindow/geometry");

// Room for a title bar and borders, which the window system adds around the window's own size.
constexpr int kDecorationWidth = 16;
constexpr int kDecorationHeight = 48;

} // namespace

QByteArray loadWindowGeometry() {
    return QSettings().value(kGeometryKey).toByteArray();
}

void storeWindowGeometry(const QByteArray& geometry) {
    QSettings().setValue(kGeometryKey, geometry);
}

QSize firstWindowSize(const QSize& available) {
    const QSize room(available.width() - kDecorationWidth, available.height() - kDecorationHeight);
    return QSize(800, 600).boundedTo(room).expandedTo(QSize(200, 150));
}

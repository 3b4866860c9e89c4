#include "platform/appidentity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ralo"));
    QCoreApplication::setApplicationName(QStringLiteral("ralo3"));
    // Docks and Wayland compositors match the window to cz.ralo.Ralo3.desktop by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.ralo.Ralo3"));
}

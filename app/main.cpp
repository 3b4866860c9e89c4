#include "app/catalogapp.h"
#include "platform/icons.h"
#include "platform/translations.h"
#include "platform/windowmessages.h"

#include <QApplication>

int main(int argc, char** argv) {
    registerWindowMessages();
    QApplication application(argc, argv);
    loadQtTranslation(application);
    application.setWindowIcon(loadIcon(102)); // the dialogs carry it too

    // QApplication has taken its own options out of argv; the rest is the catalogue's name.
    CCatalogApp app;
    if (!app.InitInstance(argc, argv))
        return 1;
    return application.exec();
}

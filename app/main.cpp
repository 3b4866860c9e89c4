#include "app/catalogapp.h"
#include "platform/translations.h"
#include "platform/windowmessages.h"

#include <QApplication>

int main(int argc, char** argv) {
    registerWindowMessages();
    QApplication application(argc, argv);
    loadQtTranslation(application);

    // QApplication has taken its own options out of argv; the rest is the catalogue's name.
    CCatalogApp app;
    if (!app.InitInstance(argc, argv))
        return 1;
    return application.exec();
}

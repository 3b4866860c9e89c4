#include "app/catalogapp.h"
#include "platform/appidentity.h"
#include "platform/icons.h"
#include "platform/ids.h"
#include "platform/messagebox.h"
#include "platform/translations.h"
#include "platform/windowmessages.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

int main(int argc, char** argv) {
    // Before the settings exist: --help and --version write no ralo.ini and need no display.
    const std::string answer = commandLineAnswer(argc, argv);
    if (!answer.empty()) {
        std::fputs(answer.c_str(), stdout);
        return 0;
    }

    registerWindowMessages();
    setApplicationIdentity();
    // Qt takes its own options (-style, -platform ...) only from the words before "--"; the words from
    // "--" on belong to the catalogue's name whatever they look like.
    int end = 1;
    while (end < argc && std::strcmp(argv[end], "--") != 0)
        ++end;
    const std::vector<char*> nameTail(argv + end, argv + argc);
    int qtArgc = end;
    QApplication application(qtArgc, argv);
    loadQtTranslation(application);
    application.setWindowIcon(loadIcon(icon::kProgram)); // the dialogs carry it too

    std::vector<const char*> args(argv, argv + qtArgc);
    args.insert(args.end(), nameTail.begin(), nameTail.end());
    // Out of memory while the settings and the catalogue are read is a message, not an abort.
    std::unique_ptr<CCatalogApp> app;
    try {
        app = std::make_unique<CCatalogApp>();
        if (!app->InitInstance(int(args.size()), args.data()))
            return 1;
    } catch (const std::bad_alloc&) {
        app.reset();
        showMessage(nullptr, QString::fromUtf8("Na spuštění programu není dost paměti."),
                    QStringLiteral("Ralo 3"), MessageButtons::Ok, MessageIcon::Warning);
        return 1;
    }
    return application.exec();
}

#include "app/catalogapp.h"
#include "platform/appidentity.h"
#include "platform/icons.h"
#include "platform/translations.h"
#include "platform/windowmessages.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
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
    application.setWindowIcon(loadIcon(102)); // the dialogs carry it too

    std::vector<const char*> args(argv, argv + qtArgc);
    args.insert(args.end(), nameTail.begin(), nameTail.end());
    CCatalogApp app;
    if (!app.InitInstance(int(args.size()), args.data()))
        return 1;
    return application.exec();
}

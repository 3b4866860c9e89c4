#include "platform/icons.h"

#include "platform/ids.h"

#include <QString>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace {

struct IconName {
    const char* file;  // our own picture in :/icons
    const char* theme; // the freedesktop name the desktop theme may have; null: always ours
};

IconName iconName(int id) {
    switch (id) {
    case icon::kProgram:
        return {"program", nullptr};
    case icon::kAdd:
        return {"add", "list-add"};
    case icon::kRemove:
        return {"remove", "list-remove"};
    case icon::kChange:
        return {"change", "document-properties"};
    case icon::kFind:
        return {"find", "edit-find"};
    case command::kNew:
        return {"new", "document-new"};
    case command::kOpen:
        return {"open", "document-open"};
    case command::kSave:
        return {"save", "document-save"};
    case command::kSaveAs:
        return {"saveas", "document-save-as"};
    case command::kPrintFilmList:
        return {"print", "document-print"};
    case command::kExport:
        return {"export", "document-export"};
    case command::kCopy:
        return {"copy", "edit-copy"};
    default:
        return {nullptr, nullptr};
    }
}

} // namespace

QIcon loadIcon(int id) {
    // The resources sit in a static library, so nothing registers them unless asked.
    static const bool registered = (initIconResources(), true);
    (void)registered;
    const IconName name = iconName(id);
    if (name.file == nullptr)
        return {};
    const QIcon own(QStringLiteral(":/icons/") + QLatin1String(name.file) + QStringLiteral(".svg"));
    if (name.theme == nullptr)
        return own;
    // The desktop's picture where its theme has one, so the program looks like its neighbours.
    return QIcon::fromTheme(QLatin1String(name.theme), own);
}

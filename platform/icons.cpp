#include "platform/icons.h"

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
    case 102:
        return {"program", nullptr};
    case 111:
        return {"add", "list-add"};
    case 112:
        return {"remove", "list-remove"};
    case 113:
        return {"change", "document-properties"};
    case 120:
        return {"find", "edit-find"};
    case 40001:
        return {"new", "document-new"};
    case 40002:
        return {"open", "document-open"};
    case 40003:
        return {"save", "document-save"};
    case 40004:
        return {"saveas", "document-save-as"};
    case 40005:
        return {"print", "document-print"};
    case 40020:
        return {"export", "document-export"};
    case 40021:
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

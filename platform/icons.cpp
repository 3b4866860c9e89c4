#include "platform/icons.h"

#include <QString>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace {

const char* iconFile(int id) {
    switch (id) {
    case 102:
        return "program";
    case 111:
        return "add";
    case 112:
        return "remove";
    case 113:
        return "change";
    case 120:
        return "find";
    case 40001:
        return "new";
    case 40002:
        return "open";
    case 40003:
        return "save";
    case 40004:
        return "saveas";
    case 40005:
        return "print";
    case 40020:
        return "export";
    case 40021:
        return "copy";
    default:
        return nullptr;
    }
}

} // namespace

QIcon loadIcon(int id) {
    // The resources sit in a static library, so nothing registers them unless asked.
    static const bool registered = (initIconResources(), true);
    (void)registered;
    const char* name = iconFile(id);
    if (name == nullptr)
        return {};
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

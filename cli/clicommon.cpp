#include "cli/clicommon.h"

#include "cli/commands.h"
#include "platform/cp1250.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>

namespace cli {

int fail(const std::string& file, const std::string& problem) {
    std::fprintf(stderr, "ralo-cli: %s: %s\n", file.c_str(), problem.c_str());
    return kExitError;
}

std::string describeLoad(const CCatalog& catalog) {
    std::string text = describeLoadStatus(catalog.loadStatus());
    if (catalog.loadStatus() == LoadStatus::Unreadable && catalog.lastError() != 0)
        text += std::string(" (") + std::strerror(catalog.lastError()) + ")";
    return text;
}

bool openCatalog(const std::string& path, CCatalog& catalog) {
    catalog.fileName.assign(path.c_str());
    catalog.open();
    return catalog.loadStatus() == LoadStatus::Ok;
}

std::string fieldText(const char* cp1250) {
    const QByteArray utf8 = fromCp1250(cp1250).toUtf8();
    std::string out;
    out.reserve(size_t(utf8.size()));
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace cli

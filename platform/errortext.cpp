#include "platform/errortext.h"

#include "model/fileio.h"

#include <cerrno>
#include <cstring>

QString errorText(int error) {
    if (error == 0)
        error = EIO;
    if (error == kErrorNotRegularFile)
        return QString::fromUtf8("není to obyčejný soubor");
    return QString::fromLocal8Bit(std::strerror(error));
}

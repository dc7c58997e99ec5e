// Requests another start of the window application sends over the instance socket: any bytes
// are a request or not, a request yields only absolute paths, and the paths it yields hand over
// the same paths when sent again.
// fuzz-libs: vendra_instance

#include "FuzzSupport.h"
#include "ui/instance/OpenRequest.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QStringList> files = vendra::OpenRequest::parse(bytes);
    if (!files) {
        return 0;
    }
    fuzz::require(vendra::OpenRequest::isComplete(bytes), "an unfinished request was read");
    for (const QString& file : *files) {
        fuzz::require(QDir::isAbsolutePath(file), "a relative path was handed over");
    }
    const QByteArray again = vendra::OpenRequest::compose(*files);
    if (again.size() <= vendra::OpenRequest::largestRequest) {
        fuzz::require(vendra::OpenRequest::parse(again) == files,
                      "the paths of a request hand over different paths when sent again");
    }
    fuzz::keep(static_cast<std::size_t>(files->size()));
    return 0;
}

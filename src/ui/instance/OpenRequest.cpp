/*
 * Builds and reads the bytes exchanged between application instances: paths go one per line after
 * the greeting, in the file system's encoding.
 */
#include "ui/instance/OpenRequest.h"

#include <QDir>
#include <QFile>

namespace vendra::OpenRequest {
namespace {

constexpr char greeting[] = "VENDRA-OPEN 1";

} // namespace

QByteArray compose(const QStringList& absolutePaths) {
    QByteArray request = QByteArray(greeting) + '\n';
    for (const QString& path : absolutePaths) {
        request += QFile::encodeName(path) + '\n';
    }
    // The extra newline after the last line makes the empty line isComplete looks for; with no
    // paths the request is the greeting and two newlines.
    return request + '\n';
}

bool isComplete(const QByteArray& received) {
    return received.endsWith("\n\n");
}

std::optional<QStringList> parse(const QByteArray& request) {
    if (request.size() > largestRequest || !isComplete(request)) {
        return std::nullopt;
    }
    const QList<QByteArray> lines = request.split('\n');
    if (lines.front() != greeting) {
        return std::nullopt;
    }
    QStringList files;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString file = QFile::decodeName(lines[i]);
        if (!file.isEmpty() && QDir::isAbsolutePath(file)) {
            files << file;
        }
    }
    return files;
}

QByteArray acknowledgement() {
    return QByteArrayLiteral("OK\n");
}

} // namespace vendra::OpenRequest

#pragma once

// What a later start of the window application sends the running one over the instance socket:
// a greeting line, one file path per line and an empty line. Bytes from another process, so the
// reader takes only what it expects.

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace vendra::OpenRequest {

// A request is never longer; anything longer is not ours.
inline constexpr qsizetype largestRequest = 64 * 1024;

// The request handing over these absolute paths (possibly none).
QByteArray compose(const QStringList& absolutePaths);

// Whether the bytes received so far hold a whole request (they end with the empty line).
bool isComplete(const QByteArray& received);

// The absolute paths of a whole request; nothing when it is not a request of ours. Empty lines
// and relative paths are left out.
std::optional<QStringList> parse(const QByteArray& request);

// The answer of the running application once it has taken the files.
QByteArray acknowledgement();

} // namespace vendra::OpenRequest

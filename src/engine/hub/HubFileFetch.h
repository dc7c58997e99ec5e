#pragma once

// Fetching one repository file into place: through its temporary name, resumed with If-Range,
// tried again after transient failures, and checked against the checksum its listing states.

#include "engine/hub/HubApi.h"
#include "engine/hub/HubTransfer.h"

#include <filesystem>
#include <functional>

namespace parlet::hub {

struct FetchContext {
    const HubTransferLimits& limits;
    const korvan::CancellationToken& cancellation;
    const HubRetryObserver& onRetry;
    // Whether requests carry the access token (for telling a refused token).
    bool tokenSent = false;
};

// Whether the file on disk has the listed size and the content the listing's checksum states
// (SHA-256, else the git blob id; the size alone when it states neither).
bool matchesListing(const RepoFile& file, const std::filesystem::path& path);

// Transfers `file` from `url` to `target` and returns the bytes received. `onBytesOnDisk` hears
// how much of the file is on disk as it grows. Partial data is kept for a later run when the
// attempts run out; a part whose entity tag is unknown, or that the server no longer offers,
// is started again. Throws HubError (network, httpStatus, sizeMismatch, checksumMismatch,
// invalidResponse, fileSystem) or korvan::CancellationError.
int64_t fetchFile(const RepoFile& file, const std::filesystem::path& target,
                  const HttpRequest& request, const FetchContext& context,
                  const std::function<void(int64_t)>& onBytesOnDisk);

} // namespace parlet::hub

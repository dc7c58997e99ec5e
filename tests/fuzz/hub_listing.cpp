// The model repository's file listing, its paging header and a revision's answer: read or
// refused with HubError; a path the client accepts as safe never leads outside the folder it is
// stored in; a commit is always a digest.

#include "FuzzSupport.h"
#include "engine/hub/FileDigest.h"
#include "engine/hub/HubApi.h"

#include <filesystem>

namespace {

bool staysInside(const std::string& path) {
    const std::filesystem::path base = "/cache/models/owner/name";
    std::filesystem::path joined = (base / path).lexically_normal();
    auto [baseEnd, joinedAt] =
        std::mismatch(base.begin(), base.end(), joined.begin(), joined.end());
    return baseEnd == base.end() && joinedAt != joined.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf({data, size});
    std::size_t sum = 0;
    try {
        for (const parlet::RepoFile& file : parlet::parseTreeListing(text)) {
            fuzz::require(file.size >= 0, "negative size of " + file.path);
            if (parlet::isSafeRepoPath(file.path)) {
                fuzz::require(staysInside(file.path), "safe path leaves the folder: " + file.path);
            }
            sum += file.path.size();
        }
    } catch (const parlet::HubError& error) {
        fuzz::require(error.kind() == parlet::HubError::Kind::invalidResponse, error.what());
    }
    if (std::optional<std::string> commit = parlet::parseRevisionCommit(text)) {
        fuzz::require(parlet::isHexDigest(*commit, 40), "a commit that is no digest: " + *commit);
        sum += commit->size();
    }
    if (std::optional<std::string> next = parlet::nextPageLink(text)) {
        fuzz::require(text.find(*next) != std::string_view::npos, "link not taken from the header");
        sum += next->size();
    }
    if (parlet::isSafeRepoPath(text)) {
        fuzz::require(staysInside(std::string(text)), "safe path leaves the folder");
    }
    fuzz::keep(sum);
    return 0;
}

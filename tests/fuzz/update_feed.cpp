// The update feed and the shipped changelog, JSON from outside: a feed is read or refused with
// UpdateFeedError, and one that is read writes back and reads back equal; the changelog reader
// never throws; no entry of a feed is newer than its latest, and no version newer than itself.
// fuzz-libs: vendra_updates

#include "FuzzSupport.h"
#include "updates/UpdateFeed.h"
#include "updates/Version.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::textOf({data, size});
    std::size_t sum = vendra::parseChangelog(text).size();
    try {
        const vendra::UpdateInfo info = vendra::parseUpdateFeed(text);
        const nlohmann::json written = info;
        fuzz::require(vendra::parseUpdateFeed(written.dump()) == info,
                      "a feed written back reads differently");
        if (const auto latest = info.latest()) {
            for (const vendra::ChangelogEntry& entry : info.entries) {
                fuzz::require(!vendra::isNewer(entry.version, latest->version),
                              "an entry is newer than the latest: " + entry.version);
                sum += entry.notes.text("cs").value_or("").size();
            }
            fuzz::require(!vendra::isNewer(latest->version, latest->version),
                          "a version is newer than itself: " + latest->version);
        }
    } catch (const vendra::UpdateFeedError&) {
    }
    fuzz::keep(sum);
    return 0;
}

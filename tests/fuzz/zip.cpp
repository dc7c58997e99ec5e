// Zip extraction: an archive is extracted whole or refused with ZipError. What is extracted
// never adds up to more than the archive, one entry alone matches the whole extraction, and the
// extracted entries archive and extract again unchanged.

#include "FuzzSupport.h"
#include "files/ZipArchive.h"

using vendra::ZipArchive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, std::vector<std::uint8_t>> entries;
    try {
        entries = ZipArchive::extract({data, size});
    } catch (const ZipArchive::ZipError&) {
        return 0;
    }
    std::size_t total = 0;
    std::vector<ZipArchive::Entry> list;
    for (const auto& [name, bytes] : entries) {
        total += bytes.size();
        list.push_back({name, bytes});
    }
    fuzz::require(total <= size,
                  "extracted " + std::to_string(total) + " bytes from " + std::to_string(size));
    const auto project = ZipArchive::extractEntry({data, size}, "project.json");
    const auto found = entries.find("project.json");
    fuzz::require(project.has_value() == (found != entries.end()) &&
                      (!project || *project == found->second),
                  "extractEntry disagrees with extract");
    fuzz::require(ZipArchive::extract(ZipArchive::archive(list)) == entries,
                  "archiving the extracted entries changed them");
    return 0;
}

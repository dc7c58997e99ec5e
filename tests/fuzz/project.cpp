// Project files: a zip archive or the bare JSON of older files becomes a Project or fails with
// ZipError or JsonFormatError. A project that was read saves and reads back equal, but for the
// absolute video path of older files, which is read and never written.

#include "files/Project.h"

#include "FuzzSupport.h"
#include "files/ZipArchive.h"

using vendra::Project;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Project project;
    try {
        project = Project::decode({data, size});
    } catch (const vendra::ZipArchive::ZipError&) {
        return 0;
    } catch (const vendra::JsonFormatError&) {
        return 0;
    }
    std::vector<std::uint8_t> saved;
    try {
        saved = project.encoded();
    } catch (const vendra::JsonFormatError&) {
        // Numbers beyond a double's range read as infinity, which JSON cannot hold.
        return 0;
    }
    Project expected = project;
    expected.videoPath.reset();
    fuzz::require(Project::decode(saved) == expected, "saving and reading changed the project");
    return 0;
}

/*
 * Tests saving and opening Project files. encoded packs a project into a ZIP archive of
 * manifest.json and project.json, and decode reads either that archive or the bare JSON of older
 * files. Further tests cover the shape of the JSON, the errors raised for broken archives and
 * broken JSON, and the two ways the video is found. relativePath computes the path stored at save
 * time, and resolveVideoURL turns it back into a file, trying the path relative to the project
 * file before the absolute one. sampleProject and projectJson give the tests a filled project and
 * the raw JSON inside its archive.
 */
#include "TestFiles.h"
#include "files/Project.h"
#include "files/ZipArchive.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vendra {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;

Project sampleProject() {
    Project project;
    project.videoRelativePath = "../Movies/clip.mp4";
    // The words carry Czech accents, so the round trip has to keep UTF-8 text; the second cue has
    // an empty line list.
    project.words = {{" Dobrý", 0.0, 0.42}, {" den,", 0.42, 0.8}, {" světe.", 1.1, 1.6}};
    project.cues = {
        SubtitleCue{
            .id = Uuid::random(), .start = 0, .end = 1.6, .lines = {"Dobrý den,", "světe."}},
        SubtitleCue{.id = Uuid::random(), .start = 2.0, .end = 3.25, .lines = {}}};
    project.settings.maxLines = 3;
    project.settings.minGap = 0.1;
    project.settings.maxCPS = 15.5;
    project.modelRawValue = "openai_whisper-small";
    return project;
}

std::string projectJson(const Project& project) {
    // at throws if the archive has no project.json entry, so a missing entry fails the test
    // loudly.
    const auto bytes = ZipArchive::extract(project.encoded()).at("project.json");
    return {bytes.begin(), bytes.end()};
}

TEST(Project, SavedAndOpenedAgainIsTheSame) {
    const Project project = sampleProject();
    // Both a filled project and a default one must decode equal to what was encoded.
    EXPECT_EQ(Project::decode(project.encoded()), project);

    Project bare;
    EXPECT_EQ(Project::decode(bare.encoded()), bare);
}

TEST(Project, FileIsAStoredZipOfManifestThenProject) {
    const auto bytes = sampleProject().encoded();
    const auto entries = ZipArchive::extract(bytes);
    // Exactly two entries; manifest.json holds only the app name and format number 1.
    ASSERT_EQ(entries.size(), 2u);
    const auto& manifest = entries.at("manifest.json");
    EXPECT_EQ(nlohmann::json::parse(manifest.begin(), manifest.end()),
              nlohmann::json({{"app", "Vendra"}, {"format", 1}}));

    test::TempDir dir;
    const fs::path file = dir.path() / "work.vendra";
    test::writeFile(file, std::string(bytes.begin(), bytes.end()));
    // Runs the system unzip and zipinfo tools on the written file. The archive must pass their
    // check and list manifest.json before project.json. The path is single-quoted for the shell.
    const auto tested = test::runCommand("unzip -t '" + file.string() + "'");
    EXPECT_EQ(tested.exitStatus, 0) << tested.output;
    const auto listed = test::runCommand("zipinfo -1 '" + file.string() + "'");
    EXPECT_EQ(listed.output, "manifest.json\nproject.json\n");
}

TEST(Project, JsonIsIndentedSortedAndWithoutNullsOrAbsolutePath) {
    Project project = sampleProject();
    project.videoPath = "/Users/ana/Movies/clip.mp4";
    const std::string json = projectJson(project);
    // Two-space indentation: the top-level cues key starts on its own line indented by two spaces.
    EXPECT_NE(json.find("\n  \"cues\": ["), std::string::npos) << json;
    EXPECT_EQ(json.find("null"), std::string::npos) << json;
    // The absolute path is read from older files but never written.
    EXPECT_EQ(json.find("videoPath"), std::string::npos) << json;
    // Each key must appear after the previous one, so the top-level keys are written in sorted
    // order.
    std::size_t previous = 0;
    for (const char* key : {"\"cues\"", "\"modelRawValue\"", "\"settings\"", "\"version\"",
                            "\"videoRelativePath\"", "\"words\""}) {
        const auto at = json.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }

    // Unset optional fields are left out rather than written as null.
    const std::string empty = projectJson(Project{});
    EXPECT_EQ(empty.find("videoRelativePath"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("modelRawValue"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("null"), std::string::npos) << empty;
}

TEST(Project, NonFiniteNumbersFailTheSave) {
    Project project = sampleProject();
    // JSON cannot hold NaN or infinity, so encoding such a value throws instead of writing invalid
    // text.
    project.cues[0].end = NAN;
    EXPECT_THROW(project.encoded(), JsonFormatError);
    project = sampleProject();
    project.settings.maxDuration = INFINITY;
    EXPECT_THROW(project.encoded(), JsonFormatError);
}

TEST(Project, OpensBareJsonOfOlderFiles) {
    // Bare JSON rather than an archive: the older form with an absolute videoPath, a null
    // modelRawValue and an unknown extra key that must be ignored.
    const std::string json = R"({
        "version": 7, "videoPath": "/old/clip.mp4", "modelRawValue": null, "extra": [1, 2],
        "words": [{"text": " Ahoj", "start": 0.5, "end": 0.9}],
        "cues": [{"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "start": 0.5, "end": 0.9,
                  "lines": ["Ahoj"]}],
        "settings": {"maxLineLength": 40, "maxLines": 1, "maxCPS": 20, "minDuration": 1,
                     "maxDuration": 6, "minGap": 0.083, "pauseBreak": 0.5}})";
    const Project project = Project::decode(bytesOf(json));
    EXPECT_EQ(project.version, 7);
    EXPECT_EQ(project.videoPath, "/old/clip.mp4");
    EXPECT_FALSE(project.videoRelativePath.has_value());
    EXPECT_FALSE(project.modelRawValue.has_value());
    ASSERT_EQ(project.words.size(), 1u);
    EXPECT_EQ(project.words[0].text, " Ahoj");
    ASSERT_EQ(project.cues.size(), 1u);
    // The UUID is read in lowercase and written back in uppercase by toString.
    EXPECT_EQ(project.cues[0].id.toString(), "0F8FAD5B-D9CB-469F-A165-70867728950E");
    EXPECT_EQ(project.settings.maxLines, 1);
    EXPECT_EQ(project.settings.pauseBreak, 0.5);
}

TEST(Project, UnreadableFilesFail) {
    // An archive without project.json fails as a corrupt archive, not as a JSON error.
    const auto withoutProject = ZipArchive::archive({{"manifest.json", bytesOf("{}")}});
    try {
        Project::decode(withoutProject);
        FAIL() << "an archive without project.json was accepted";
    } catch (const ZipArchive::ZipError& error) {
        EXPECT_EQ(error.kind(), ZipArchive::ZipError::Kind::corrupt);
    }
    // A project entry whose bytes are shared with a second record is refused, not copied twice.
    auto shared = ZipArchive::archive({{"project.json", bytesOf(projectJson(sampleProject()))}});
    // Under the ZIP format the file ends with a 22-byte end-of-central-directory record. Before it
    // here sits the one central directory record: 46 fixed bytes plus the 12-byte name
    // project.json. record is therefore that record's start offset.
    const std::size_t record = shared.size() - 22 - (46 + 12);
    // Copies the central directory record in front of the end record, giving two records that
    // point at the same entry data.
    shared.insert(shared.end() - 22, shared.begin() + std::ptrdiff_t(record), shared.end() - 22);
    // Offsets 8 and 10 of the end record hold the entry counts on this disk and in total. Offset
    // 12 holds the central directory size, now two records of 58 bytes.
    shared[shared.size() - 22 + 8] = shared[shared.size() - 22 + 10] = 2;
    shared[shared.size() - 22 + 12] = 2 * (46 + 12);
    EXPECT_THROW(Project::decode(shared), ZipArchive::ZipError);
    // With the counts back at one, the reader stops after the first record, so the same bytes open
    // without error.
    shared[shared.size() - 22 + 8] = shared[shared.size() - 22 + 10] = 1;
    EXPECT_NO_THROW(Project::decode(shared));

    auto truncated = sampleProject().encoded();
    // Cutting the archive in half removes the end record, so opening it fails as a ZIP error.
    truncated.resize(truncated.size() / 2);
    EXPECT_THROW(Project::decode(truncated), ZipArchive::ZipError);

    const std::string valid = projectJson(sampleProject());
    // Builds a variant of the valid JSON with one substring replaced; the EXPECT_NE catches a
    // pattern that no longer matches the written JSON.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Each text is given bare, so it is parsed as JSON and must fail with JsonFormatError. The
    // cases are empty or unfinished text, a non-object, a string holding invalid UTF-8, and a
    // version that is fractional, a string or missing. The rest are null or mistyped words and
    // cues, a wrong type for modelRawValue or maxLines, and a missing settings field.
    const std::vector<std::string> invalid{
        "",
        "{",
        "[]",
        "\"\xC3\" ",
        replaced("\"version\": 1", "\"version\": 1.5"),
        replaced("\"version\": 1", "\"version\": \"1\""),
        replaced("\"version\": 1", "\"versio\": 1"),
        replaced("\"words\": [", "\"words\": null, \"w\": ["),
        replaced("\"cues\": [", "\"cues\": {\"x\": ["),
        replaced("\"modelRawValue\": \"openai_whisper-small\"", "\"modelRawValue\": 5"),
        replaced("\"maxLines\": 3", "\"maxLines\": \"3\""),
        replaced("\"minGap\": 0.1,", ""),
    };
    for (const std::string& text : invalid) {
        EXPECT_THROW(Project::decode(bytesOf(text)), JsonFormatError) << text;
    }
    // A malformed cue id is checked inside an archive, so the JSON error must also come through
    // the ZIP path.
    const std::string badId = replaced("\"id\": \"", "\"id\": \"X");
    EXPECT_THROW(Project::decode(ZipArchive::archive({{"project.json", bytesOf(badId)}})),
                 JsonFormatError);
}

TEST(Project, RelativePathOfVideo) {
    // The cases are a sibling folder, the same folder with and without a trailing slash, dot and
    // dot-dot segments in both paths, and a nested file. They also include a path with a space
    // three levels up, and a folder whose name is only a prefix of another, which must not count
    // as containing it.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"/Users/ana/Movies/clip.mp4", "/Users/ana/Projects", "../Movies/clip.mp4"},
        {"/Users/ana/Movies/clip.mp4", "/Users/ana/Movies", "clip.mp4"},
        {"/Users/ana/Movies/clip.mp4", "/Users/ana/Movies/", "clip.mp4"},
        {"/a/b/./c/../clip.mp4", "/a/b/x/..", "clip.mp4"},
        {"/a/b/sub/deeper/v.mp4", "/a/b", "sub/deeper/v.mp4"},
        {"/x/y z.mp4", "/a/b/c", "../../../x/y z.mp4"},
        {"/Users/ana/Movies2/clip.mp4", "/Users/ana/Movies", "../Movies2/clip.mp4"},
    };
    for (const auto& [file, folder, expected] : cases) {
        EXPECT_EQ(Project::relativePath(file, folder), expected) << file << " from " << folder;
    }
}

TEST(Project, RelativePathDoesNotFollowSymbolicLinks) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "real" / "inner");
    fs::create_directory_symlink(dir.path() / "real" / "inner", dir.path() / "link");
    // The result is computed from the path text alone: the link stays in the path instead of being
    // resolved to real/inner, which would give inner/clip.mp4.
    EXPECT_EQ(Project::relativePath(dir.path() / "link" / "clip.mp4", dir.path() / "real"),
              "../link/clip.mp4");
}

TEST(Project, FindsTheVideoRelativeFirstThenAbsolute) {
    test::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "home" / "Movies");
    fs::create_directories(root / "home" / "Projects");
    test::writeFile(root / "home" / "Movies" / "clip.mp4", "video");
    const fs::path projectFile = root / "home" / "Projects" / "work.vendra";

    Project project;
    project.videoRelativePath =
        Project::relativePath(root / "home" / "Movies" / "clip.mp4", projectFile.parent_path());
    EXPECT_EQ(project.videoRelativePath, "../Movies/clip.mp4");
    // resolveVideoURL applies the relative path from the folder holding the project file.
    EXPECT_EQ(project.resolveVideoURL(projectFile), root / "home" / "Movies" / "clip.mp4");

    // The project folder moved together with its video.
    fs::rename(root / "home", root / "moved");
    const fs::path movedProject = root / "moved" / "Projects" / "work.vendra";
    EXPECT_EQ(project.resolveVideoURL(movedProject), root / "moved" / "Movies" / "clip.mp4");

    // Only the video moved: missing, unless the old absolute path still points at it.
    fs::create_directory(root / "elsewhere");
    fs::rename(root / "moved" / "Movies" / "clip.mp4", root / "elsewhere" / "clip.mp4");
    // The relative path now points at nothing and videoPath is unset, so no file is found.
    EXPECT_FALSE(project.resolveVideoURL(movedProject).has_value());
    project.videoPath = (root / "elsewhere" / "clip.mp4").string();
    EXPECT_EQ(project.resolveVideoURL(movedProject), root / "elsewhere" / "clip.mp4");

    // Both present: the relative one wins.
    test::writeFile(root / "moved" / "Movies" / "clip.mp4", "other video");
    EXPECT_EQ(project.resolveVideoURL(movedProject), root / "moved" / "Movies" / "clip.mp4");

    // A default project has neither path and resolves to nothing.
    EXPECT_FALSE(Project{}.resolveVideoURL(movedProject).has_value());
}

} // namespace
} // namespace vendra

/*
 * Tests CRC32 and ZipArchive. It checks the checksum against standard values and zlib, writes
 * stored archives and reads them back with extract or extractEntry, and tries them against the
 * zip, unzip and zipinfo tools through TempDir and runCommand. Damage tests patch fields at fixed
 * offsets with put32 and expect a ZipError kind through extractFailure. The offsets follow the
 * stored layout: for each entry a 30-byte local header, its name and its data; then one 46-byte
 * central record plus name per entry; then the 22-byte end record.
 */
#include "TestFiles.h"
#include "files/CRC32.h"
#include "files/ZipArchive.h"

#include <functional>
#include <gtest/gtest.h>
#include <zlib.h>

namespace vendra {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = ZipArchive::ZipError::Kind;
using test::bytesOf;

std::vector<ZipArchive::Entry> projectEntries() {
    return {{"manifest.json", bytesOf("{\n  \"app\": \"Vendra\",\n  \"format\": 1\n}")},
            {"project.json", bytesOf("{\"version\": 1, \"text\": \"Příliš žluťoučký kůň\"}")}};
}

// Returns the kind of the ZipError thrown; when nothing is thrown, the failure is already
// recorded, so the returned corrupt cannot hide it.
Kind extractFailure(const Bytes& bytes) {
    try {
        ZipArchive::extract(bytes);
    } catch (const ZipArchive::ZipError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "extract accepted the bytes";
    return Kind::corrupt;
}

// unzip -t prints "testing: <name>" and, after some padding, "OK" on one line per entry.
bool entryTestedOk(const std::string& output, const std::string& name) {
    // The space after the name keeps a longer name that begins with it from matching.
    const auto at = output.find("testing: " + name + " ");
    if (at == std::string::npos) {
        return false;
    }
    const auto lineEnd = output.find('\n', at);
    // With no newline after the match, npos makes substr take the rest of the output.
    const std::string line = output.substr(at, lineEnd - at);
    return line.ends_with(" OK");
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Writes the value low byte first, the byte order of ZIP fields, e.g. 0x414FA339 goes in
        // as 39 A3 4F 41.
        bytes[at + i] = std::uint8_t(value >> (8 * i));
    }
}

TEST(CRC32, StandardCheckValues) {
    EXPECT_EQ(CRC32::checksum(bytesOf("123456789")), 0xCBF43926u);
    EXPECT_EQ(CRC32::checksum({}), 0u);
    EXPECT_EQ(CRC32::checksum(bytesOf("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

TEST(CRC32, AgreesWithZlibForEveryLengthAndAlignment) {
    Bytes data(300);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = std::uint8_t(i * 131 + 7);
    }
    // Start offsets 0 to 7 shift the data against any word alignment, and lengths step by 7 from
    // 0, so empty and odd lengths are covered; zlib's crc32 seeded with 0 is the reference.
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length = 0; start + length <= data.size(); length += 7) {
            const std::span<const std::uint8_t> slice(data.data() + start, length);
            const auto expected = crc32(0, slice.data(), static_cast<uInt>(slice.size()));
            ASSERT_EQ(CRC32::checksum(slice), expected) << start << " " << length;
        }
    }
}

TEST(ZipArchive, RoundTripKeepsNamesAndBytes) {
    const auto entries = projectEntries();
    const auto extracted = ZipArchive::extract(ZipArchive::archive(entries));
    ASSERT_EQ(extracted.size(), 2u);
    EXPECT_EQ(extracted.at("manifest.json"), entries[0].data);
    EXPECT_EQ(extracted.at("project.json"), entries[1].data);
}

TEST(ZipArchive, EmptyArchiveIsOnlyTheEndRecord) {
    const Bytes bytes = ZipArchive::archive({});
    // An empty archive is just its 22-byte end record, with every count, size and offset zero.
    const Bytes expected{0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0,
                         0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(ZipArchive::extract(bytes).empty());
}

TEST(ZipArchive, LayoutOfOneEntry) {
    const Bytes bytes = ZipArchive::archive({{"a.txt", bytesOf("hello")}});
    // 30 + 5 + 5 local, 46 + 5 central, 22 end.
    ASSERT_EQ(bytes.size(), 113u);
    // The first 14 bytes of the local header must match exactly, and the four after them hold the
    // data's CRC-32, low byte first.
    const Bytes localHeader{0x50, 0x4B, 0x03, 0x04, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(localHeader.begin(), localHeader.end(), bytes.begin()));
    const std::uint32_t crc = CRC32::checksum(bytesOf("hello"));
    EXPECT_EQ(bytes[14] | bytes[15] << 8 | bytes[16] << 16 | std::uint32_t(bytes[17]) << 24, crc);
    EXPECT_EQ(bytes[40], 0x50); // central directory right after the data
    EXPECT_EQ(bytes[41], 0x4B);
    EXPECT_EQ(bytes[42], 0x01);
    EXPECT_EQ(bytes[43], 0x02);
    EXPECT_EQ(bytes[113 - 22 + 16], 40); // end record: directory offset
    EXPECT_EQ(bytes[113 - 22 + 12], 51); // end record: directory size
}

TEST(ZipArchive, CommonToolsAcceptWrittenArchive) {
    test::TempDir dir;
    const auto file = dir.path() / "archive.vendra";
    const Bytes bytes = ZipArchive::archive(projectEntries());
    test::writeFile(file, std::string(bytes.begin(), bytes.end()));

    // Needs unzip and zipinfo on the PATH; the path goes in single quotes for the shell.
    const auto tested = test::runCommand("unzip -t '" + file.string() + "'");
    EXPECT_EQ(tested.exitStatus, 0) << tested.output;
    EXPECT_TRUE(entryTestedOk(tested.output, "manifest.json")) << tested.output;
    EXPECT_TRUE(entryTestedOk(tested.output, "project.json")) << tested.output;
    EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;

    const auto listed = test::runCommand("zipinfo -v '" + file.string() + "'");
    EXPECT_EQ(listed.exitStatus, 0) << listed.output;
    std::size_t stored = 0;
    // Every compression method line of zipinfo -v must say stored, and there must be exactly one
    // per entry.
    for (auto at = listed.output.find("compression method:"); at != std::string::npos;
         at = listed.output.find("compression method:", at + 1)) {
        const auto lineEnd = listed.output.find('\n', at);
        EXPECT_NE(listed.output.substr(at, lineEnd - at).find("none (stored)"), std::string::npos)
            << listed.output;
        ++stored;
    }
    EXPECT_EQ(stored, 2u) << listed.output;
}

TEST(ZipArchive, ReadsStoredArchiveOfZipTool) {
    test::TempDir dir;
    test::writeFile(dir.path() / "one.txt", "first entry\n");
    test::writeFile(dir.path() / "two.txt", std::string(1000, 'x'));
    // -0 makes zip store the files uncompressed, so extract can read them; -q keeps its own output
    // quiet.
    const auto made = test::runCommand("cd '" + dir.path().string() +
                                       "' && zip -q -0 stored.zip one.txt two.txt");
    ASSERT_EQ(made.exitStatus, 0) << made.output;

    // The tool writes extra fields in both headers, so this checks that data is found past them.
    const auto extracted = ZipArchive::extract(test::readFile(dir.path() / "stored.zip"));
    ASSERT_EQ(extracted.size(), 2u);
    EXPECT_EQ(extracted.at("one.txt"), bytesOf("first entry\n"));
    EXPECT_EQ(extracted.at("two.txt"), Bytes(1000, 'x'));
}

TEST(ZipArchive, DeflatedArchiveOfZipToolIsUnsupported) {
    test::TempDir dir;
    test::writeFile(dir.path() / "text.txt", std::string(5000, 'a'));
    const auto made =
        test::runCommand("cd '" + dir.path().string() + "' && zip -q -9 deflated.zip text.txt");
    ASSERT_EQ(made.exitStatus, 0) << made.output;
    const Bytes bytes = test::readFile(dir.path() / "deflated.zip");
    // 5000 repeated letters shrink far below 1000 bytes, which confirms that zip really compressed
    // the entry.
    ASSERT_LT(bytes.size(), 1000u); // really compressed
    EXPECT_EQ(extractFailure(bytes), Kind::unsupportedCompression);
}

TEST(ZipArchive, CommentAfterEndRecordAndBytesBeforeArchive) {
    Bytes bytes = ZipArchive::archive(projectEntries());
    const std::string comment = "saved by a test";
    // The last two bytes of the end record are the comment length; setting its low byte to 15 and
    // appending the text makes a valid archive comment, which extract must skip when it looks for
    // the end record.
    bytes[bytes.size() - 2] = std::uint8_t(comment.size());
    bytes.insert(bytes.end(), comment.begin(), comment.end());
    EXPECT_EQ(ZipArchive::extract(bytes).size(), 2u);

    // Leading bytes shift every record, so the recorded offsets no longer hold.
    Bytes prefixed = bytesOf("junk");
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(extractFailure(prefixed), Kind::corrupt);
}

TEST(ZipArchive, WrongChecksumIsStillExtracted) {
    Bytes bytes = ZipArchive::archive({{"a.txt", bytesOf("hello")}});
    // The CRC-32 sits at offset 14 of the local header and at offset 16 of the central record,
    // which begins at 40; extract still returns the data when both are wrong.
    put32(bytes, 14, 0xDEADBEEF);      // local header
    put32(bytes, 40 + 16, 0xDEADBEEF); // central directory header
    EXPECT_EQ(ZipArchive::extract(bytes).at("a.txt"), bytesOf("hello"));
}

TEST(ZipArchive, LaterEntryWithSameNameWins) {
    const auto extracted =
        ZipArchive::extract(ZipArchive::archive({{"a", bytesOf("old")}, {"a", bytesOf("new")}}));
    ASSERT_EQ(extracted.size(), 1u);
    EXPECT_EQ(extracted.at("a"), bytesOf("new"));
}

TEST(ZipArchive, DamagedArchivesAreCorrupt) {
    const Bytes good = ZipArchive::archive({{"a.txt", bytesOf("hello")}});
    // In this one-entry archive the data starts at 35 (30 + 5 for a.txt), the central record at
    // 40, and the end record at end.
    const std::size_t end = good.size() - 22;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // Each damage breaks one field. Resizing to 37 cuts off the data after two of its five bytes.
    // The end record holds the entry count at 10 and the directory offset at 16, and the central
    // record holds the data size at 20, the name length at 28 and the local header offset at 42.
    const std::vector<Case> cases{
        {"cut in the middle of the data", [](Bytes& b) { b.resize(37); }},
        {"shorter than an end record", [](Bytes& b) { b.resize(21); }},
        {"no end record", [end](Bytes& b) { b[end] = 'X'; }},
        {"directory offset past the end", [end](Bytes& b) { put32(b, end + 16, 0xFFFFFFF0); }},
        {"more entries counted than present", [end](Bytes& b) { b[end + 10] = 2; }},
        {"data size past the end", [](Bytes& b) { put32(b, 40 + 20, 0xFFFFFFFF); }},
        {"local header offset past the end", [](Bytes& b) { put32(b, 40 + 42, 0xFFFFFFFF); }},
        {"name length past the end", [](Bytes& b) { b[40 + 28] = 0xFF; }},
        {"bad directory signature", [](Bytes& b) { b[40] = 'Q'; }},
    };
    for (const auto& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_EQ(extractFailure(bytes), Kind::corrupt) << c.what;
    }
}

// One stored entry of `size` bytes whose central directory lists it `copies` times under
// different names, every record pointing at the same local header and data.
Bytes fanOutArchive(std::size_t copies, std::size_t size) {
    // Keeps the local header and data of a one-entry archive with the one-character name 0.
    const Bytes one = ZipArchive::archive({{"0", Bytes(size, 'x')}});
    // The central record takes 46 bytes plus the 1-byte name, so it starts 22 + 47 bytes before
    // the end.
    const std::size_t directoryStart = one.size() - 22 - (46 + 1);
    Bytes bytes(one.begin(), one.begin() + std::ptrdiff_t(directoryStart));
    for (std::size_t copy = 0; copy < copies; ++copy) {
        const std::string name = std::to_string(copy);
        Bytes header(one.begin() + std::ptrdiff_t(directoryStart),
                     one.begin() + std::ptrdiff_t(directoryStart + 46));
        // Only the name length at offsets 28 and 29 changes; each copy still points at the local
        // header at 0, so every name shares the same data.
        header[28] = std::uint8_t(name.size());
        header[29] = std::uint8_t(name.size() >> 8);
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    Bytes end(one.end() - 22, one.end());
    // Both 16-bit entry counts in the end record become copies; the directory offset stays right
    // because the directory still begins at directoryStart.
    end[8] = end[10] = std::uint8_t(copies);
    end[9] = end[11] = std::uint8_t(copies >> 8);
    // The directory size grows with the names, e.g. 8000 records of 46 bytes plus one to four
    // digits each.
    put32(end, 12, std::uint32_t(bytes.size() - directoryStart));
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

TEST(ZipArchive, EntriesSharingBytesAreCorrupt) {
    // 8000 names for the same 64 KiB: half a megabyte that would extract to half a gigabyte.
    const Bytes fanOut = fanOutArchive(8000, 64 * 1024);
    // 8000 records of at most 50 bytes come to under 400000 bytes, so with the data the file stays
    // below 512 KiB.
    ASSERT_LT(fanOut.size(), 512u * 1024);
    EXPECT_EQ(extractFailure(fanOut), Kind::corrupt);
    // extractEntry checks the whole directory too, so it refuses even though the entry named 0 is
    // sound on its own.
    EXPECT_THROW(ZipArchive::extractEntry(fanOut, "0"), ZipArchive::ZipError);
    // One record alone is a sound archive.
    EXPECT_EQ(ZipArchive::extract(fanOutArchive(1, 64 * 1024)).at("0").size(), 64u * 1024);

    // The second entry's local header starts inside the first entry's data.
    Bytes partial = ZipArchive::archive({{"a", bytesOf("0123456789")}, {"b", bytesOf("xy")}});
    // Both names are one byte, so each central record is 47 bytes and the second starts one record
    // after the directory start.
    const std::size_t secondRecord = partial.size() - 22 - 2 * (46 + 1) + (46 + 1);
    // Offset 42 holds the local header offset; 30 + 1 + 4 = 35 points four bytes into the data of
    // a, which runs from 31 to 40.
    put32(partial, secondRecord + 42, 30 + 1 + 4);
    EXPECT_EQ(extractFailure(partial), Kind::corrupt);

    // Adjacent entries share no byte and are fine; so are empty entries.
    const auto entries =
        ZipArchive::extract(ZipArchive::archive({{"a", {}}, {"b", bytesOf("x")}, {"c", {}}}));
    EXPECT_EQ(entries.size(), 3u);
}

TEST(ZipArchive, ExtractEntryCopiesOnlyTheNamedEntry) {
    const Bytes bytes = ZipArchive::archive({{"a", bytesOf("first")},
                                             {"project.json", bytesOf("old")},
                                             {"project.json", bytesOf("new")}});
    // Of two entries with the same name the later one is returned, as with extract; an absent name
    // gives an empty optional rather than an error.
    EXPECT_EQ(ZipArchive::extractEntry(bytes, "project.json"), bytesOf("new"));
    EXPECT_EQ(ZipArchive::extractEntry(bytes, "a"), bytesOf("first"));
    EXPECT_FALSE(ZipArchive::extractEntry(bytes, "b").has_value());

    // The rest of the archive is still checked.
    Bytes compressedOther = bytes;
    // The directory is 3 * 46 bytes plus names of 1, 12 and 12 bytes, so this points at byte 10 of
    // the first central record, the compression method of entry a.
    compressedOther[compressedOther.size() - 22 - 3 * 46 - 1 - 2 * 12 + 10] = 8;
    try {
        ZipArchive::extractEntry(compressedOther, "project.json");
        ADD_FAILURE() << "a compressed entry was accepted";
    } catch (const ZipArchive::ZipError& error) {
        EXPECT_EQ(error.kind(), Kind::unsupportedCompression);
    }
}

TEST(ZipArchive, InvalidUtf8NameBecomesEmpty) {
    // A name that is not valid UTF-8 is kept under the empty string rather than rejected.
    const auto extracted = ZipArchive::extract(ZipArchive::archive({{"\xC3(", bytesOf("x")}}));
    ASSERT_EQ(extracted.size(), 1u);
    EXPECT_EQ(extracted.begin()->first, "");
}

} // namespace
} // namespace vendra

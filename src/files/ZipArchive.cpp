/*
 * Writes and reads zip archives held entirely in memory, using only stored (uncompressed) entries.
 * archive() writes each entry as a local header followed by its name and data. It builds the
 * matching central-directory records in a second buffer and appends that buffer and an end record
 * after the last entry. On the reading side, readDirectory() finds the end record, walks the
 * central directory, bounds-checks every record against the input and rejects entries whose byte
 * ranges overlap. extract() and extractEntry() then copy data out of the views it returns. Every
 * multi-byte field is little-endian.
 */
#include "files/ZipArchive.h"

#include "files/CRC32.h"

#include <algorithm>
#include <unicode/utf8.h>

namespace vendra {
namespace {

constexpr std::uint32_t localHeaderSignature = 0x04034B50;
constexpr std::uint32_t centralHeaderSignature = 0x02014B50;
constexpr std::uint32_t endRecordSignature = 0x06054B50;
// Fixed parts of the three records. The writer emits exactly this many bytes before each
// variable-length name, and the reader adds them to an offset to reach the name or the data.
constexpr std::size_t localHeaderSize = 30;
constexpr std::size_t centralHeaderSize = 46;
constexpr std::size_t endRecordSize = 22;
constexpr std::uint16_t versionNeeded = 20;

void append16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    // Low byte first, so 0x1234 appends 0x34 and then 0x12.
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Shifts 0, 8, 16 and 24 emit the four bytes, lowest first.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

void appendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    // Views the string's characters as bytes without copying, so the view holds only while the
    // string lives unchanged.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // There is no bounds check here: each caller first proves, with fits() or by where the end
    // record can lie, that both bytes exist.
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The low half comes from the first two bytes and the high half from the next two, e.g. bytes
    // 50 4B 05 06 give 0x06054B50.
    return std::uint32_t(read16(bytes, at)) | std::uint32_t(read16(bytes, at + 2)) << 16;
}

// True when [start, start + length) lies inside the bytes, without overflowing.
bool fits(std::span<const std::uint8_t> bytes, std::uint64_t start, std::uint64_t length) {
    // Testing start first keeps size - start from wrapping around. With 100 bytes, start 90 and
    // length 20 fails because 20 > 10, and start 200 fails before any subtraction.
    return start <= bytes.size() && length <= bytes.size() - start;
}

// Gives the bytes unchanged as a name when they are well-formed UTF-8, and the empty string
// otherwise.
std::string nameFromBytes(std::span<const std::uint8_t> bytes) {
    const auto* data = bytes.data();
    // The cast cannot overflow because callers pass at most a 16-bit name length.
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past one code point and sets c negative for an ill-formed sequence.
        U8_NEXT(data, i, length, c);
        if (c < 0) {
            return {};
        }
    }
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

// The message is picked by kind; callers tell failures apart through kind().
ZipArchive::ZipError::ZipError(Kind kind)
    : std::runtime_error(kind == Kind::corrupt ? "ZipArchive.ZipError.corrupt"
                                               : "ZipArchive.ZipError.unsupportedCompression"),
      kind_(kind) {}

// Each local header's offset is the output size just before it is written, and the central record
// repeats that offset. For one entry named "a" with 3 bytes of data, the local part takes 30+1+3 =
// 34 bytes. The directory then starts at 34 and is 46+1 = 47 bytes long, and the end record starts
// at 81, for 103 bytes in all. An empty list gives only the 22-byte end record, with count, size
// and offset 0.
std::vector<std::uint8_t> ZipArchive::archive(const std::vector<Entry>& entries) {
    std::vector<std::uint8_t> output;
    std::vector<std::uint8_t> directory;
    for (const Entry& entry : entries) {
        // These static_casts narrow silently, so the limits stated on archive() must hold for the
        // fields to be right.
        const auto offset = static_cast<std::uint32_t>(output.size());
        const std::uint32_t checksum = CRC32::checksum(entry.data);
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        const auto nameLength = static_cast<std::uint16_t>(entry.name.size());

        append32(output, localHeaderSignature);
        append16(output, versionNeeded);
        append16(output, 0); // flags
        append16(output, 0); // stored
        append16(output, 0); // time
        append16(output, 0); // date
        append32(output, checksum);
        // A stored entry's compressed and uncompressed sizes are equal, so the same size is
        // written twice.
        append32(output, size);
        append32(output, size);
        append16(output, nameLength);
        append16(output, 0); // extra field
        appendBytes(output, bytesOf(entry.name));
        appendBytes(output, entry.data);

        append32(directory, centralHeaderSignature);
        append16(directory, versionNeeded); // made by
        append16(directory, versionNeeded);
        append16(directory, 0); // flags
        append16(directory, 0); // stored
        append16(directory, 0); // time
        append16(directory, 0); // date
        append32(directory, checksum);
        append32(directory, size);
        append32(directory, size);
        append16(directory, nameLength);
        append16(directory, 0); // extra field
        append16(directory, 0); // comment
        append16(directory, 0); // disk number
        append16(directory, 0); // internal attributes
        append32(directory, 0); // external attributes
        // The reader follows this offset back to the local header to find the entry's data.
        append32(directory, offset);
        appendBytes(directory, bytesOf(entry.name));
    }

    // The directory begins right after the last entry's data, which is where the end record says
    // it is.
    const auto directoryOffset = static_cast<std::uint32_t>(output.size());
    appendBytes(output, directory);
    const auto count = static_cast<std::uint16_t>(entries.size());
    append32(output, endRecordSignature);
    append16(output, 0); // this disk
    append16(output, 0); // directory disk
    // With a single disk, the entries on this disk and the total entries are the same count.
    append16(output, count);
    append16(output, count);
    append32(output, static_cast<std::uint32_t>(directory.size()));
    append32(output, directoryOffset);
    append16(output, 0); // comment
    return output;
}

namespace {

// One entry checked by readDirectory(). data views the caller's input bytes, so it is valid only
// while those bytes are.
struct StoredEntry {
    std::string name;
    std::span<const std::uint8_t> data;
    std::uint64_t start; // of the local header
    std::uint64_t end;   // past the data
};

// Every entry of the central directory, in its order, checked but not copied.
std::vector<StoredEntry> readDirectory(std::span<const std::uint8_t> bytes) {
    using Kind = ZipArchive::ZipError::Kind;
    // Input shorter than an end record cannot hold one.
    if (bytes.size() < endRecordSize) {
        throw ZipArchive::ZipError(Kind::corrupt);
    }
    // Searches backward from the last position where a whole end record fits, so trailing bytes
    // such as an archive comment are skipped and the last signature wins. read32 stays in bounds
    // because end never exceeds size - 22.
    std::size_t end = bytes.size() - endRecordSize;
    while (read32(bytes, end) != endRecordSignature) {
        if (end == 0) {
            throw ZipArchive::ZipError(Kind::corrupt);
        }
        --end;
    }

    // Within the end record, offset 10 holds the total entry count and 16 the directory's start.
    // position is 64-bit so the sums below cannot wrap.
    const std::uint16_t count = read16(bytes, end + 10);
    std::uint64_t position = read32(bytes, end + 16);
    std::vector<StoredEntry> entries;
    // A count of 0 yields no entries, and the overlap check below then passes trivially.
    for (std::uint16_t index = 0; index < count; ++index) {
        if (!fits(bytes, position, centralHeaderSize) ||
            read32(bytes, position) != centralHeaderSignature) {
            throw ZipArchive::ZipError(Kind::corrupt);
        }
        // Offsets within a central record: method at 10, compressed size at 20, the three variable
        // lengths at 28, 30 and 32, and the local header offset at 42.
        const std::uint16_t method = read16(bytes, position + 10);
        const std::uint32_t size = read32(bytes, position + 20);
        const std::uint16_t nameLength = read16(bytes, position + 28);
        const std::uint16_t extraLength = read16(bytes, position + 30);
        const std::uint16_t commentLength = read16(bytes, position + 32);
        const std::uint64_t localOffset = read32(bytes, position + 42);

        const std::uint64_t nameStart = position + centralHeaderSize;
        if (!fits(bytes, nameStart, nameLength)) {
            throw ZipArchive::ZipError(Kind::corrupt);
        }
        // The name is read before the method is checked, so a record whose name runs past the
        // input is reported corrupt even when it is also compressed.
        std::string name = nameFromBytes(bytes.subspan(nameStart, nameLength));
        if (method != 0) {
            throw ZipArchive::ZipError(Kind::unsupportedCompression);
        }
        if (!fits(bytes, localOffset, localHeaderSize)) {
            throw ZipArchive::ZipError(Kind::corrupt);
        }
        // The data's start comes from the local header's own name and extra lengths at offsets 26
        // and 28, which need not equal the central record's.
        const std::uint64_t dataStart = localOffset + localHeaderSize +
                                        read16(bytes, localOffset + 26) +
                                        read16(bytes, localOffset + 28);
        // The size is the central record's compressed-size field.
        if (!fits(bytes, dataStart, size)) {
            throw ZipArchive::ZipError(Kind::corrupt);
        }
        entries.push_back(
            {std::move(name), bytes.subspan(dataStart, size), localOffset, dataStart + size});
        // The next central record follows this one's name, extra field and comment.
        position = nameStart + nameLength + extraLength + commentLength;
    }

    // Entries sharing bytes would let a small file stand for many copies of its data.
    std::vector<const StoredEntry*> byStart;
    // The pointers are taken only after the last push_back, since a further push_back could
    // reallocate entries and leave them dangling.
    byStart.reserve(entries.size());
    for (const StoredEntry& entry : entries) {
        byStart.push_back(&entry);
    }
    // Orders the entries by where their local header starts; the entries vector itself keeps
    // directory order.
    std::ranges::sort(byStart, {}, &StoredEntry::start);
    // Each range is at least 30 bytes long, so comparing neighbours after the sort is enough. Two
    // records pointing at the same local offset give equal starts, so the second start lies below
    // the first end and the archive is rejected.
    for (std::size_t i = 1; i < byStart.size(); ++i) {
        if (byStart[i]->start < byStart[i - 1]->end) {
            throw ZipArchive::ZipError(Kind::corrupt);
        }
    }
    return entries;
}

} // namespace

std::map<std::string, std::vector<std::uint8_t>>
ZipArchive::extract(std::span<const std::uint8_t> bytes) {
    std::map<std::string, std::vector<std::uint8_t>> result;
    // Entries are inserted in directory order and insert_or_assign replaces, so the last duplicate
    // name wins. Every name that failed the UTF-8 check becomes "" and they share one key.
    for (StoredEntry& entry : readDirectory(bytes)) {
        result.insert_or_assign(std::move(entry.name),
                                std::vector<std::uint8_t>(entry.data.begin(), entry.data.end()));
    }
    return result;
}

std::optional<std::vector<std::uint8_t>>
ZipArchive::extractEntry(std::span<const std::uint8_t> bytes, const std::string& name) {
    const std::vector<StoredEntry> entries = readDirectory(bytes);
    // Searching from the back makes the last entry of a name win, matching extract().
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->name == name) {
            return std::vector<std::uint8_t>(entry->data.begin(), entry->data.end());
        }
    }
    return std::nullopt;
}

} // namespace vendra

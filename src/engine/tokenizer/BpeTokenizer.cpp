/*
 * Loads a tokenizer.json into a Tables object and uses it to turn text into token ids and back.
 * Loading fills several tables: per-id kinds, texts and raw bytes; text-to-id maps; an id for each
 * raw byte; and ranked merges keyed by id pair. encode cuts the text at added tokens. Each stretch
 * between them gets an optional leading space, is split into word pieces, and each piece is mapped
 * byte by byte to ids and merged in rank order. Results for short pieces are cached. decode joins
 * the stored bytes of each id and repairs invalid UTF-8 only at the end. Apart from the cache,
 * Tables is read-only after readTables returns.
 */
#include "engine/tokenizer/BpeTokenizer.h"

#include "engine/core/JsonNumbers.h"
#include "engine/tokenizer/AddedTokenMatcher.h"
#include "engine/tokenizer/ByteLevel.h"
#include "engine/tokenizer/PreTokenizer.h"
#include "engine/tokenizer/Utf8.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <queue>
#include <shared_mutex>
#include <unordered_map>

namespace parlet {

namespace {

// Ids above this are taken for a damaged file rather than a real vocabulary.
constexpr std::int64_t maximumId = 1 << 24;
// Real files nest a pre-tokenizer one or two levels deep; the bound keeps a hostile file from
// exhausting the stack.
constexpr int maximumPreTokenizerNesting = 8;
// Word pieces longer than this rarely repeat and are not cached.
constexpr std::size_t maximumCachedPieceBytes = 64;
// Once this many pieces are held, the next store empties the whole map instead of evicting single
// entries.
constexpr std::size_t cacheCapacity = 1 << 16;

// is_transparent here, together with std::equal_to<> in StringMap, lets find take a string_view
// without building a std::string; the lookups in PieceCache and tokenToId rely on both being
// transparent.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

template <typename Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

// rank is the position of the merge in the file's list, and lower ranks apply first; result is the
// vocabulary id of the two texts joined.
struct Merge {
    std::int32_t rank;
    std::int32_t result;
};

// Packs the left id into the upper 32 bits and the right into the lower, e.g. (1, 2) gives
// 0x0000000100000002. Ids here are non-negative, so distinct pairs get distinct keys.
std::uint64_t pairKey(std::int32_t left, std::int32_t right) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32) |
           static_cast<std::uint32_t>(right);
}

// Many encode calls can read at once under the shared lock, while store takes the lock
// exclusively. If two threads miss the same piece, both compute it and emplace keeps the first
// entry.
class PieceCache {
public:
    // Appends to out rather than replacing it, so ids already encoded before this piece stay in
    // place.
    bool find(std::string_view piece, std::vector<std::int64_t>& out) const {
        std::shared_lock lock(mutex_);
        const auto found = entries_.find(piece);
        if (found == entries_.end()) {
            return false;
        }
        out.insert(out.end(), found->second.begin(), found->second.end());
        return true;
    }

    // When the map is full it is cleared completely before the new entry goes in; ids is moved
    // into the map.
    void store(std::string_view piece, std::vector<std::int32_t> ids) {
        std::unique_lock lock(mutex_);
        if (entries_.size() >= cacheCapacity) {
            entries_.clear();
        }
        entries_.emplace(piece, std::move(ids));
    }

private:
    mutable std::shared_mutex mutex_;
    StringMap<std::vector<std::int32_t>> entries_;
};

// The member `key` of an object, or null when absent.
const nlohmann::json& member(const nlohmann::json& section, const char* key) {
    // Static, so the reference returned for a missing key stays valid after the call.
    static const nlohmann::json null;
    if (!section.is_object()) {
        return null;
    }
    const auto found = section.find(key);
    return found == section.end() ? null : *found;
}

std::string typeOf(const nlohmann::json& section) {
    const nlohmann::json& type = member(section, "type");
    // An empty string means "absent or not a string"; every caller treats it as "no type given".
    return type.is_string() ? type.get<std::string>() : std::string{};
}

// An option set to "" counts as unset, so models that write empty strings for unsupported options
// still load.
bool hasText(const nlohmann::json& section, const char* key) {
    const nlohmann::json& value = member(section, key);
    return value.is_string() && !value.get<std::string>().empty();
}

} // namespace

// kinds, texts and bytes are indexed by token id and grown by setToken; vocabularyIds and addedIds
// map token text to id.
struct BpeTokenizer::Tables {
    enum class Kind : std::uint8_t { none, vocabulary, added };

    std::vector<Kind> kinds;
    std::vector<std::string> texts;
    std::vector<std::string> bytes;
    StringMap<std::int32_t> vocabularyIds;
    StringMap<std::int32_t> addedIds;
    // For each raw byte, the vocabulary id of its one-character byte-level text, or -1 when the
    // vocabulary lacks it.
    std::array<std::int32_t, 256> byteIds{};
    // Set only when unk_token names an existing vocabulary entry; otherwise bytes without an id
    // are dropped while merging.
    std::optional<std::int32_t> unknownId;
    std::unordered_map<std::uint64_t, Merge> merges;
    AddedTokenMatcher addedTokens;
    bool addPrefixSpace = false;
    bool splitWords = true;
    mutable PieceCache cache;

    // Ids stay below idBound, set from the number of tokens the file declares.
    std::int64_t idBound = 0;

    void setToken(std::int64_t id, const std::string& text, Kind kind);
    std::vector<std::int32_t> mergePiece(std::string_view piece) const;
    void encodePiece(std::string_view piece, std::vector<std::int64_t>& out) const;
    void encodeSegment(std::string_view segment, std::vector<std::int64_t>& out) const;
};

// Rejects ids outside [0, idBound). The three arrays grow to id + 1, and any gaps are filled with
// Kind::none, so kinds.size() stays one past the largest id set. A later call with the same id
// overwrites the earlier one, so an added token replaces a vocabulary token that shares its id.
void BpeTokenizer::Tables::setToken(std::int64_t id, const std::string& text, Kind kind) {
    if (id < 0 || id >= idBound) {
        throw TokenizerError("Token id of " + text + " out of range: " + std::to_string(id) +
                             " (the file declares ids below " + std::to_string(idBound) + ")");
    }
    const auto index = static_cast<std::size_t>(id);
    if (index >= kinds.size()) {
        kinds.resize(index + 1, Kind::none);
        texts.resize(index + 1);
        bytes.resize(index + 1);
    }
    kinds[index] = kind;
    texts[index] = text;
    if (kind == Kind::added) {
        bytes[index] = text;
    } else {
        // Tokens outside the byte alphabet (a plain "<|endoftext|>" in some vocabularies) decode
        // to their own text.
        bytes[index] = byteLevel::tokenTextToBytes(text).value_or(text);
    }
}

// Turns the piece into a doubly linked list of byte symbols addressed by index. The first symbol
// has previous -1 and the last has next == count. Merges always fold the right symbol into the
// left one.
std::vector<std::int32_t> BpeTokenizer::Tables::mergePiece(std::string_view piece) const {
    struct Symbol {
        std::int32_t id;
        std::int32_t previous;
        std::int32_t next;
    };
    std::vector<Symbol> symbols;
    symbols.reserve(piece.size());
    for (const char c : piece) {
        std::int32_t id = byteIds[static_cast<unsigned char>(c)];
        if (id < 0) {
            if (!unknownId) {
                continue;
            }
            id = *unknownId;
        }
        const auto index = static_cast<std::int32_t>(symbols.size());
        symbols.push_back({id, index - 1, index + 1});
    }
    struct Candidate {
        std::int32_t rank;
        std::int32_t left;
        std::int32_t right;
        std::int32_t leftId;
        std::int32_t rightId;
        std::int32_t result;
        // Combined with std::greater, this makes the queue a min-heap on rank, with ties going to
        // the smaller left index.
        bool operator>(const Candidate& other) const {
            return rank != other.rank ? rank > other.rank : left > other.left;
        }
    };
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> queue;
    const auto count = static_cast<std::int32_t>(symbols.size());
    // Ignores pairs that fall off either end of the list. It records both ids so that later pops
    // can tell whether the pair still exists.
    const auto consider = [&](std::int32_t left, std::int32_t right) {
        if (left < 0 || right >= count) {
            return;
        }
        const auto merge = merges.find(pairKey(symbols[left].id, symbols[right].id));
        if (merge != merges.end()) {
            queue.push({merge->second.rank, left, right, symbols[left].id, symbols[right].id,
                        merge->second.result});
        }
    };
    for (std::int32_t i = 0; i + 1 < count; ++i) {
        consider(i, i + 1);
    }
    // The lowest-ranked merge is applied first, the leftmost on equal rank; a candidate whose
    // symbols changed since it was queued is stale and skipped.
    while (!queue.empty()) {
        const Candidate candidate = queue.top();
        queue.pop();
        Symbol& left = symbols[candidate.left];
        // A symbol folded into its left neighbour has id -1, which matches no queued id, so
        // candidates that involve it are skipped too.
        if (left.id != candidate.leftId || left.next != candidate.right ||
            symbols[candidate.right].id != candidate.rightId) {
            continue;
        }
        Symbol& right = symbols[candidate.right];
        // Example with the single merge (a, a) of rank 0 on "aaa": (0,1) and (1,2) are queued.
        // (0,1) pops first and symbol 0 becomes "aa". Then (1,2) is found stale because symbol 1
        // now has id -1. The result is [aa, a].
        left.id = candidate.result;
        left.next = right.next;
        if (right.next < count) {
            symbols[right.next].previous = candidate.left;
        }
        right.id = -1;
        // Only the two new neighbour pairs can have changed, so only they are queued again.
        consider(left.previous, candidate.left);
        consider(candidate.left, left.next);
    }
    std::vector<std::int32_t> ids;
    // Symbol 0 is never folded away, so the walk starts there. An empty piece has count 0 and
    // yields no ids.
    for (std::int32_t i = 0; i < count; i = symbols[i].next) {
        ids.push_back(symbols[i].id);
    }
    return ids;
}

void BpeTokenizer::Tables::encodePiece(std::string_view piece,
                                       std::vector<std::int64_t>& out) const {
    // Pieces longer than the limit are merged on every call. The cache key is only the text, which
    // is enough because the tables do not change after loading.
    const bool cacheable = piece.size() <= maximumCachedPieceBytes;
    if (cacheable && cache.find(piece, out)) {
        return;
    }
    std::vector<std::int32_t> ids = mergePiece(piece);
    out.insert(out.end(), ids.begin(), ids.end());
    if (cacheable) {
        cache.store(piece, std::move(ids));
    }
}

void BpeTokenizer::Tables::encodeSegment(std::string_view segment,
                                         std::vector<std::int64_t>& out) const {
    // Declared at function scope so that segment, once pointed at it, stays valid for the rest of
    // the call. A space is added only when the segment does not already start with one, e.g. "hi"
    // becomes " hi". This is done for every segment between added tokens.
    std::string prefixed;
    if (addPrefixSpace && !segment.empty() && segment.front() != ' ') {
        prefixed = " ";
        prefixed += segment;
        segment = prefixed;
    }
    if (!splitWords) {
        // Without splitting, the whole segment is one piece, and it is cached only if it fits the
        // size limit.
        encodePiece(segment, out);
        return;
    }
    for (const std::string_view piece : splitIntoWordPieces(segment)) {
        encodePiece(piece, out);
    }
}

// Defaulted here because Tables is complete only in this file, and unique_ptr needs the complete
// type to destroy it.
BpeTokenizer::BpeTokenizer(std::unique_ptr<Tables> tables) : tables_(std::move(tables)) {}
BpeTokenizer::BpeTokenizer(BpeTokenizer&&) noexcept = default;
BpeTokenizer& BpeTokenizer::operator=(BpeTokenizer&&) noexcept = default;
BpeTokenizer::~BpeTokenizer() = default;

namespace {

// A missing or typeless pre_tokenizer turns splitting off and leaves addPrefixSpace unchanged. A
// Sequence with exactly one part is unwrapped recursively. Any other type, including a Sequence
// with several parts, is rejected. A ByteLevel section that omits its flags gets true for both.
void readPreTokenizer(const nlohmann::json& section, bool& addPrefixSpace, bool& splitWords,
                      int depth = 0) {
    const std::string type = typeOf(section);
    if (type.empty()) {
        splitWords = false;
        return;
    }
    if (const auto& parts = member(section, "pretokenizers");
        type == "Sequence" && parts.is_array() && parts.size() == 1) {
        if (depth == maximumPreTokenizerNesting) {
            throw TokenizerError("Pre-tokenizer sequences nest deeper than " +
                                 std::to_string(maximumPreTokenizerNesting) + " levels");
        }
        readPreTokenizer(parts[0], addPrefixSpace, splitWords, depth + 1);
        return;
    }
    if (type != "ByteLevel") {
        throw TokenizerError("Unsupported pre-tokenizer: " + type);
    }
    addPrefixSpace = section.value("add_prefix_space", true);
    splitWords = section.value("use_regex", true);
}

// Accepts either ["a", "b"] or a string with exactly one space, such as "a b"; "a b c" is
// rejected. Entries of any other shape make get<std::string> throw a JSON exception, which
// fromJson turns into a TokenizerError.
std::pair<std::string, std::string> mergePair(const nlohmann::json& entry) {
    if (entry.is_array() && entry.size() == 2) {
        return {entry[0].get<std::string>(), entry[1].get<std::string>()};
    }
    const auto text = entry.get<std::string>();
    const auto space = text.find(' ');
    if (space == std::string::npos || text.find(' ', space + 1) != std::string::npos) {
        throw TokenizerError("Invalid merge: " + text);
    }
    return {text.substr(0, space), text.substr(space + 1)};
}

std::int64_t readId(const nlohmann::json& value, const std::string& text) {
    // Throws when wholeNumberIn returns nothing for the range 0 to maximumId - 1.
    const auto id = korvan::wholeNumberIn(value, 0, maximumId - 1);
    if (!id) {
        throw TokenizerError("Token id of " + text + " is not a whole number from 0 to " +
                             std::to_string(maximumId - 1));
    }
    return *id;
}

std::int32_t requireId(const StringMap<std::int32_t>& ids, const std::string& text) {
    const auto found = ids.find(text);
    if (found == ids.end()) {
        throw TokenizerError("Merge token not in vocabulary: " + text);
    }
    return found->second;
}

} // namespace

// The model type may be absent, in which case it is taken as BPE. Any normalizer is rejected. The
// order of the steps matters: byteIds and merges look up vocabularyIds, so the vocabulary must be
// read first, and added tokens come last so that they override vocabulary entries with the same
// id.
std::unique_ptr<BpeTokenizer::Tables> BpeTokenizer::readTables(const nlohmann::json& data) {
    if (!data.is_object() || !data.contains("model")) {
        throw TokenizerError("tokenizer.json has no model");
    }
    const nlohmann::json& model = data["model"];
    if (const std::string type = typeOf(model); !type.empty() && type != "BPE") {
        throw TokenizerError("Unsupported tokenizer model: " + type);
    }
    for (const char* option : {"continuing_subword_prefix", "end_of_word_suffix"}) {
        if (hasText(model, option)) {
            throw TokenizerError(std::string("Unsupported BPE option: ") + option);
        }
    }
    if (const std::string type = typeOf(member(data, "normalizer")); !type.empty()) {
        throw TokenizerError("Unsupported normalizer: " + type);
    }
    if (const std::string type = typeOf(member(data, "decoder"));
        !type.empty() && type != "ByteLevel") {
        throw TokenizerError("Unsupported decoder: " + type);
    }

    auto tables = std::make_unique<Tables>();
    readPreTokenizer(member(data, "pre_tokenizer"), tables->addPrefixSpace, tables->splitWords);
    if (model.value("ignore_merges", false)) {
        throw TokenizerError("Unsupported BPE option: ignore_merges");
    }

    const nlohmann::json& vocabulary = member(model, "vocab");
    if (!vocabulary.is_object()) {
        throw TokenizerError("tokenizer.json has no vocabulary");
    }
    const nlohmann::json& addedTokens = member(data, "added_tokens");
    // A real vocabulary numbers its tokens densely from 0. Twice the declared count leaves room
    // for the gaps of small hand-made files while the id tables stay proportional to the file,
    // so that one huge id in a tiny file cannot make them huge.
    const auto declared = static_cast<std::int64_t>(vocabulary.size() + addedTokens.size());
    // Example: 100 vocabulary entries and 3 added tokens give idBound 206, capped at maximumId. A
    // missing added_tokens section is null and counts as size 0.
    tables->idBound = std::min(maximumId, 2 * declared);
    tables->vocabularyIds.reserve(vocabulary.size());
    for (const auto& [text, id] : vocabulary.items()) {
        const auto value = readId(id, text);
        tables->setToken(value, text, Tables::Kind::vocabulary);
        tables->vocabularyIds[text] = static_cast<std::int32_t>(value);
    }
    const auto& byteCharacters = byteLevel::byteToCharacter();
    // Example: byte 0x20 maps to U+0120. If no single-character token with that text exists, the
    // byte's id is -1.
    for (int byte = 0; byte < 256; ++byte) {
        std::string text;
        utf8::append(text, byteCharacters[byte]);
        const auto found = tables->vocabularyIds.find(text);
        tables->byteIds[byte] = found == tables->vocabularyIds.end() ? -1 : found->second;
    }
    if (const auto& unknown = member(model, "unk_token"); unknown.is_string()) {
        if (const auto found = tables->vocabularyIds.find(unknown.get<std::string>());
            found != tables->vocabularyIds.end()) {
            tables->unknownId = found->second;
        }
    }

    const nlohmann::json& mergeList = member(model, "merges");
    tables->merges.reserve(mergeList.size());
    std::int32_t rank = 0;
    // Ranks follow list position, and rank also advances for repeated pairs that emplace ignores.
    for (const auto& entry : mergeList) {
        const auto [left, right] = mergePair(entry);
        const std::int32_t leftId = requireId(tables->vocabularyIds, left);
        const std::int32_t rightId = requireId(tables->vocabularyIds, right);
        // The joined text must itself be a vocabulary token, otherwise loading fails.
        const std::int32_t result = requireId(tables->vocabularyIds, left + right);
        // A repeated pair keeps its first, highest-priority rank.
        tables->merges.emplace(pairKey(leftId, rightId), Merge{rank++, result});
    }

    for (const auto& token : addedTokens) {
        // A missing "content" or "id" makes at throw a JSON exception, which fromJson reports as a
        // TokenizerError.
        const auto content = token.at("content").get<std::string>();
        const auto id = readId(token.at("id"), content);
        tables->setToken(id, content, Tables::Kind::added);
        tables->addedIds[content] = static_cast<std::int32_t>(id);
        tables->addedTokens.add(content, static_cast<std::int32_t>(id));
    }
    return tables;
}

namespace {

nlohmann::json parseFile(const std::filesystem::path& path) {
    // Opened in binary mode so the bytes reach the parser unchanged; parse failures are reported
    // together with the path.
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw TokenizerError("Cannot read " + path.string());
    }
    try {
        return nlohmann::json::parse(stream);
    } catch (const nlohmann::json::exception& error) {
        throw TokenizerError("Invalid JSON in " + path.string() + ": " + error.what());
    }
}

} // namespace

BpeTokenizer BpeTokenizer::fromJson(const nlohmann::json& tokenizerData) {
    try {
        // JSON type and key errors from readTables become TokenizerError; a TokenizerError thrown
        // inside passes through unchanged.
        return BpeTokenizer(readTables(tokenizerData));
    } catch (const nlohmann::json::exception& error) {
        throw TokenizerError(std::string("Invalid tokenizer data: ") + error.what());
    }
}

BpeTokenizer BpeTokenizer::fromFile(const std::filesystem::path& tokenizerJson) {
    return fromJson(parseFile(tokenizerJson));
}

BpeTokenizer BpeTokenizer::fromFolder(const std::filesystem::path& folder) {
    const auto configuration = folder / "tokenizer_config.json";
    if (!std::filesystem::is_regular_file(configuration)) {
        throw TokenizerConfigurationMissing("Tokenizer configuration not found: " +
                                            configuration.string());
    }
    // The configuration is only checked to be a JSON object; none of its keys are read here.
    if (!parseFile(configuration).is_object()) {
        throw TokenizerError("Tokenizer configuration is not a JSON object: " +
                             configuration.string());
    }
    return fromFile(folder / "tokenizer.json");
}

// Alternates between plain segments and added tokens. Example: "a<|endoftext|>b" encodes "a", then
// pushes the added id, then encodes "b". Empty text gives an empty vector. The reserve is only a
// capacity guess of one id per three bytes.
std::vector<std::int64_t> BpeTokenizer::encode(std::string_view text) const {
    std::vector<std::int64_t> ids;
    ids.reserve(text.size() / 3 + 1);
    std::size_t position = 0;
    while (position < text.size()) {
        const auto match = tables_->addedTokens.findFirst(text, position);
        const std::size_t segmentEnd = match ? match->position : text.size();
        if (segmentEnd > position) {
            tables_->encodeSegment(text.substr(position, segmentEnd - position), ids);
        }
        if (!match) {
            break;
        }
        ids.push_back(match->id);
        position = match->position + match->length;
    }
    return ids;
}

std::string BpeTokenizer::decode(std::span<const std::int64_t> ids) const {
    std::string bytes;
    bytes.reserve(ids.size() * 4);
    // Ids inside the range but never set have empty bytes and add nothing.
    const auto limit = static_cast<std::int64_t>(tables_->bytes.size());
    for (const std::int64_t id : ids) {
        if (id >= 0 && id < limit) {
            bytes += tables_->bytes[static_cast<std::size_t>(id)];
        }
    }
    std::string text;
    text.reserve(bytes.size());
    // The bytes of all ids are joined before UTF-8 is checked, so a character whose bytes are
    // split across tokens decodes whole.
    utf8::appendLossy(text, bytes);
    return text;
}

bool BpeTokenizer::endsInsideCharacter(std::span<const std::int64_t> ids) const {
    // An unfinished character has at most three bytes.
    std::string tail;
    const auto limit = static_cast<std::int64_t>(tables_->bytes.size());
    // Whole tokens are prepended, so tail can end up longer than three bytes. Out-of-range ids are
    // skipped.
    for (auto id = ids.rbegin(); id != ids.rend() && tail.size() < 3; ++id) {
        if (*id >= 0 && *id < limit) {
            tail.insert(0, tables_->bytes[static_cast<std::size_t>(*id)]);
        }
    }
    return utf8::endsInsideCharacter(tail);
}

std::optional<std::int64_t> BpeTokenizer::tokenToId(std::string_view token) const {
    // When a text is both an added token and a vocabulary entry, the added token's id is returned.
    if (const auto added = tables_->addedIds.find(token); added != tables_->addedIds.end()) {
        return added->second;
    }
    if (const auto found = tables_->vocabularyIds.find(token);
        found != tables_->vocabularyIds.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<std::string> BpeTokenizer::idToToken(std::int64_t id) const {
    // Gaps in the id range return nothing. For vocabulary tokens the result is the token text as
    // written in the file, in byte characters, not the decoded bytes.
    if (id < 0 || id >= idLimit() ||
        tables_->kinds[static_cast<std::size_t>(id)] == Tables::Kind::none) {
        return std::nullopt;
    }
    return tables_->texts[static_cast<std::size_t>(id)];
}

std::int64_t BpeTokenizer::idLimit() const {
    // Can be less than idBound, because it counts only up to the largest id actually set.
    return static_cast<std::int64_t>(tables_->kinds.size());
}

} // namespace parlet

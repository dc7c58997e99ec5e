// Reading what the repository server sends about its files: the tree listing and its paging
// header. Both are outside input and are checked, never trusted.
#include "engine/hub/FileDigest.h"
#include "engine/hub/HubApi.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace parlet {

namespace {

// Every listing check throws through this, so all malformed-listing failures share the
// invalidResponse kind and one message prefix.
HubError invalidListing(const std::string& what) {
    return HubError(HubError::Kind::invalidResponse, "Invalid repository file listing: " + what);
}

// Strips only spaces and tabs at both ends; an empty or all-blank view gives an empty view, so
// `last` is never computed from npos. Example: " rel " gives "rel".
std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Each byte goes through unsigned char before tolower, which keeps negative chars out of tolower's
// domain; views of different lengths fail at once.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Whether the parameters after a link's "<…>" hold rel="next" (rel may list several words).
bool relationIsNext(std::string_view parameters) {
    // Parameters are split on ';', and any that lack '=' or are not named rel are skipped.
    // Example: `; type="a"; rel="prev next"` skips type, unquotes the rel value to "prev next",
    // and matches its second word.
    while (!parameters.empty()) {
        size_t semicolon = parameters.find(';');
        std::string_view parameter = trimmed(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view{}
                                                         : parameters.substr(semicolon + 1);
        size_t equals = parameter.find('=');
        if (equals == std::string_view::npos ||
            !equalsIgnoringCase(trimmed(parameter.substr(0, equals)), "rel")) {
            continue;
        }
        std::string_view value = trimmed(parameter.substr(equals + 1));
        // Quotes are removed only when both ends carry one, so a lone '"' stays part of the value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // Words are split on single spaces; two spaces in a row give an empty word, which never
        // matches "next".
        while (!value.empty()) {
            size_t space = value.find(' ');
            if (equalsIgnoringCase(value.substr(0, space), "next")) {
                return true;
            }
            value = space == std::string_view::npos ? std::string_view{} : value.substr(space + 1);
        }
    }
    return false;
}

// The member `key` of an entry when it is a hex digest of the given length, in lower case;
// anything else (absent, another type, a placeholder) states no checksum.
std::string digest(const nlohmann::json* object, std::size_t hexLength, const char* key = "oid") {
    // An empty string is the single "no checksum" answer, whether the object is null, not an
    // object, or lacks a hex member of the right length.
    if (!object || !object->is_object()) {
        return {};
    }
    auto oid = object->find(key);
    if (oid == object->end() || !oid->is_string() ||
        !isHexDigest(oid->get_ref<const std::string&>(), hexLength)) {
        return {};
    }
    // Lowercased so the stored digest has one case whatever case the server sent.
    std::string text = oid->get<std::string>();
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

// Parsing with exceptions off (third argument false) turns malformed text into a discarded value,
// reported as invalidListing rather than a library exception. Entries whose type is not "file" are
// dropped, but every entry must still be an object with a string type.
std::vector<RepoFile> parseTreeListing(std::string_view json) {
    nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        throw invalidListing("not JSON");
    }
    if (!document.is_array()) {
        throw invalidListing("not a list of entries");
    }
    std::vector<RepoFile> files;
    for (const nlohmann::json& entry : document) {
        if (!entry.is_object()) {
            throw invalidListing("an entry is not an object");
        }
        auto type = entry.find("type");
        if (type == entry.end() || !type->is_string()) {
            throw invalidListing("an entry has no type");
        }
        if (type->get_ref<const std::string&>() != "file") {
            continue;
        }
        auto path = entry.find("path");
        if (path == entry.end() || !path->is_string()) {
            throw invalidListing("a file has no path");
        }
        // Large files report their stored size under "lfs"; "size" may then be the pointer's.
        const nlohmann::json* size = nullptr;
        // The lfs size wins when the lfs object has one; an lfs object without "size" falls back
        // to the entry's plain size.
        if (auto lfs = entry.find("lfs"); lfs != entry.end() && lfs->is_object()) {
            if (auto lfsSize = lfs->find("size"); lfsSize != lfs->end()) {
                size = &*lfsSize;
            }
        }
        if (!size) {
            auto plainSize = entry.find("size");
            size = plainSize == entry.end() ? nullptr : &*plainSize;
        }
        // Only unsigned or non-negative signed integers pass: a size of -1 or 3.5 or "10" throws,
        // naming the file's path.
        if (!size || !(size->is_number_unsigned() ||
                       (size->is_number_integer() && size->get<int64_t>() >= 0))) {
            throw invalidListing("file \"" + path->get<std::string>() + "\" has no valid size");
        }
        uint64_t bytes = size->is_number_unsigned() ? size->get<uint64_t>()
                                                    : static_cast<uint64_t>(size->get<int64_t>());
        // An unsigned value above INT64_MAX, such as 2^63, cannot fit the signed size field, so it
        // is refused instead of wrapping negative.
        if (bytes > static_cast<uint64_t>(INT64_MAX)) {
            throw invalidListing("file \"" + path->get<std::string>() + "\" is too large");
        }
        RepoFile file{path->get<std::string>(), static_cast<int64_t>(bytes)};
        const auto lfs = entry.find("lfs");
        // The SHA-256 comes from the lfs object's oid (64 hex digits) and the blob id from the
        // entry's own oid (40 hex digits); either may be empty.
        file.sha256 = digest(lfs == entry.end() ? nullptr : &*lfs, 64);
        file.blobId = digest(&entry, 40);
        files.push_back(std::move(file));
    }
    return files;
}

// Gives the lowercased 40-hex "sha" member of a JSON object; unparsable text, another JSON type,
// or an absent or malformed sha all give nullopt.
std::optional<std::string> parseRevisionCommit(std::string_view json) {
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    const std::string commit = digest(&document, 40, "sha");
    return commit.empty() ? std::nullopt : std::optional<std::string>(commit);
}

// Walks the links in order and returns the first target whose parameters hold rel next, as written
// between the brackets. Example: `<a>; rel="prev", <b>; rel="next"` reads target a with `;
// rel="prev"` (cut at the comma), then b with `; rel="next"`, and returns "b"; no '<' left gives
// nullopt.
std::optional<std::string> nextPageLink(std::string_view linkHeader) {
    std::string_view rest = linkHeader;
    while (true) {
        size_t open = rest.find('<');
        if (open == std::string_view::npos) {
            return std::nullopt;
        }
        size_t close = rest.find('>', open + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view target = rest.substr(open + 1, close - open - 1);
        rest = rest.substr(close + 1);
        // The parameters run to the next link, which starts with "<" after a comma.
        size_t next = rest.find('<');
        std::string_view parameters = rest.substr(0, next);
        // The cut at the last comma happens only when another link follows, so the final link's
        // parameters are read to the end of the header.
        if (size_t comma = parameters.rfind(',');
            next != std::string_view::npos && comma != std::string_view::npos) {
            parameters = parameters.substr(0, comma);
        }
        if (relationIsNext(parameters)) {
            return std::string(target);
        }
    }
}

// Rejects empty, absolute and NUL-bearing paths and any empty, "." or ".." component, so "a//b",
// "a/" and "a/../b" fail while "a/b.txt" passes.
bool isSafeRepoPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) {
        return false;
    }
    while (true) {
        size_t slash = path.find('/');
        std::string_view component = path.substr(0, slash);
        if (component.empty() || component == "." || component == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        path = path.substr(slash + 1);
    }
}

} // namespace parlet

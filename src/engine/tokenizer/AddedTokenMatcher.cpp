/*
 * Finds added-token strings in text with a byte trie rooted at node 0. add() threads each string's
 * bytes through nodes_ and marks the last node with the token id. longestAt() walks from one
 * position and keeps the deepest marked node, and findFirst() scans forward, skipping bytes that
 * start no token, until some position yields a match.
 */
#include "engine/tokenizer/AddedTokenMatcher.h"

namespace parlet {

// Scans the child list linearly; -1 means there is no edge for that byte.
std::int32_t AddedTokenMatcher::child(std::int32_t node, unsigned char byte) const {
    for (const auto& [key, next] : nodes_[node].children) {
        if (key == byte) {
            return next;
        }
    }
    return -1;
}

void AddedTokenMatcher::add(std::string_view content, std::int32_t id) {
    // An empty string is ignored because front() needs a byte.
    if (content.empty()) {
        return;
    }
    firstBytes_.set(static_cast<unsigned char>(content.front()));
    std::int32_t node = 0;
    for (const char c : content) {
        const auto byte = static_cast<unsigned char>(c);
        std::int32_t next = child(node, byte);
        if (next < 0) {
            next = static_cast<std::int32_t>(nodes_.size());
            nodes_[node].children.emplace_back(byte, next);
            nodes_.emplace_back();
        }
        node = next;
    }
    // Adding the same string twice overwrites its id, so the last add wins.
    nodes_[node].id = id;
}

std::optional<AddedTokenMatcher::Match> AddedTokenMatcher::longestAt(std::string_view text,
                                                                     std::size_t position) const {
    std::optional<Match> best;
    std::int32_t node = 0;
    for (std::size_t i = position; i < text.size(); ++i) {
        node = child(node, static_cast<unsigned char>(text[i]));
        if (node < 0) {
            break;
        }
        if (nodes_[node].id >= 0) {
            // With tokens "<a" and "<ab" over "<abc" at 0, best becomes length 2 after 'a', then 3
            // after 'b', and 'c' has no child, so the match is "<ab".
            best = Match{position, i + 1 - position, nodes_[node].id};
        }
    }
    return best;
}

std::optional<AddedTokenMatcher::Match> AddedTokenMatcher::findFirst(std::string_view text,
                                                                     std::size_t from) const {
    if (firstBytes_.none()) {
        return std::nullopt;
    }
    for (std::size_t position = from; position < text.size(); ++position) {
        if (firstBytes_.test(static_cast<unsigned char>(text[position]))) {
            if (auto match = longestAt(text, position)) {
                return match;
            }
        }
    }
    return std::nullopt;
}

} // namespace parlet

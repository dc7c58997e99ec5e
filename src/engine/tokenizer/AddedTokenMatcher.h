#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlet {

// Finds added tokens (special tokens such as "<|endoftext|>") in raw text, leftmost first and,
// among tokens starting at the same place, longest first.
class AddedTokenMatcher {
public:
    struct Match {
        std::size_t position;
        std::size_t length;
        std::int32_t id;
    };

    void add(std::string_view content, std::int32_t id);

    std::optional<Match> findFirst(std::string_view text, std::size_t from) const;

private:
    struct Node {
        std::vector<std::pair<unsigned char, std::int32_t>> children;
        std::int32_t id = -1;
    };

    std::int32_t child(std::int32_t node, unsigned char byte) const;
    std::optional<Match> longestAt(std::string_view text, std::size_t position) const;

    std::vector<Node> nodes_{Node{}};
    std::bitset<256> firstBytes_;
};

} // namespace parlet

/*
 * Keeps the editing actions on the cue list: selecting, nudging, splitting, merging, deleting,
 * shifting, replacing text, and stopping a cue's playback at its end. Each edit builds a changed
 * copy of cues_ and hands it to replaceCues, so every action becomes one undo step and marks the
 * project unsaved. Edits that would not change anything return early, so they leave no empty undo
 * steps. Selection is kept as a cue id rather than an index, so it survives the re-sorting and
 * insertions the edits cause.
 */
#include "app/state/AppState.h"

#include <QStringList>
#include <algorithm>

namespace vendra {
namespace {

// Splits at '\n' only. An empty text gives one empty line, so a cue never ends up with no lines at
// all.
std::vector<std::string> linesOf(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

// A playhead report this far past the cue's end still counts as reaching it while playing; one
// this far before its start is the player's rounding, not a jump.
constexpr double reportSpacing = 0.5;
constexpr double rounding = 0.01;

} // namespace

// Finds the selected cue by a linear search for its id. The result is none when nothing is
// selected or when the id is no longer in the list, for example after the cue was deleted.
std::optional<std::size_t> AppState::selectedIndex() const {
    if (!selectedCueID_) {
        return std::nullopt;
    }
    auto found = std::find_if(cues_.begin(), cues_.end(),
                              [&](const SubtitleCue& cue) { return cue.id == *selectedCueID_; });
    return found == cues_.end() ? std::nullopt : std::optional(std::size_t(found - cues_.begin()));
}

void AppState::replaceCues(std::vector<SubtitleCue> cues, std::optional<Uuid> selection) {
    // The snapshot is taken before the cues change, so undoing returns to the list as it was
    // before this edit.
    registerUndoSnapshot();
    setCues(std::move(cues));
    setSelectedCueID(selection);
    setHasUnsavedChanges(true);
}

// Returns false without touching the list when there is no selection or when nudgedCue rejects the
// move. In that case no undo step is recorded.
bool AppState::nudgeSelectedCue(CueEdge edge, double delta) {
    const std::optional<std::size_t> index = selectedIndex();
    if (!index) {
        return false;
    }
    const std::optional<SubtitleCue> moved = nudgedCue(cues_[*index], edge, delta, videoLength());
    if (!moved) {
        return false;
    }
    std::vector<SubtitleCue> cues = cues_;
    cues[*index] = *moved;
    // A moved start can pass a neighbour's start, so the list is re-sorted. The sort is stable, so
    // cues with equal starts keep their order, and the selection follows the cue by id to its new
    // index.
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.start < b.start; });
    replaceCues(std::move(cues), selectedCueID_);
    return true;
}

void AppState::selectNeighbourCue(int step) {
    // Without a player the playhead counts as 0. With no selection, stepping forward then picks
    // the first cue that starts after 0.
    const double playhead = player_ ? player_->currentTime() : 0;
    if (const std::optional<std::size_t> index =
            neighbourCueIndex(cues_, selectedIndex(), playhead, step)) {
        setSelectedCueID(cues_[*index].id);
    }
}

void AppState::playSelectedCue() {
    const std::optional<std::size_t> index = selectedIndex();
    if (!player_ || !index) {
        return;
    }
    const SubtitleCue& cue = cues_[*index];
    // Remembers the cue's times so that stopAtCueEnd can pause playback once the playhead leaves
    // the cue.
    playingCue_ = std::pair(cue.start, cue.end);
    player_->seek(cue.start);
    player_->play();
}

void AppState::stopAtCueEnd(double now) {
    if (!playingCue_) {
        return;
    }
    const auto [start, end] = *playingCue_;
    if (now >= start - rounding && now < end) {
        return;
    }
    playingCue_.reset();
    // Pausing happens only just past the end. A seek elsewhere also clears playingCue_, so a later
    // pass over the end does not pause.
    if (now >= end && now < end + reportSpacing && player_ && player_->isPlaying()) {
        player_->pause();
    }
}

bool AppState::splitSelectedCue() {
    const std::optional<std::size_t> index = selectedIndex();
    if (!player_ || !index) {
        return false;
    }
    const SubtitleCue& cue = cues_[*index];
    // Only the words whose middle lies inside the cue take part. splitCue cuts at the playhead and
    // refuses parts shorter than shortestCueLength.
    auto parts = splitCue(cue, player_->currentTime(), wordsWithin(cue, words_), settings_);
    if (!parts) {
        return false;
    }
    std::vector<SubtitleCue> cues = cues_;
    cues[*index] = parts->first;
    // The second part goes right after the first and becomes the selection. The first part keeps
    // the original cue's id.
    cues.insert(cues.begin() + std::ptrdiff_t(*index) + 1, parts->second);
    replaceCues(std::move(cues), parts->second.id);
    return true;
}

bool AppState::splitCueAtText(const Uuid& id, const std::string& before, const std::string& after) {
    const auto found = std::find_if(cues_.begin(), cues_.end(),
                                    [&](const SubtitleCue& cue) { return cue.id == id; });
    if (found == cues_.end()) {
        return false;
    }
    // Qualified with the namespace because this member's own name hides the free function of the
    // same name.
    auto parts =
        vendra::splitCueAtText(*found, before, after, wordsWithin(*found, words_), settings_);
    if (!parts) {
        return false;
    }
    std::vector<SubtitleCue> cues = cues_;
    const auto index = found - cues_.begin();
    cues[std::size_t(index)] = parts->first;
    cues.insert(cues.begin() + index + 1, parts->second);
    replaceCues(std::move(cues), parts->second.id);
    return true;
}

bool AppState::mergeSelectedCueWithNext() {
    const std::optional<std::size_t> index = selectedIndex();
    // There must be a following cue. On the last cue, or with no selection, nothing happens.
    if (!index || *index + 1 >= cues_.size()) {
        return false;
    }
    // The merged cue keeps the first cue's id, so the selection stays on it.
    const Uuid kept = cues_[*index].id;
    std::vector<SubtitleCue> cues = cues_;
    cues[*index] = mergedCues(cues[*index], cues[*index + 1], settings_);
    cues.erase(cues.begin() + std::ptrdiff_t(*index) + 1);
    replaceCues(std::move(cues), kept);
    return true;
}

void AppState::deleteCues(const std::vector<Uuid>& ids) {
    std::vector<SubtitleCue> cues = cues_;
    // Ids that match no cue are ignored.
    std::erase_if(cues, [&](const SubtitleCue& cue) {
        return std::find(ids.begin(), ids.end(), cue.id) != ids.end();
    });
    // An undo step is recorded and the selection cleared only if at least one cue was actually
    // removed.
    if (cues.size() != cues_.size()) {
        replaceCues(std::move(cues), std::nullopt);
    }
}

// Returns false only when a shifted cue would start before 0. A shift that changes nothing still
// returns true, but records no undo step.
bool AppState::shiftCues(const std::vector<Uuid>& ids, double offset) {
    std::optional<std::vector<SubtitleCue>> shifted = shiftedCues(cues_, ids, offset);
    if (!shifted) {
        return false;
    }
    if (*shifted != cues_) {
        replaceCues(std::move(*shifted), selectedCueID_);
    }
    return true;
}

bool AppState::replaceMatch(const TextMatch& match, const QString& query,
                            const QString& replacement, const FindOptions& options) {
    // The match may be stale, because the cues can have changed since it was found. Both its cue
    // index and its text are checked again before replacing.
    if (match.at.cue >= cues_.size()) {
        return false;
    }
    QString text = cueText(cues_[match.at.cue]);
    if (!matchesAt(text, query, options, match.at.offset, match.length)) {
        return false;
    }
    text.replace(match.at.offset, match.length, replacement);
    std::vector<SubtitleCue> cues = cues_;
    // The text is split back into lines, so a replacement that contains '\n' adds lines to the
    // cue.
    cues[match.at.cue].lines = linesOf(text);
    replaceCues(std::move(cues), selectedCueID_);
    return true;
}

// Replaces in every cue as a single undo step and returns the total number of replacements, which
// is 0 when nothing matched and nothing was recorded.
int AppState::replaceAll(const QString& query, const QString& replacement,
                         const FindOptions& options) {
    std::vector<SubtitleCue> cues = cues_;
    int count = 0;
    for (SubtitleCue& cue : cues) {
        const Replaced replaced = replaceAllIn(cueText(cue), query, replacement, options);
        if (replaced.count > 0) {
            cue.lines = linesOf(replaced.text);
            count += replaced.count;
        }
    }
    if (count > 0) {
        replaceCues(std::move(cues), selectedCueID_);
    }
    return count;
}

} // namespace vendra

/*
 * Edits the cue list of AppState by adding, deleting and duplicating cues, changing their times
 * and text, and re-segmenting, with each change recorded as an undo step. Each edit first pushes a
 * CueListStep holding a snapshot of the state before the change, then builds a changed copy of the
 * cue list, installs it through setCues and marks unsaved changes. Start and end edits go through
 * placeStart and placeEnd, which check the video length when the player reports one. They ask the
 * user through alerts before moving a whole cue or cutting its end at the video end.
 * registerUndoSnapshot has to run before setCues, or the step would store the state after the
 * edit.
 */
#include "app/state/AppState.h"
#include "app/state/CueChecks.h"
#include "files/Exporters.h"
#include "subtitles/SubtitleSegmenter.h"

#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

namespace vendra {

// One undo step: holds the cue list and selection of the other side of the edit. Undoing swaps
// them with the current ones (so redoing returns to what was current when undoing), and either
// way marks unsaved changes. Pushed before the edit, so its first redo does nothing.
class CueListStep : public QUndoCommand {
public:
    // `before` is the state before the edit. state_ is a QPointer, so a step outliving its
    // AppState does nothing when undone or redone.
    CueListStep(AppState* state, AppState::Snapshot before)
        : state_(state), stored_(std::move(before)) {}

    void undo() override { swap(); }

    void redo() override {
        // QUndoStack::push calls redo() at once, while the caller applies the edit itself after
        // pushing, so only that first call is skipped.
        if (pushed_) {
            pushed_ = false;
            return;
        }
        swap();
    }

private:
    // The current state has to be taken before restore() replaces it, since it becomes the stored
    // side for the next undo or redo.
    void swap() {
        if (!state_) {
            return;
        }
        AppState::Snapshot current = state_->snapshot();
        state_->restore(std::move(stored_));
        stored_ = std::move(current);
    }

    QPointer<AppState> state_;
    AppState::Snapshot stored_;
    // Stays true only until the redo() that push() triggers.
    bool pushed_ = true;
};

namespace {

// The shortest cue a time edit leaves, in seconds.
constexpr double shortestCue = 0.1;
// Times typed in milliseconds and sums of them differ from exact values by this much at most.
constexpr double timeTolerance = 0.0005;

// Formats seconds as an SRT timestamp for the alert messages.
QString timeText(double seconds) {
    return QString::fromStdString(SRTExporter::timestamp(seconds));
}

// A stable sort keeps cues with equal starts in their previous order, so ties do not swap places
// between edits.
void sortByStart(std::vector<SubtitleCue>& cues) {
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.start < b.start; });
}

// The earliest start of a cue starting after `time`, if any.
std::optional<double> nextStartAfter(const std::vector<SubtitleCue>& cues, double time) {
    // Only starts strictly after `time` count, so a cue starting exactly at `time`, such as the
    // one being duplicated, is passed over; with no such cue the result is empty.
    std::optional<double> next;
    for (const SubtitleCue& cue : cues) {
        if (cue.start > time && (!next || cue.start < *next)) {
            next = cue.start;
        }
    }
    return next;
}

// Ends a new cue at `end`, but minGap before the next cue when that is earlier, and never less
// than 0.3 s after its start.
double fittedEnd(double start, double end, std::optional<double> nextStart, double minGap) {
    // Example: start 10, end 12, next start 11, gap 0.1 gives min(12, 10.9) = 10.9, above the 10.3
    // floor. With the next start at 10.2, the 10.1 result loses to the floor of 10.3.
    if (nextStart) {
        end = std::min(end, *nextStart - minGap);
    }
    return std::max(end, start + 0.3);
}

} // namespace

AppState::Snapshot AppState::snapshot() const {
    return {.cues = cues_, .selectedCueID = selectedCueID_};
}

// Goes through the setters rather than the fields, so whatever they do on change also happens on
// undo and redo.
void AppState::restore(Snapshot snapshot) {
    setCues(std::move(snapshot.cues));
    setSelectedCueID(snapshot.selectedCueID);
    setHasUnsavedChanges(true);
}

// Without an undo stack, edits still happen but cannot be undone.
void AppState::registerUndoSnapshot() {
    if (undoStack_) {
        undoStack_->push(new CueListStep(this, snapshot()));
    }
}

void AppState::clearUndoSteps() {
    if (undoStack_) {
        undoStack_->clear();
    }
}

// The change gets the cue in a copy of the list and returns whether starts may have changed, so
// the copy needs sorting again. An empty or unknown id makes no edit and pushes no undo step.
template <typename Change>
void AppState::editCue(const std::optional<Uuid>& id, Change change) {
    if (!id) {
        return;
    }
    auto found = std::find_if(cues_.begin(), cues_.end(),
                              [&](const SubtitleCue& cue) { return cue.id == *id; });
    if (found == cues_.end()) {
        return;
    }
    registerUndoSnapshot();
    std::vector<SubtitleCue> cues = cues_;
    // The index is taken from cues_, which is still valid in the copy because both have the same
    // size and order.
    const bool resort = change(cues[size_t(found - cues_.begin())]);
    if (resort) {
        sortByStart(cues);
    }
    setCues(std::move(cues));
    setHasUnsavedChanges(true);
}

void AppState::addCue() {
    // Starts at the playhead when there is a player, otherwise at the latest end among the cues,
    // which is 0 for an empty list.
    double start = 0;
    if (player_) {
        start = player_->currentTime();
    } else {
        for (const SubtitleCue& cue : cues_) {
            start = std::max(start, cue.end);
        }
    }
    registerUndoSnapshot();
    SubtitleCue cue;
    cue.start = start;
    // Aims for a length of at least 2 s, or minDuration if larger. For example, start 4 with
    // minDuration 1.5 aims for 6, cut to minGap before a following cue.
    cue.end = fittedEnd(start, start + std::max(settings_.minDuration, 2.0),
                        nextStartAfter(cues_, start), settings_.minGap);
    // One empty line gives the cue text that can be typed into.
    cue.lines = {""};
    std::vector<SubtitleCue> cues = cues_;
    cues.push_back(cue);
    sortByStart(cues);
    setCues(std::move(cues));
    setSelectedCueID(cue.id);
    setHasUnsavedChanges(true);
}

void AppState::deleteSelectedCue() {
    // Checked before taking the snapshot, so a stale selection records no empty undo step.
    if (!selectedCueID_ || std::none_of(cues_.begin(), cues_.end(), [&](const SubtitleCue& cue) {
            return cue.id == *selectedCueID_;
        })) {
        return;
    }
    registerUndoSnapshot();
    std::vector<SubtitleCue> cues = cues_;
    std::erase_if(cues, [&](const SubtitleCue& cue) { return cue.id == *selectedCueID_; });
    setCues(std::move(cues));
    // The selected cue no longer exists, so the selection is cleared.
    setSelectedCueID(std::nullopt);
    setHasUnsavedChanges(true);
}

void AppState::duplicateSelectedCue() {
    if (!selectedCueID_) {
        return;
    }
    auto found = std::find_if(cues_.begin(), cues_.end(),
                              [&](const SubtitleCue& cue) { return cue.id == *selectedCueID_; });
    if (found == cues_.end()) {
        return;
    }
    // Taken by value before the list is copied and replaced, so later steps do not read through
    // the iterator into cues_.
    const SubtitleCue original = *found;
    registerUndoSnapshot();
    SubtitleCue copy;
    copy.lines = original.lines;
    // Example: original 5 to 7, gap 0.1, next cue at 9 gives a copy from 7.1 ending at min(9.1,
    // 8.9) = 8.9. The next start is looked up after original.start, so a cue starting inside that
    // span still limits the end, and the 0.3 s floor decides.
    copy.start = original.end + settings_.minGap;
    copy.end = fittedEnd(copy.start, copy.start + original.duration(),
                         nextStartAfter(cues_, original.start), settings_.minGap);
    std::vector<SubtitleCue> cues = cues_;
    cues.push_back(copy);
    sortByStart(cues);
    setCues(std::move(cues));
    setSelectedCueID(copy.id);
    setHasUnsavedChanges(true);
}

void AppState::setSelectedStartToPlayhead() {
    if (player_ && selectedCueID_) {
        placeStart(*selectedCueID_, player_->currentTime());
    }
}

void AppState::setSelectedEndToPlayhead() {
    if (player_ && selectedCueID_) {
        placeEnd(*selectedCueID_, player_->currentTime());
    }
}

// A negative start is clamped to 0. Ends are not clamped here, because placeEnd checks them
// against the start and the video length.
void AppState::updateCueStart(const Uuid& id, double seconds) {
    placeStart(id, std::max(0.0, seconds));
}

void AppState::updateCueEnd(const Uuid& id, double seconds) {
    placeEnd(id, seconds);
}

bool AppState::setCueTimes(const Uuid& id, double start, double end) {
    const std::optional<double> length = videoLength();
    if (!findCue(id) || start < 0 || end < start + shortestCue - timeTolerance ||
        (length && end > *length + timeTolerance)) {
        return false;
    }
    editCue(id, [&](SubtitleCue& edited) {
        edited.start = start;
        edited.end = end;
        return true;
    });
    return true;
}

// A zero or negative duration from the player counts as no known length.
std::optional<double> AppState::videoLength() const {
    if (player_ && player_->duration() > 0) {
        return player_->duration();
    }
    return std::nullopt;
}

// The pointer is into cues_ and dangles once setCues replaces the list, so callers read from it
// before calling editCue.
const SubtitleCue* AppState::findCue(const Uuid& id) const {
    auto found = std::find_if(cues_.begin(), cues_.end(),
                              [&](const SubtitleCue& cue) { return cue.id == id; });
    return found == cues_.end() ? nullptr : &*found;
}

void AppState::placeStart(const Uuid& id, double start) {
    const SubtitleCue* cue = findCue(id);
    if (!cue) {
        return;
    }
    const std::optional<double> length = videoLength();
    // A start at or after the video length is refused with a message, and nothing changes.
    if (length && start >= *length) {
        tellPastVideoEnd(start, *length);
        return;
    }
    // Accepted while at least shortestCue is left before the end. For example, with the end at
    // 5.0, starts up to 4.9005 are taken as they are.
    if (start <= cue->end - shortestCue + timeTolerance) {
        editCue(id, [&](SubtitleCue& edited) {
            edited.start = start;
            return true;
        });
        return;
    }
    // A start past the end most likely means the cue belongs later: moved whole, if wanted.
    const double keptLength = std::max(cue->duration(), shortestCue);
    if (!askToMoveCue(TextKey::startAfterEndMessageFmt, start, cue->end, keptLength)) {
        return;
    }
    // The cue keeps its length but never ends past the video. Example: start 9.5, length 2, video
    // 10 gives an end of 10.
    const double end = length ? std::min(start + keptLength, *length) : start + keptLength;
    editCue(id, [&](SubtitleCue& edited) {
        edited.start = start;
        edited.end = end;
        return true;
    });
}

void AppState::placeEnd(const Uuid& id, double end) {
    const SubtitleCue* cue = findCue(id);
    if (!cue) {
        return;
    }
    // An end past the video is only used if the user accepts ending at the video's end, and it is
    // then set to exactly that length.
    if (const std::optional<double> length = videoLength();
        length && end > *length + timeTolerance) {
        if (!askToEndAtVideoEnd(end, *length)) {
            return;
        }
        end = *length;
    }
    if (end >= cue->start + shortestCue - timeTolerance) {
        editCue(id, [&](SubtitleCue& edited) {
            edited.end = end;
            // Only the end changes, so the order by start stays valid and no sort is needed.
            return false;
        });
        return;
    }
    const double keptLength = std::max(cue->duration(), shortestCue);
    if (!askToMoveCue(TextKey::endBeforeStartMessageFmt, end, cue->start, keptLength)) {
        return;
    }
    // Moves the whole cue earlier, clamped at 0. Example: end 0.05, length 2 gives start 0, and
    // the next line raises the end to 0.1.
    const double start = std::max(0.0, end - keptLength);
    end = std::max(end, start + shortestCue);
    editCue(id, [&](SubtitleCue& edited) {
        edited.start = start;
        edited.end = end;
        return true;
    });
}

// Button 0 is the move button. No user interface, a dismissed alert or cancel all return false, so
// the cue stays where it was.
bool AppState::askToMoveCue(TextKey message, double typed, double other, double length) {
    if (!user_) {
        return false;
    }
    const std::optional<int> answer = user_->showAlert(
        {.style = AlertStyle::warning,
         .title = strings_.text(TextKey::moveCueTitle),
         .message = strings_.format(message, {timeText(typed), timeText(other), length}),
         .buttons = {strings_.text(TextKey::moveCueButton), strings_.text(TextKey::cancel)}});
    return answer == 0;
}

bool AppState::askToEndAtVideoEnd(double typed, double length) {
    if (!user_) {
        return false;
    }
    const std::optional<int> answer = user_->showAlert(
        {.style = AlertStyle::warning,
         .title = strings_.text(TextKey::pastVideoEndTitle),
         .message =
             strings_.format(TextKey::pastVideoEndMessageFmt, {timeText(length), timeText(typed)}),
         .buttons = {strings_.text(TextKey::endAtVideoEndButton), strings_.text(TextKey::cancel)}});
    return answer == 0;
}

// Only informs: the caller has already refused the edit.
void AppState::tellPastVideoEnd(double typed, double length) {
    if (!user_) {
        return;
    }
    user_->showAlert({.style = AlertStyle::warning,
                      .title = strings_.text(TextKey::pastVideoEndTitle),
                      .message = strings_.format(TextKey::pastVideoEndMessageFmt,
                                                 {timeText(length), timeText(typed)}),
                      .buttons = {QStringLiteral("OK")}});
}

void AppState::resegmentCues() {
    // Only runs when there are cues and no word timings; the words are estimated from the current
    // cues.
    if (cues_.empty() || !words_.empty()) {
        return;
    }
    std::vector<SubtitleCue> cues = SubtitleSegmenter(settings_).segment(estimatedWords(cues_));
    // The new cues are built first, but the snapshot is still taken before setCues, so undo
    // returns the old segmentation. The selection is left as it was.
    registerUndoSnapshot();
    setCues(std::move(cues));
    setHasUnsavedChanges(true);
}

void AppState::updateCueText(const Uuid& id, const std::string& text) {
    // Splitting text into lines never affects the order, hence false.
    const std::vector<std::string> lines = typedLines(text, settings_);
    editCue(id, [&](SubtitleCue& cue) {
        cue.lines = lines;
        return false;
    });
}

} // namespace vendra

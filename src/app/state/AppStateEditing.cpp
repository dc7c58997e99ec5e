#include "app/state/AppState.h"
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
    CueListStep(AppState* state, AppState::Snapshot before)
        : state_(state), stored_(std::move(before)) {}

    void undo() override { swap(); }

    void redo() override {
        if (pushed_) {
            pushed_ = false;
            return;
        }
        swap();
    }

private:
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
    bool pushed_ = true;
};

namespace {

void sortByStart(std::vector<SubtitleCue>& cues) {
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue& a, const SubtitleCue& b) { return a.start < b.start; });
}

// The earliest start of a cue starting after `time`, if any.
std::optional<double> nextStartAfter(const std::vector<SubtitleCue>& cues, double time) {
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
    if (nextStart) {
        end = std::min(end, *nextStart - minGap);
    }
    return std::max(end, start + 0.3);
}

} // namespace

AppState::Snapshot AppState::snapshot() const {
    return {.cues = cues_, .selectedCueID = selectedCueID_};
}

void AppState::restore(Snapshot snapshot) {
    setCues(std::move(snapshot.cues));
    setSelectedCueID(snapshot.selectedCueID);
    setHasUnsavedChanges(true);
}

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
    const bool resort = change(cues[size_t(found - cues_.begin())]);
    if (resort) {
        sortByStart(cues);
    }
    setCues(std::move(cues));
    setHasUnsavedChanges(true);
}

void AppState::addCue() {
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
    cue.end = fittedEnd(start, start + std::max(settings_.minDuration, 2.0),
                        nextStartAfter(cues_, start), settings_.minGap);
    cue.lines = {""};
    std::vector<SubtitleCue> cues = cues_;
    cues.push_back(cue);
    sortByStart(cues);
    setCues(std::move(cues));
    setSelectedCueID(cue.id);
    setHasUnsavedChanges(true);
}

void AppState::deleteSelectedCue() {
    if (!selectedCueID_ || std::none_of(cues_.begin(), cues_.end(), [&](const SubtitleCue& cue) {
            return cue.id == *selectedCueID_;
        })) {
        return;
    }
    registerUndoSnapshot();
    std::vector<SubtitleCue> cues = cues_;
    std::erase_if(cues, [&](const SubtitleCue& cue) { return cue.id == *selectedCueID_; });
    setCues(std::move(cues));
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
    const SubtitleCue original = *found;
    registerUndoSnapshot();
    SubtitleCue copy;
    copy.lines = original.lines;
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
    if (!player_) {
        return;
    }
    const double position = player_->currentTime();
    editCue(selectedCueID_, [&](SubtitleCue& cue) {
        cue.start = std::min(cue.end - 0.1, position);
        return true;
    });
}

void AppState::setSelectedEndToPlayhead() {
    if (!player_) {
        return;
    }
    const double position = player_->currentTime();
    editCue(selectedCueID_, [&](SubtitleCue& cue) {
        cue.end = std::max(cue.start + 0.1, position);
        return false;
    });
}

void AppState::updateCueStart(const Uuid& id, double seconds) {
    editCue(id, [&](SubtitleCue& cue) {
        cue.start = std::max(0.0, std::min(cue.end - 0.1, seconds));
        return true;
    });
}

void AppState::updateCueEnd(const Uuid& id, double seconds) {
    editCue(id, [&](SubtitleCue& cue) {
        cue.end = std::max(cue.start + 0.1, seconds);
        return false;
    });
}

void AppState::updateCueText(const Uuid& id, const std::string& text) {
    std::string oneLine = text;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    const std::vector<std::string> lines = SubtitleSegmenter(settings_).breakIntoLines(oneLine);
    editCue(id, [&](SubtitleCue& cue) {
        cue.lines = lines;
        return false;
    });
}

} // namespace vendra

#pragma once

#include "localization/TextKey.h"
#include "subtitles/Models.h"

#include <QWidget>
#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QToolButton;

namespace vendra {

class AppState;

// One readability rule as the rules panel steps it.
struct RuleStepper {
    TextKey label; // format filled with the shown value
    bool integral; // %d (cut to an integer) or %.1f
    double minimum;
    double maximum;
    double step;
    std::function<double(const SegmentationSettings&)> read;
    std::function<void(SegmentationSettings&, double)> write;
};

// The six steppers in the panel's order: line length, lines, CPS, shortest and longest
// duration, pause break (the gap between cues has no control).
const std::vector<RuleStepper>& ruleSteppers();

// A value one step up (or down), kept inside the stepper's range; a value already at or past
// the end in that direction stays as it is.
double steppedValue(const RuleStepper& stepper, double value, bool up);

// The rules panel beside the cue table: six steppers for the readability rules (every step
// writes the whole rules record back, which re-segments the cues when words exist), a note on
// what the rules do to the cues shown, with a button that re-segments cues that have no words
// (imported ones), and the preview's subtitle size.
class SettingsSidebar : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSidebar(AppState& state, QWidget* parent = nullptr);

    // The label of the rule stepper at `index` (for the tests).
    QLabel& ruleLabel(size_t index) { return *rows_[index].label; }
    QToolButton& stepButton(size_t index, bool up) {
        return up ? *rows_[index].up : *rows_[index].down;
    }
    QLabel& rulesNote() { return *rulesNote_; }
    QPushButton& resegmentButton() { return *resegment_; }

    bool event(QEvent* event) override;

private:
    struct Row {
        QLabel* label;
        QToolButton* down;
        QToolButton* up;
    };
    void refresh();
    void retranslate();
    void step(size_t index, bool up);

    AppState& state_;
    std::vector<Row> rows_;
    QLabel* rulesTitle_;
    QLabel* rulesNote_;
    QPushButton* resegment_;
    QLabel* sizeTitle_;
    QLabel* sizeNote_;
    QButtonGroup* sizes_;
};

} // namespace vendra

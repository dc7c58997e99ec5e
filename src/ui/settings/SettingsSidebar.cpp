/*
 * Builds the rules panel beside the cue table and keeps it in step with AppState. Each stepper row
 * is bound by its index to the entry at the same index of ruleSteppers(). A click reads the whole
 * SegmentationSettings record from the state, moves one field with steppedValue and writes the
 * record back with setSettings. The panel never updates its own labels after a click. It waits for
 * the state's settingsChanged, cuesChanged or previewSubtitleSizeChanged signal and redraws
 * everything in refresh(). retranslate() sets the fixed texts and then calls refresh(), so the
 * constructor must end with it for any text to appear.
 */
#include "ui/settings/SettingsSidebar.h"

#include "app/state/AppState.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vendra {
namespace {

// A bold section title; the caller sets its text, which retranslate() does for the sidebar's
// titles.
QLabel* heading() {
    auto* label = new QLabel;
    // Long headings (Polish, German) wrap instead of being cut at the panel's edge.
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A smaller explanatory line at 85% of the default point size, for example 13 pt becomes 11.05 pt.
// It is drawn in the palette's placeholder colour so it reads as secondary to the headings.
QLabel* note() {
    auto* label = new QLabel;
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Wraps a layout in a frame named "sidebarGroup", which the stylesheet set in the constructor
// draws as a rounded box on the base colour.
QFrame* group(QLayout* content) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("sidebarGroup"));
    frame->setLayout(content);
    return frame;
}

} // namespace

// Built once on first call and shared by every sidebar. Integer rules are written back with
// llround, so a stepped 30.0 lands as exactly 30 in the record. The vector's order fixes the row
// order in the panel, because the constructor makes one row per entry and step() and refresh()
// index both by the same position.
const std::vector<RuleStepper>& ruleSteppers() {
    static const std::vector<RuleStepper> steppers = {
        {TextKey::maxCharsPerLineFmt, true, 20, 60, 1,
         [](const SegmentationSettings& s) { return double(s.maxLineLength); },
         [](SegmentationSettings& s, double v) { s.maxLineLength = std::llround(v); }},
        {TextKey::maxLinesFmt, true, 1, 2, 1,
         [](const SegmentationSettings& s) { return double(s.maxLines); },
         [](SegmentationSettings& s, double v) { s.maxLines = std::llround(v); }},
        {TextKey::maxCPSFmt, true, 10, 25, 1.0,
         [](const SegmentationSettings& s) { return s.maxCPS; },
         [](SegmentationSettings& s, double v) { s.maxCPS = v; }},
        {TextKey::minDurationFmt, false, 0.5, 3.0, 0.1,
         [](const SegmentationSettings& s) { return s.minDuration; },
         [](SegmentationSettings& s, double v) { s.minDuration = v; }},
        {TextKey::maxDurationFmt, false, 3.0, 10.0, 0.5,
         [](const SegmentationSettings& s) { return s.maxDuration; },
         [](SegmentationSettings& s, double v) { s.maxDuration = v; }},
        {TextKey::pauseBreakFmt, false, 0.3, 2.0, 0.1,
         [](const SegmentationSettings& s) { return s.pauseBreak; },
         [](SegmentationSettings& s, double v) { s.pauseBreak = v; }},
    };
    return steppers;
}

// Stepping up from the maximum or above returns the value unchanged, so step() sees no change and
// writes nothing. A value outside the range from elsewhere only moves back toward it: 70
// characters stepped down gives 69, not the maximum.
double steppedValue(const RuleStepper& stepper, double value, bool up) {
    // Sums of tenths are rounded back to the decimals a person would type.
    auto tidy = [](double v) { return std::round(v * 1e6) / 1e6; };
    if (up) {
        return value >= stepper.maximum ? value
                                        : tidy(std::min(stepper.maximum, value + stepper.step));
    }
    return value <= stepper.minimum ? value : tidy(std::max(stepper.minimum, value - stepper.step));
}

// The labels are created unparented here and are adopted by the sidebar when they are added to the
// layouts below. sizes_ is parented at once because a QButtonGroup is never added to a layout.
SettingsSidebar::SettingsSidebar(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), rulesTitle_(heading()), rulesNote_(note()),
      resegment_(new QPushButton), sizeTitle_(heading()), sizeNote_(note()),
      sizes_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("settingsSidebar"));
    setMinimumWidth(260);
    setMaximumWidth(320);
    // Object names select the styles: "sidebarGroup" for the framed boxes, and "sizeSegment" with
    // "first" and "last" for the size buttons. The outer buttons get rounded corners so the row
    // reads as a single segmented control.
    setStyleSheet(QStringLiteral(
        "#sidebarGroup { background: palette(base); border: 1px solid palette(midlight);"
        " border-radius: 8px; }"
        "#sizeSegment QPushButton { padding: 4px 8px; border: 1px solid palette(mid);"
        " background: palette(button); }"
        "#sizeSegment QPushButton:checked { background: palette(highlight);"
        " color: palette(highlighted-text); border-color: palette(highlight); }"
        "#sizeSegment QPushButton#first { border-top-left-radius: 6px;"
        " border-bottom-left-radius: 6px; }"
        "#sizeSegment QPushButton#last { border-top-right-radius: 6px;"
        " border-bottom-right-radius: 6px; }"));

    auto* rules = new QGridLayout;
    rules->setContentsMargins(12, 10, 8, 10);
    rules->setHorizontalSpacing(6);
    rules->setVerticalSpacing(6);
    // One row per stepper, pushed in order so rows_[i] always matches ruleSteppers()[i].
    for (size_t i = 0; i < ruleSteppers().size(); ++i) {
        Row row{new QLabel, new QToolButton, new QToolButton};
        // Long labels (Japanese, German) wrap rather than push the buttons out of the panel.
        row.label->setWordWrap(true);
        // An Ignored horizontal policy means the label's text width never widens the grid column,
        // so the fixed-size buttons stay inside the panel's 320-pixel maximum.
        row.label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row.down->setText(QStringLiteral("−"));
        row.up->setText(QStringLiteral("+"));
        for (QToolButton* button : {row.down, row.up}) {
            button->setFixedSize(24, 22);
            // Holding a button repeats clicked, and each repeat is a separate step() with its own
            // settings write.
            button->setAutoRepeat(true);
        }
        // The index is captured by value, so each button always steps the same rule.
        connect(row.down, &QToolButton::clicked, this, [this, i] { step(i, false); });
        connect(row.up, &QToolButton::clicked, this, [this, i] { step(i, true); });
        rules->addWidget(row.label, int(i), 0);
        rules->addWidget(row.down, int(i), 1);
        rules->addWidget(row.up, int(i), 2);
        rows_.push_back(row);
    }
    // Only the label column stretches, so the − and + buttons stay packed at the right edge.
    rules->setColumnStretch(0, 1);

    auto* segment = new QWidget;
    segment->setObjectName(QStringLiteral("sizeSegment"));
    auto* segments = new QHBoxLayout(segment);
    segments->setContentsMargins(0, 0, 0, 0);
    // Zero spacing joins the buttons edge to edge so the stylesheet's borders form one control.
    segments->setSpacing(0);
    sizes_->setExclusive(true);
    for (size_t i = 0; i < allPreviewSubtitleSizes.size(); ++i) {
        auto* button = new QPushButton;
        button->setCheckable(true);
        // Tab focus only, so clicking a size does not take keyboard focus away from elsewhere.
        button->setFocusPolicy(Qt::TabFocus);
        if (i == 0) {
            button->setObjectName(QStringLiteral("first"));
        } else if (i + 1 == allPreviewSubtitleSizes.size()) {
            button->setObjectName(QStringLiteral("last"));
        }
        // The button's id is its index in allPreviewSubtitleSizes, which the idClicked handler and
        // refresh() use to map back to a size.
        sizes_->addButton(button, int(i));
        segments->addWidget(button, 1);
    }
    connect(sizes_, &QButtonGroup::idClicked, this,
            [this](int id) { state_.setPreviewSubtitleSize(allPreviewSubtitleSizes[size_t(id)]); });
    auto* sizeBox = new QVBoxLayout;
    sizeBox->setContentsMargins(12, 10, 12, 10);
    sizeBox->addWidget(segment);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(rulesTitle_);
    column->addWidget(group(rules));
    column->addWidget(rulesNote_);
    column->addWidget(resegment_, 0, Qt::AlignLeft);
    column->addSpacing(12);
    column->addWidget(sizeTitle_);
    column->addWidget(group(sizeBox));
    column->addWidget(sizeNote_);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    // A resizable widget with no horizontal scroll bar makes the content take the viewport's
    // width, so the wrapping labels wrap instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(resegment_, &QPushButton::clicked, &state_, &AppState::resegmentCues);
    connect(&state_, &AppState::settingsChanged, this, &SettingsSidebar::refresh);
    connect(&state_, &AppState::cuesChanged, this, &SettingsSidebar::refresh);
    connect(&state_, &AppState::previewSubtitleSizeChanged, this, &SettingsSidebar::refresh);
    retranslate();
}

// Works on a copy of the whole record and writes it back whole, so the state sees one change per
// click.
void SettingsSidebar::step(size_t index, bool up) {
    const RuleStepper& stepper = ruleSteppers()[index];
    SegmentationSettings rules = state_.settings();
    const double value = stepper.read(rules);
    const double next = steppedValue(stepper, value, up);
    // When steppedValue leaves the value where it was (already at the bound), nothing is written
    // and no settings change is signalled.
    if (next == value) {
        return;
    }
    stepper.write(rules, next);
    state_.setSettings(rules);
}

void SettingsSidebar::refresh() {
    const SegmentationSettings& rules = state_.settings();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const RuleStepper& stepper = ruleSteppers()[i];
        const double value = stepper.read(rules);
        // Integral rules are cast to long long, which cuts any fraction, so 42.7 would show as 42.
        // Other rules pass the double to the %.1f style format.
        rows_[i].label->setText(stepper.integral
                                    ? formatText(stepper.label, {static_cast<long long>(value)})
                                    : formatText(stepper.label, {value}));
        // A button is disabled exactly when steppedValue would return the value unchanged in its
        // direction.
        rows_[i].down->setEnabled(value > stepper.minimum);
        rows_[i].up->setEnabled(value < stepper.maximum);
    }
    // Rules re-segment transcribed words at once; cues without words are only marked, and the
    // note says so beside the button that applies the rules to them.
    const bool withoutWords = state_.words().empty() && !state_.cues().empty();
    rulesNote_->setText(text(withoutWords ? TextKey::rulesNoteImported : TextKey::rulesNote));
    resegment_->setVisible(withoutWords);
    // Exactly the button whose size equals the state's current size ends up checked.
    for (size_t i = 0; i < allPreviewSubtitleSizes.size(); ++i) {
        sizes_->button(int(i))->setChecked(allPreviewSubtitleSizes[i] ==
                                           state_.previewSubtitleSize());
    }
}

// The size buttons get their names through labelKey. refresh() is called last because the stepper
// labels and the note are formatted there, not here.
void SettingsSidebar::retranslate() {
    rulesTitle_->setText(text(TextKey::rulesSection));
    resegment_->setText(text(TextKey::resegmentButton));
    sizeTitle_->setText(text(TextKey::previewSizeSection));
    sizeNote_->setText(text(TextKey::previewSizeNote));
    for (size_t i = 0; i < allPreviewSubtitleSizes.size(); ++i) {
        sizes_->button(int(i))->setText(text(labelKey(allPreviewSubtitleSizes[i])));
    }
    refresh();
}

// A LanguageChange event reaches the widget when the application's translation changes. The texts
// are set again before the event is passed on to QWidget.
bool SettingsSidebar::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    return QWidget::event(event);
}

} // namespace vendra

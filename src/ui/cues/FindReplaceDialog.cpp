/*
 * Drives find and replace over the application state's cue list, keeping the last match so each
 * step searches from just past it, or from the start of the selected cue when there is none. Find
 * Next asks findMatch for the next match and selects its cue. Replace hands the kept match to the
 * state and then finds again. Replace All lets the state replace every match and reports the
 * count. Editing the query or either option drops the kept match.
 */
#include "ui/cues/FindReplaceDialog.h"

#include "app/state/AppState.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vendra {

FindReplaceDialog::FindReplaceDialog(AppState& state, QWidget* parent)
    : QDialog(parent), state_(state), findLabel_(new QLabel), find_(new QLineEdit),
      replaceLabel_(new QLabel), replace_(new QLineEdit), matchCase_(new QCheckBox),
      wholeWords_(new QCheckBox), findNext_(new QPushButton), replaceOne_(new QPushButton),
      replaceAll_(new QPushButton), status_(new QLabel) {
    setObjectName(QStringLiteral("findReplaceDialog"));
    auto* fields = new QGridLayout;
    fields->addWidget(findLabel_, 0, 0);
    fields->addWidget(find_, 0, 1);
    fields->addWidget(replaceLabel_, 1, 0);
    fields->addWidget(replace_, 1, 1);
    fields->addWidget(matchCase_, 2, 1);
    fields->addWidget(wholeWords_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(replaceAll_);
    buttons->addWidget(replaceOne_);
    buttons->addWidget(findNext_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The default button, so Return in either field runs Find Next.
    findNext_->setDefault(true);

    connect(findNext_, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(replaceOne_, &QPushButton::clicked, this, &FindReplaceDialog::replaceCurrent);
    connect(replaceAll_, &QPushButton::clicked, this, &FindReplaceDialog::replaceEverywhere);
    // Another query starts from the selected cue again.
    const auto forget = [this] {
        match_.reset();
        // Clearing the status also removes an outdated not-found or count message.
        status_->clear();
    };
    // The replacement field is not connected, so changing only the replacement keeps the match and
    // Replace still applies to it.
    connect(find_, &QLineEdit::textChanged, this, forget);
    connect(matchCase_, &QCheckBox::toggled, this, forget);
    connect(wholeWords_, &QCheckBox::toggled, this, forget);
    retranslate();
}

FindOptions FindReplaceDialog::options() const {
    return {.matchCase = matchCase_->isChecked(), .wholeWords = wholeWords_->isChecked()};
}

TextPosition FindReplaceDialog::searchStart() const {
    if (match_) {
        // Resumes right after the kept match: a match at offset 4 of length 3 resumes at offset 7
        // of the same cue.
        return {match_->at.cue, match_->at.offset + match_->length};
    }
    // Without a kept match the search starts at offset 0 of the selected cue; when that id is in
    // no cue, the default TextPosition is used.
    const std::vector<SubtitleCue>& cues = state_.cues();
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (cues[i].id == state_.selectedCueID()) {
            return {i, 0};
        }
    }
    return {};
}

void FindReplaceDialog::findNext() {
    // A failed search empties match_, so the next search starts from the selected cue again.
    match_ = findMatch(state_.cues(), find_->text(), options(), searchStart());
    status_->setText(match_ ? QString() : text(TextKey::notFound));
    if (match_) {
        state_.setSelectedCueID(state_.cues()[match_->at.cue].id);
    }
}

void FindReplaceDialog::replaceCurrent() {
    // Only the kept match is replaced; with none, or when the state refuses, this does the same as
    // Find Next.
    if (match_ && state_.replaceMatch(*match_, find_->text(), replace_->text(), options())) {
        // Go on after the replacement, so a replacement holding the query is not found again.
        match_ = TextMatch{{match_->at.cue, match_->at.offset + replace_->text().size()}, 0};
    }
    // After a replacement the kept match has length 0, so the search resumes exactly at the
    // replacement's end: a match at offset 4 replaced by "abc" resumes at offset 7.
    findNext();
}

void FindReplaceDialog::replaceEverywhere() {
    const int count = state_.replaceAll(find_->text(), replace_->text(), options());
    // Offsets may have moved everywhere, so the kept match is dropped and the next search starts
    // from the selected cue.
    match_.reset();
    status_->setText(count > 0
                         ? formatText(TextKey::replacedCountFmt, {static_cast<long long>(count)})
                         : text(TextKey::notFound));
}

void FindReplaceDialog::retranslate() {
    setWindowTitle(text(TextKey::findReplace));
    findLabel_->setText(text(TextKey::findLabel));
    replaceLabel_->setText(text(TextKey::replaceLabel));
    matchCase_->setText(text(TextKey::matchCase));
    wholeWords_->setText(text(TextKey::wholeWords));
    findNext_->setText(text(TextKey::findNext));
    replaceOne_->setText(text(TextKey::replaceOne));
    replaceAll_->setText(text(TextKey::replaceAllButton));
}

bool FindReplaceDialog::event(QEvent* event) {
    // The title, labels and buttons take the new language's texts; the status line keeps its text
    // until the next action.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    return QDialog::event(event);
}

} // namespace vendra

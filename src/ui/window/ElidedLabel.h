#pragma once

#include <QLabel>

namespace vendra {

// A one-line label that never widens its window: it asks for its whole text when there is room
// and, when there is not, shows as much as fits followed by an ellipsis. text() stays the whole
// text; the owner puts it in a tooltip where the cut-off part matters.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // Whether the text is cut off at the current width.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vendra

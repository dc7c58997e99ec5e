#pragma once

#include <QDialog>
#include <functional>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;

namespace vendra {

// Asks by how many seconds to move the selected cues. OK hands the offset to `apply`; the dialog
// closes when that succeeds and otherwise beeps and stays open with `refusal` shown.
class ShiftTimesDialog : public QDialog {
    Q_OBJECT

public:
    ShiftTimesDialog(std::function<bool(double)> apply, QWidget* parent = nullptr);

    QDoubleSpinBox& offset() { return *offset_; }
    QLabel& message() { return *message_; }
    // Shows the dialog afresh: offset zero, no refusal.
    void start();

    void accept() override;

private:
    std::function<bool(double)> apply_;
    QLabel* prompt_;
    QDoubleSpinBox* offset_;
    QLabel* message_;
    QDialogButtonBox* buttons_;
};

} // namespace vendra

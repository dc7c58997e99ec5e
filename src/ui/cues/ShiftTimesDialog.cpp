/*
 * Asks for a time offset in seconds and hands it to a caller-supplied function on OK; start
 * readies and shows the dialog, and accept closes it only when that function reports success.
 */
#include "ui/cues/ShiftTimesDialog.h"

#include "localization/Strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vendra {

ShiftTimesDialog::ShiftTimesDialog(std::function<bool(double)> apply, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)), prompt_(new QLabel), offset_(new QDoubleSpinBox),
      message_(new QLabel),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setObjectName(QStringLiteral("shiftTimesDialog"));
    // Ten hours either way covers every recording the window opens.
    offset_->setRange(-36000, 36000);
    // Millisecond precision, moved by a tenth of a second per step.
    offset_->setDecimals(3);
    offset_->setSingleStep(0.1);
    offset_->setSuffix(QStringLiteral(" s"));
    prompt_->setWordWrap(true);
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #e87b0c;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(offset_);
    layout->addWidget(message_);
    layout->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, &ShiftTimesDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ShiftTimesDialog::reject);
}

void ShiftTimesDialog::start() {
    setWindowTitle(text(TextKey::shiftTimes));
    prompt_->setText(text(TextKey::shiftPrompt));
    message_->clear();
    offset_->setValue(0);
    // open() shows the dialog window-modal and returns at once, so focus and selection come
    // afterwards, letting the user type straight over the zero.
    open();
    offset_->setFocus();
    offset_->selectAll();
}

void ShiftTimesDialog::accept() {
    // A refusal keeps the dialog open with the entered offset, so it can be corrected and tried
    // again.
    if (!apply_(offset_->value())) {
        QApplication::beep();
        message_->setText(text(TextKey::shiftRefused));
        return;
    }
    QDialog::accept();
}

} // namespace vendra

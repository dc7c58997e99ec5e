/*
 * Provides the two cell editors of the cue table: a time field that shows seconds as the SRT
 * exporter's timestamp text and reads typed text back through the SRT importer, and a text field
 * that turns Return and the split key into signals. The time field's failed-entry flash is driven
 * by one single-shot timer whose timeout clears the red colour and rewrites the stored value, so a
 * rejected entry is dropped rather than kept.
 */
#include "ui/cues/CueFields.h"

#include "files/Exporters.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBlock>
#include <optional>

namespace vendra {

// A base font sized in pixels reports a point size of -1, so in that case the fixed font keeps its
// own size.
QFont digitsFont(const QFont& base) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() : font.pointSizeF());
    return font;
}

TimeField::TimeField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setFont(digitsFont(font()));
    // Starting the timer again during a flash restarts the 800 ms count. On timeout the typed text
    // is replaced by value_'s timestamp and selected, so the next keystroke overwrites it.
    restore_.setSingleShot(true);
    restore_.setInterval(flashMilliseconds);
    connect(&restore_, &QTimer::timeout, this, [this] {
        flashing_ = false;
        setRed(false);
        setText(QString::fromStdString(SRTExporter::timestamp(value_)));
        selectAll();
    });
}

void TimeField::setValue(double seconds) {
    value_ = seconds;
    setText(QString::fromStdString(SRTExporter::timestamp(seconds)));
}

// Reads the visible text, not value_; surrounding spaces are ignored and a malformed entry gives
// none.
std::optional<double> TimeField::parsed() const {
    return SRTImporter::parseTimestamp(text().trimmed().toStdString());
}

void TimeField::flashInvalid() {
    QApplication::beep();
    flashing_ = true;
    setRed(true);
    restore_.start();
}

void TimeField::setRed(bool red) {
    QPalette colours = palette();
    // Turning red off restores the application palette's text colour, not any colour the widget
    // had before.
    colours.setColor(QPalette::Text, red ? QColor(0xd7, 0x2c, 0x2c)
                                         : QApplication::palette().color(QPalette::Text));
    setPalette(colours);
}

CueTextField::CueTextField(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(2);
}

void CueTextField::setText(const QString& text) {
    setPlainText(text);
    moveCursor(QTextCursor::End);
}

QSize CueTextField::sizeHint() const {
    // With a line spacing of 16 px the hint is 16 × 2 + 2 × 2 + 4 = 40 px high.
    const int lines = 2;
    return {QPlainTextEdit::sizeHint().width(),
            fontMetrics().lineSpacing() * lines + int(document()->documentMargin() * 2) + 4};
}

bool CueTextField::isSplitKey(const QKeyEvent& event) {
    return event.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_K);
}

bool CueTextField::event(QEvent* event) {
    // Claimed before the window's shortcut sees it, which splits at the playhead.
    if (event->type() == QEvent::ShortcutOverride && isSplitKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver Ctrl+K as an ordinary key press to
        // keyPressEvent.
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void CueTextField::keyPressEvent(QKeyEvent* event) {
    if (isSplitKey(*event)) {
        const QString all = toPlainText();
        const int cursor = textCursor().position();
        // The text is not changed here; "Hello world" with the cursor at 5 sends "Hello" and "
        // world".
        emit splitRequested(all.left(cursor), all.mid(cursor));
        return;
    }
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Shift or Alt turns Return into a line feed; Ctrl+Return, like plain Return or keypad
    // Enter, submits.
    if (isReturn && (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    if (isReturn) {
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace vendra

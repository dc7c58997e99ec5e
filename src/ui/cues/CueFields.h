#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace vendra {

// Editing one cue time as HH:MM:SS,mmm in monospaced digits. An entry that is not a time
// beeps and turns red for 0.8 s, after which the field shows its time again; nothing is
// committed then.
class TimeField : public QLineEdit {
    Q_OBJECT

public:
    explicit TimeField(QWidget* parent = nullptr);

    // The time the table handed to the field, in seconds.
    double value() const { return value_; }
    // Shows the time (the field's text when not being edited).
    void setValue(double seconds);

    // The entered time; none when the text is not a time.
    std::optional<double> parsed() const;

    // Beep, red text, and 0.8 s later the field's time in the primary colour.
    void flashInvalid();
    bool isFlashingInvalid() const { return flashing_; }

    // How long an invalid entry stays red.
    static constexpr int flashMilliseconds = 800;

private:
    void setRed(bool red);

    double value_ = 0;
    bool flashing_ = false;
    QTimer restore_;
};

// Editing one cue's text: a plain field always two lines high (longer text scrolls), with the
// cue's lines joined by line feeds. Return submits; Shift+Return or Alt+Return breaks the line;
// the split key (the window's Ctrl+K, which would otherwise delete to the end of the line) asks
// for the cue to be cut at the cursor.
class CueTextField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CueTextField(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);

    QSize sizeHint() const override;

    // The key that asks for a split at the cursor.
    static bool isSplitKey(const QKeyEvent& event);

signals:
    void submitted();
    // The text before and after the cursor.
    void splitRequested(const QString& before, const QString& after);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Monospaced digits for times and numbers.
QFont digitsFont(const QFont& base);

} // namespace vendra

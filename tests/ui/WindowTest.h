#pragma once

#include "QtTesting.h"
#include "StateFakes.h"
#include "app/state/AppState.h"
#include "ui/window/MainWindow.h"
#include "updates/UpdateChecker.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

namespace vendra::testing {

// The main window on an application state with a scripted transcriber, players whose
// position the test moves, empty preferences and English texts. The update checker points at
// a closed port and is never asked by these tests unless they say so.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearPreferences();
        ASSERT_TRUE(folder.isValid());
        auto fake = std::make_unique<FakeTranscriber>();
        transcriber = fake.get();
        AppStateServices services;
        services.transcriber = std::move(fake);
        services.makePlayer = fakePlayers();
        services.mediaDuration = [](const std::filesystem::path&) { return 60.0; };
        state = std::make_unique<AppState>(std::move(services));
        state->setLanguage(AppLanguage::english);
        UpdateChecker::Options options;
        options.site = {QUrl(QStringLiteral("http://127.0.0.1:9")),
                        QUrl(QStringLiteral("http://127.0.0.1:9/donate"))};
        options.currentVersion = "1.0";
        updates = std::make_unique<UpdateChecker>(options);
        window = std::make_unique<MainWindow>(*state, *updates);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        window.reset();
        updates.reset();
        state.reset();
    }

    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    std::filesystem::path writeFile(const std::string& name, std::string_view bytes = "media") {
        const std::filesystem::path file = path(name);
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    static SubtitleCue cue(double start, double end, std::string text) {
        SubtitleCue made;
        made.start = start;
        made.end = end;
        made.lines = {std::move(text)};
        return made;
    }

    // These cues (and recognised words) as an opened project; with `video`, the project's video
    // exists (a player).
    void seed(std::vector<SubtitleCue> cues, bool video = true, std::vector<WordToken> words = {}) {
        Project project;
        project.cues = std::move(cues);
        project.words = std::move(words);
        if (video) {
            writeFile("clip.mp4");
            project.videoRelativePath = "clip.mp4";
        }
        state->load(project, path("seed.vendra"));
        window->undoStack().clear();
    }

    // Answers the next modal message box by pressing the button with this text; records the
    // texts of the box it found.
    void answerNextAlert(const QString& button) {
        QTimer::singleShot(0, [this, button] { pressWhenShown(button, 0); });
    }

    QStringList alertButtons;
    QString alertText;

    QTemporaryDir folder;
    FakeTranscriber* transcriber = nullptr;
    std::unique_ptr<AppState> state;
    std::unique_ptr<UpdateChecker> updates;
    std::unique_ptr<MainWindow> window;

private:
    void pressWhenShown(const QString& button, int attempt) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (attempt < 200) {
                QTimer::singleShot(
                    10, [this, button, attempt] { pressWhenShown(button, attempt + 1); });
            }
            return;
        }
        alertText = box->text() + QLatin1Char('\n') + box->informativeText();
        alertButtons.clear();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* candidate : box->buttons()) {
            alertButtons << candidate->text();
            if (candidate->text() == button) {
                chosen = candidate;
            }
        }
        if (chosen) {
            chosen->click();
        } else {
            box->reject();
        }
    }
};

} // namespace vendra::testing

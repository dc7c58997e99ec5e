/*
 * Checks how project files reach the program at start-up. ProjectHandOver holds a requested
 * project until a state is attached, then opens it. InstanceChannel carries a later start's file
 * list to a running one over a local socket. Two tests launch the real executables: one checks
 * that the socket appears and that a second start hands its file over, the other that recovered
 * unsaved work is offered at each start. The process tests point HOME and the XDG folders at one
 * owner-only temporary folder, so socket, config, state and log all stay inside it.
 */
#include "WindowTest.h"
#include "app/state/RecoveryStore.h"
#include "ui/app/InstanceChannel.h"
#include "ui/app/WindowApplication.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <csignal>
#include <thread>

namespace vendra::testing {
namespace {

TEST_F(WindowTest, ProjectsHandedOverWaitForTheWindowAndOnlyTheFirstOpens) {
    Project project;
    project.cues = {cue(1, 2, "z plochy")};
    // The file is written and then removed, so this path names nothing; the test passes only if it
    // is never opened.
    const auto first = writeFile("first.vendra", "");
    std::filesystem::remove(first);
    const std::vector<std::uint8_t> bytes = project.encoded();
    const auto second =
        writeFile("second.vendra",
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    ProjectHandOver handOver;
    // With no state attached yet, open only records the request.
    handOver.open({first});
    handOver.open({second, first}); // replaces the waiting one; only the first counts
    // The waiting request is the latest one, and only its first path is kept.
    EXPECT_EQ(handOver.pending(), second);
    EXPECT_TRUE(state->cues().empty());
    // Attaching the state opens the waiting project at once, which empties the waiting slot and
    // loads the project's single cue.
    handOver.setState(state.get());
    EXPECT_FALSE(handOver.pending().has_value());
    ASSERT_EQ(state->cues().size(), 1u);
    EXPECT_EQ(state->projectURL(), second);

    // A file that is not a project becomes the failure message in the status line.
    handOver.open({writeFile("broken.vendra", "not a zip")});
    EXPECT_EQ(state->phase().kind, TranscriptionPhase::Kind::failed);
    EXPECT_TRUE(
        QString::fromStdString(state->phase().message).startsWith("Opening the project failed"));
    // A failed open leaves the cues loaded before it in place.
    EXPECT_EQ(state->cues().size(), 1u);

    // While a transcription runs, a request is ignored.
    transcriber->setScript({.phases = {TranscriptionPhase::extractingAudio()},
                            .words = {},
                            .failure = std::nullopt,
                            .hold = true,
                            .latePhases = {}});
    state->start(writeFile("talk.mp4"));
    ASSERT_TRUE(waitUntil([&] { return state->isBusy(); }));
    handOver.open({second});
    EXPECT_NE(state->projectURL(), second);
    // Releasing it and waiting for the end leaves no transcription running when the fixture is
    // torn down.
    transcriber->release();
    ASSERT_TRUE(waitUntil([&] { return !state->isTranscribing(); }));
}

// A project handed over while unsaved cues are open asks first, like every other road.
TEST_F(WindowTest, AProjectHandedOverAsksBeforeReplacingUnsavedWork) {
    Project project;
    project.cues = {cue(1, 2, "z plochy")};
    const std::vector<std::uint8_t> bytes = project.encoded();
    const auto file =
        writeFile("handed.vendra",
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The seeded cue is edited, so the state has unsaved work and an undo step.
    seed({cue(3, 4, "moje")});
    state->updateCueText(state->cues()[0].id, "moje úprava");
    ProjectHandOver handOver;
    handOver.setState(state.get());

    // The next alert returns Cancel, which keeps the edited cue and its undo history.
    answerNextAlert("Cancel");
    handOver.open({file});
    EXPECT_EQ(alertButtons, (QStringList{"Save", "Don't Save", "Cancel"}));
    EXPECT_EQ(state->cues()[0].lines, std::vector<std::string>{"moje úprava"});
    EXPECT_TRUE(window->action("undo").isEnabled());

    // Don't Save drops the edit, and the handed file's cue replaces it.
    answerNextAlert("Don't Save");
    handOver.open({file});
    EXPECT_EQ(state->cues()[0].lines, std::vector<std::string>{"z plochy"});
}

TEST(InstanceChannel, ALaterStartHandsItsFilesToTheRunningOne) {
    // The socket path is expected to lie under XDG_RUNTIME_DIR.
    const std::optional<QString> socket = InstanceChannel::socketPath();
    ASSERT_TRUE(socket.has_value());
    EXPECT_TRUE(socket->startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    // With nobody listening yet, forwarding fails and returns false.
    EXPECT_FALSE(InstanceChannel::forward(*socket, {QStringLiteral("/tmp/a.vendra")}));

    InstanceChannel running;
    ASSERT_TRUE(running.listen(*socket));
    QSignalSpy received(&running, &InstanceChannel::filesReceived);
    QStringList answered;
    // The sender waits for the answer, so it runs beside this event loop.
    std::thread sender([&] {
        if (InstanceChannel::forward(
                *socket, {QStringLiteral("relative.vendra"), QStringLiteral("/data/b.vendra")})) {
            answered << QStringLiteral("yes");
        }
    });
    // The join comes only after the signal, because the sender blocks until the running side
    // answers, and that side answers through this thread's event loop.
    ASSERT_TRUE(waitUntil([&] { return received.count() == 1; }));
    sender.join();
    EXPECT_EQ(answered, QStringList{"yes"});
    // The first emission's first argument holds the forwarded list.
    const QStringList files = received.front().front().toStringList();
    ASSERT_EQ(files.size(), 2);
    // A relative name is resolved against the current directory, which sender and receiver share
    // here; an absolute path passes unchanged.
    EXPECT_EQ(files[0], QDir::current().absoluteFilePath(QStringLiteral("relative.vendra")));
    EXPECT_EQ(files[1], "/data/b.vendra");
}

// `vendra` without arguments runs the window application (it listens for later starts), and
// the desktop's entry with a project file hands the file to it and ends.
TEST(Program, WithoutArgumentsStartsTheWindowApplication) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    // The runtime folder is limited to its owner, as XDG runtime folders are meant to be.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(VENDRA_EXECUTABLE, {});
    ASSERT_TRUE(window.waitForStarted());
    const QString socket = home.path() + "/vendra-instance";
    // A slow start gets up to 30 s; on failure the child's error output is printed.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(socket); }, std::chrono::seconds(30)))
        << window.readAllStandardError().toStdString();
    EXPECT_EQ(window.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(environment);
    // The second start gets a project path that does not exist; it should hand the path over and
    // exit with 0, while the first keeps running.
    second.start(VENDRA_WINDOW_EXECUTABLE, {home.path() + "/project.vendra"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(window.state(), QProcess::Running);

    // terminate asks for a normal end, which the first process must reach within 10 s.
    window.terminate();
    EXPECT_TRUE(window.waitForFinished(10000));
}

} // namespace
} // namespace vendra::testing

namespace vendra::testing {
namespace {

// An unreadable or missing log reads as empty, so it counts as zero offers.
QString readAll(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Unsaved work copied to the state folder survives the program being killed, and the next start
// offers it back (the log says so; the offer itself is an alert on the window).
TEST(Program, UnsavedWorkLeftByAKilledWindowIsOfferedAtTheNextStart) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("XDG_STATE_HOME", home.path() + "/state");
    // The recovery copy goes into the vendra folder under the XDG_STATE_HOME handed to the child.
    const RecoveryStore store(std::filesystem::path(home.path().toStdString()) / "state" /
                              "vendra");
    RecoveredWork work;
    work.project.cues = {SubtitleCue{.start = 1, .end = 2, .lines = {"neuloženo"}}};
    work.savedAt = "2026-03-01T10:15:00";
    store.write(work);
    const QString log = QString::fromStdString((store.folder() / "vendra.log").string());

    // Each start adds one more offer line to the same log, so the count after start n is n.
    const auto offers = [&] { return readAll(log).count("Offering the unsaved work"); };
    // A second start shows the offer comes back, since the killed first start left the copy in
    // place.
    for (int start = 1; start <= 2; ++start) {
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(VENDRA_WINDOW_EXECUTABLE, {});
        ASSERT_TRUE(window.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return offers() == start; }, std::chrono::seconds(30)))
            << readAll(log).toStdString() << window.readAllStandardError().toStdString();
        ::kill(pid_t(window.processId()), SIGKILL);
        ASSERT_TRUE(window.waitForFinished(10000));
        EXPECT_EQ(window.exitStatus(), QProcess::CrashExit);
        // The copy is untouched by the unclean end.
        EXPECT_EQ(store.read(), work);
    }
}

} // namespace
} // namespace vendra::testing

/*
 * Drives TimelineView with synthetic mouse and wheel events to check cue dragging, snapping,
 * neighbour limits, click-to-seek, zooming and waveform drawing. The Timeline fixture seeds cues
 * at 2–4, 6–8 and 10–12 s on a 20-s fake recording fitted into view. Its helpers turn cue indices
 * and seconds into pixel positions through the view's scale, so expected times are compared within
 * a pixel or two. Each drag is undone before the next, so every case starts from the seeded times.
 * The last test loads a generated four-second WAV file instead and inspects the grabbed image.
 */
#include "WaveFiles.h"
#include "WindowTest.h"
#include "ui/timeline/TimelineView.h"

#include <QAction>
#include <QWheelEvent>

namespace vendra {
namespace {

using testing::FakePlayer;
using testing::WindowTest;

// Three cues on a 20-s video, the whole of it in view.
class Timeline : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        seed({cue(2, 4, "one"), cue(6, 8, "two"), cue(10, 12, "three")});
        player().setLength(20);
        // Pending events run first, so the fit below sees the new length and the laid-out width.
        QCoreApplication::processEvents();
        view().fitWholeRecording();
        // Over 400 px, 20 s gives at most 0.05 s a pixel, fine enough for the one-second drags
        // below.
        ASSERT_GT(view().width(), 400);
    }

    TimelineView& view() { return window->timeline(); }
    // The cast throws std::bad_cast if the state's player is not the fake one.
    FakePlayer& player() { return dynamic_cast<FakePlayer&>(*state->player()); }
    double secondsPerPixel() { return view().scale().secondsPerPixel(); }

    // A point on cue `index`'s block: on its start edge, its end edge or its middle.
    QPoint on(std::size_t index, CuePart part) {
        const QRectF block = view().blockRect(index);
        // The press lands one pixel inside an edge so it grabs that edge and not the space beside
        // it.
        const double x = part == CuePart::start ? block.left() + 1
                         : part == CuePart::end ? block.right() - 1
                                                : block.center().x();
        return QPoint(int(std::round(x)), int(block.center().y()));
    }

    // Drags from `from` by the pointer distance of `seconds`; the modifiers are held at the
    // release, where the drag settles.
    void drag(QPoint from, double seconds, Qt::KeyboardModifiers modifiers = {}) {
        // Seconds become a rounded pixel offset: −1 s at 0.04 s a pixel is −25 px. The move to the
        // midpoint gives the view an intermediate move before the final one.
        const QPoint to = from + QPoint(int(std::round(seconds / secondsPerPixel())), 0);
        QTest::mousePress(&view(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&view(), (from + to) / 2);
        QTest::mouseMove(&view(), to);
        QTest::mouseRelease(&view(), Qt::LeftButton, modifiers, to);
    }

    // Cues are looked up by first line because a drag can re-sort them, so an index may no longer
    // point at the same cue; a missing text throws.
    const SubtitleCue& named(const std::string& text) {
        for (const SubtitleCue& cue : state->cues()) {
            if (cue.lines.front() == text) {
                return cue;
            }
        }
        throw std::runtime_error("no cue " + text);
    }

    void wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
        // 120 units of angle delta make one wheel notch; positive y is forward.
        QWheelEvent event(at, view().mapToGlobal(at), QPoint(), QPoint(0, notches * 120),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view(), &event);
    }
};

TEST_F(Timeline, DraggingAnEdgeOrTheMiddleChangesTheTimesInOneUndoStep) {
    struct Case {
        CuePart part;
        double seconds;
        double start;
        double end;
    };
    // Cue two starts at 6–8 s: its start edge moved −1 s gives 5–8, its end edge moved +1 s gives
    // 6–9, and the whole cue moved 0.5 s gives 6.5–8.5.
    const Case cases[] = {
        {CuePart::start, -1, 5, 8},
        {CuePart::end, 1, 6, 9},
        {CuePart::whole, 0.5, 6.5, 8.5},
    };
    for (const Case& c : cases) {
        const int stepsBefore = window->undoStack().index();
        // Shift leaves the times where the pointer puts them.
        drag(on(1, c.part), c.seconds, Qt::ShiftModifier);
        const double pixel = secondsPerPixel();
        // The 1.5-pixel tolerance absorbs rounding the distance to whole pixels.
        EXPECT_NEAR(named("two").start, c.start, 1.5 * pixel) << int(c.part);
        EXPECT_NEAR(named("two").end, c.end, 1.5 * pixel) << int(c.part);
        // The press, two moves and release together add exactly one undo step.
        EXPECT_EQ(window->undoStack().index(), stepsBefore + 1) << int(c.part);
        window->undoStack().undo();
        EXPECT_DOUBLE_EQ(named("two").start, 6) << int(c.part);
        EXPECT_DOUBLE_EQ(named("two").end, 8) << int(c.part);
    }
    EXPECT_EQ(state->selectedCueID(), named("two").id) << "the dragged cue is selected";
}

TEST_F(Timeline, EdgesSnapToThePlayheadAndToNeighboursUnlessShiftIsHeld) {
    // Two pixels short of the target is within reach of the snap.
    player().seek(5);
    // −1 s plus two pixels leaves the start two pixels after the playhead at 5 s, close enough to
    // snap onto it.
    drag(on(1, CuePart::start), -1 + 2 * secondsPerPixel());
    EXPECT_DOUBLE_EQ(named("two").start, 5) << "the playhead";
    window->undoStack().undo();

    player().seek(0);
    // The end lands two pixels before 10 s, where cue three starts.
    drag(on(1, CuePart::end), 2 - 2 * secondsPerPixel());
    EXPECT_DOUBLE_EQ(named("two").end, 10) << "the next cue's start";
    window->undoStack().undo();

    player().seek(0);
    // The start lands two pixels after 4 s, where cue one ends; the 2-s length is kept, so the end
    // moves to 6.
    drag(on(1, CuePart::whole), -2 + 2 * secondsPerPixel());
    EXPECT_DOUBLE_EQ(named("two").start, 4) << "moved up to the previous cue's end";
    EXPECT_DOUBLE_EQ(named("two").end, 6);

    window->undoStack().undo();
    player().seek(5);
    // Three pixels short with Shift held does not snap, so the start stays more than a pixel past
    // 5 s.
    drag(on(1, CuePart::start), -1 + 3 * secondsPerPixel(), Qt::ShiftModifier);
    EXPECT_GT(named("two").start, 5 + secondsPerPixel()) << "no snapping with Shift";
}

TEST_F(Timeline, ACueStopsAtItsNeighboursUnlessCtrlIsHeld) {
    player().seek(0);
    // Moving 6–8 by 5 s would overlap cue three at 10 s, so the cue stops with its end at 10 and
    // keeps its 2-s length.
    drag(on(1, CuePart::whole), 5, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(named("two").start, 8);
    EXPECT_DOUBLE_EQ(named("two").end, 10);
    window->undoStack().undo();

    // A start at 2 would overlap cue one, which ends at 4.
    drag(on(1, CuePart::start), -4, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(named("two").start, 4);
    window->undoStack().undo();

    // An end at 14 would pass cue three's start at 10.
    drag(on(1, CuePart::end), 6, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(named("two").end, 10);
    window->undoStack().undo();

    // Ctrl lets the cue pass cue three, landing near 11–13 s.
    drag(on(1, CuePart::whole), 5, Qt::ShiftModifier | Qt::ControlModifier);
    const double pixel = secondsPerPixel();
    EXPECT_NEAR(named("two").start, 11, 1.5 * pixel);
    EXPECT_EQ(state->cues().back().lines.front(), "two") << "re-sorted past its neighbour";

    // Even forced, a cue stays inside the video.
    window->undoStack().undo();
    // 30 s is far past the 20-s recording; the end is held at 20.
    drag(on(1, CuePart::whole), 30, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(named("two").end, 20);
    window->undoStack().undo();
    // The start is held at 0.
    drag(on(1, CuePart::start), -30, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(named("two").start, 0);
}

TEST_F(Timeline, AClickSeeksThereAndSelectsTheCueUnderIt) {
    // The middle of cue one, 2–4 s, is at 3 s.
    const QPoint onOne = on(0, CuePart::whole);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, onOne);
    EXPECT_EQ(state->selectedCueID(), named("one").id);
    EXPECT_NEAR(player().currentTime(), 3, secondsPerPixel());

    // 15 s lies between cues, and 10 px above the bottom is below the blocks, so nothing is hit.
    const QPoint empty(int(view().xOf(15)), view().height() - 10);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, empty);
    EXPECT_NEAR(player().currentTime(), 15, secondsPerPixel());
    EXPECT_EQ(state->selectedCueID(), named("one").id) << "nothing under the click";
    // Seeking and selecting add no undo step.
    EXPECT_EQ(window->undoStack().count(), 0);
}

TEST_F(Timeline, CtrlWheelZoomsAroundThePointerTheWheelScrollsAndFitShowsAll) {
    const QPoint pointer(int(view().xOf(10)), 30);
    const double before = secondsPerPixel();
    // Three notches with Ctrl must more than halve the seconds a pixel, and the time under the
    // pointer stays at 10 s.
    wheel(pointer, 3, Qt::ControlModifier);
    EXPECT_LT(secondsPerPixel(), before / 1.9);
    EXPECT_NEAR(view().scale().secondsAt(pointer.x()), 10, secondsPerPixel());

    const double start = view().scale().startSeconds();
    // A backward notch without a modifier scrolls toward later times.
    wheel(pointer, -1, Qt::NoModifier);
    EXPECT_GT(view().scale().startSeconds(), start) << "scrolled later";

    // While playing, the view keeps the playhead in sight.
    player().seek(19);
    EXPECT_LE(view().scale().startSeconds(), 19);
    EXPECT_GT(view().scale().endSeconds(), 19);

    // Fit restores the whole 0–20 s range.
    window->action("fitTimeline").trigger();
    EXPECT_DOUBLE_EQ(view().scale().startSeconds(), 0);
    EXPECT_NEAR(view().scale().endSeconds(), 20, 1e-9);
    EXPECT_EQ(window->action("fitTimeline").text(), QStringLiteral("Fit Whole Recording"));
}

// The recording's waveform is drawn where there is sound and stays flat where there is none,
// and where the sound stops is a place to snap to.
TEST_F(WindowTest, TheTimelineDrawsTheOpenedRecordingsWaveformAndSnapsToItsPauses) {
    const std::filesystem::path sound = path("beeps.wav");
    {
        std::ofstream out(sound, std::ios::binary);
        // The header announces 4 × 16000 samples at 16000 Hz, four seconds in all; the four blocks
        // that follow are a tone, silence, a tone, silence.
        wave_files::writeHeader(out, 16000, 4 * 16000);
        for (float amplitude : {0.8f, 0.0f, 0.8f, 0.0f}) {
            wave_files::writeSamples(out, wave_files::tone(16000, 1, amplitude));
        }
    }
    Project project;
    project.cues = {cue(0.2, 0.8, "a")};
    project.videoRelativePath = "beeps.wav";
    state->load(project, path("seed.vendra"));
    // Drawing is checked only once the whole waveform has been read.
    ASSERT_TRUE(testing::waitUntil([&] { return state->waveform().isComplete(); }));
    QCoreApplication::processEvents();
    TimelineView& view = window->timeline();
    ASSERT_NEAR(view.scale().totalSeconds(), 4, 0.01);

    const QImage image = view.grab().toImage();
    // Only pixels exactly in the waveform colour, the highlight darkened by 110, are counted down
    // a column.
    const QColor drawn = view.palette().color(QPalette::Highlight).darker(110);
    const auto drawnPixels = [&](double seconds) {
        const int x = int(view.xOf(seconds));
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            count += image.pixelColor(x, y).rgb() == drawn.rgb() ? 1 : 0;
        }
        return count;
    };
    // 0.5 and 2.5 s fall inside the tones, 1.5 and 3.5 s inside the silences.
    for (double seconds : {0.5, 2.5}) {
        EXPECT_GT(drawnPixels(seconds), 20) << "tone at " << seconds << " s";
    }
    for (double seconds : {1.5, 3.5}) {
        EXPECT_LE(drawnPixels(seconds), 1) << "silence at " << seconds << " s";
    }

    // An edge dragged near where the tone stops snaps there.
    const QRectF block = view.blockRect(0);
    const QPoint end(int(block.right()) - 1, int(block.center().y()));
    // From the end edge at 0.8 s, 0.2 s forward less two pixels stops just short of 1.0 s, where
    // the first tone ends, and the release snaps the end there.
    const QPoint near = end + QPoint(int(std::round(0.2 / view.scale().secondsPerPixel())) - 2, 0);
    QTest::mousePress(&view, Qt::LeftButton, {}, end);
    QTest::mouseMove(&view, near);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, near);
    EXPECT_DOUBLE_EQ(state->cues().front().end, 1.0);
}

} // namespace
} // namespace vendra

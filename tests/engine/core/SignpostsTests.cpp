/*
 * Checks signpost intervals on the shared logger. Nothing is written while signposts are disabled.
 * A closed interval gives one line with the signposter's two names, the interval name and a
 * duration in milliseconds. A SignpostScope still closes its interval when an exception leaves it.
 * The fixture collects lines and turns signposts off again in TearDown.
 */
#include "engine/core/Logging.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace korvan {
namespace {

class SignpostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logging::shared().loggingCallback = [this](const std::string& line) {
            lines.push_back(line);
        };
    }
    void TearDown() override {
        Logging::shared().loggingCallback = nullptr;
        Logging::setSignpostsEnabled(false);
    }

    std::vector<std::string> lines;
    // Its two strings appear joined by a slash in the logged line.
    const Signposter signposter{"com.korvan.parlet", "TranscribeTask"};
};

TEST_F(SignpostsTest, DisabledIntervalsWriteNothing) {
    Logging::setSignpostsEnabled(false);
    SignpostIntervalState interval = Logging::beginSignpost("Decode", signposter);
    EXPECT_FALSE(interval.active);
    Logging::endSignpost("Decode", interval, signposter);
    { SignpostScope scope("Decode", signposter); }
    EXPECT_TRUE(lines.empty());
}

TEST_F(SignpostsTest, ClosedIntervalIsLoggedOnceWithItsPlaceAndDuration) {
    Logging::setSignpostsEnabled(true);
    SignpostIntervalState interval = Logging::beginSignpost("Decode", signposter);
    ASSERT_TRUE(interval.active);
    Logging::endSignpost("Decode", interval, signposter);
    // The second end on the same interval writes nothing, which is why exactly one line is
    // expected.
    Logging::endSignpost("Decode", interval, signposter);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("[signpost] com.korvan.parlet/TranscribeTask Decode: ", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3), " ms");
}

TEST_F(SignpostsTest, ScopeClosesItsIntervalWhenAnErrorLeavesIt) {
    Logging::setSignpostsEnabled(true);
    // The scope's destructor runs during unwinding and writes its line before the exception
    // reaches EXPECT_THROW.
    EXPECT_THROW(
        {
            SignpostScope scope("TranscribeAudio", signposter);
            throw std::runtime_error("decoder failed");
        },
        std::runtime_error);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("TranscribeAudio"), std::string::npos);
}

} // namespace
} // namespace korvan

/*
 * Checks the shared logger: filtering by level, that filtered items are never turned into text,
 * how mixed items are joined and printed, describe's float texts, the timing line formatter, and
 * the memory usage line. Logging::shared() is one object for every test, so the LoggingTest
 * fixture points its callback at a per-test vector. Afterwards it clears the callback and resets
 * the level to none.
 */
#include "engine/core/Logging.h"

#include <gtest/gtest.h>
#include <limits>

namespace korvan {
namespace {

// An item that counts how often it is turned into text.
struct CountedItem {
    // Points at a counter owned by the test, so describe can report how often the logger built the
    // text.
    int* count;
};
// The logger turns a CountedItem into text through this function, as the logged line "counted"
// shows. Each call raises the counter by one.
std::string describe(const CountedItem& item) {
    ++*item.count;
    return "counted";
}

// Routes the shared logger into a list for one test and restores it afterwards.
class LoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures this, so TearDown must clear it before the fixture and its vector
        // are destroyed.
        Logging::shared().loggingCallback = [this](const std::string& line) {
            lines.push_back(line);
        };
    }
    void TearDown() override {
        Logging::shared().loggingCallback = nullptr;
        Logging::shared().logLevel = LogLevel::none;
    }

    std::vector<std::string> lines;
};

TEST_F(LoggingTest, LevelFiltersLines) {
    struct Case {
        LogLevel level;
        std::vector<std::string> expected;
    };
    // Levels order as debug, info, error, none: each level keeps its own messages and those above
    // it, and none keeps nothing.
    const Case cases[] = {
        {LogLevel::debug, {"d", "i", "e"}},
        {LogLevel::info, {"i", "e"}},
        {LogLevel::error, {"e"}},
        {LogLevel::none, {}},
    };
    for (const Case& c : cases) {
        lines.clear();
        Logging::shared().logLevel = c.level;
        Logging::debug("d");
        Logging::info("i");
        Logging::error("e");
        // The level is printed as its integer so a failing case can be identified.
        EXPECT_EQ(lines, c.expected) << static_cast<int>(c.level);
    }
}

TEST_F(LoggingTest, FilteredLineIsNotBuilt) {
    Logging::shared().logLevel = LogLevel::info;
    int described = 0;
    // At level info a debug call must not even build its text, so the counter stays 0. The info
    // call that follows builds it exactly once.
    Logging::debug(CountedItem{&described});
    EXPECT_EQ(described, 0);
    EXPECT_TRUE(lines.empty());
    Logging::info(CountedItem{&described});
    EXPECT_EQ(described, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"counted"});
}

TEST_F(LoggingTest, ItemsAreJoinedWithSeparator) {
    Logging::shared().logLevel = LogLevel::debug;
    Logging::info("Decoding", 3, "windows at", 0.5, true);
    // A leading LogSeparator replaces the default single space. Floats keep a decimal point, so
    // 2.0f prints as 2.0.
    Logging::info(LogSeparator{", "}, "a", "b", 2.0f);
    Logging::info(std::vector<std::pair<int, int>>{{0, 1000}, {16000, 40000}});
    // Vectors print in brackets with strings quoted and pairs in parentheses. An empty optional
    // prints as nil and a filled one as Optional(7).
    Logging::info(std::vector<std::string>{"<|en|>", "x"}, std::optional<int>{}, std::optional(7));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Decoding 3 windows at 0.5 true");
    EXPECT_EQ(lines[1], "a, b, 2.0");
    EXPECT_EQ(lines[2], "[(0, 1000), (16000, 40000)]");
    EXPECT_EQ(lines[3], "[\"<|en|>\", \"x\"] nil Optional(7)");
}

TEST(DescribeTest, FloatingPointTexts) {
    EXPECT_EQ(korvan::describe(0.0), "0.0");
    EXPECT_EQ(korvan::describe(1.0), "1.0");
    EXPECT_EQ(korvan::describe(-2.5), "-2.5");
    EXPECT_EQ(korvan::describe(0.1f), "0.1");
    EXPECT_EQ(korvan::describe(0.2), "0.2");
    EXPECT_EQ(korvan::describe(123456.0), "123456.0");
    // Very large and very small magnitudes switch to exponent form with at least two exponent
    // digits. 123456.0 stays in fixed form with its trailing .0.
    EXPECT_EQ(korvan::describe(1e16), "1e+16");
    EXPECT_EQ(korvan::describe(1.5e-5), "1.5e-05");
    EXPECT_EQ(korvan::describe(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(korvan::describe(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(korvan::describe(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(FormatTimeWithPercentageTest, FillsTheFourValues) {
    // 0.5 s is 500 ms, over 4 runs 125 ms per run, and 500 of 2000 is 25%. Each field is padded to
    // a fixed width.
    EXPECT_EQ(Logging::formatTimeWithPercentage(0.5, 4, 2000),
              "  500.00 ms /      4 runs (  125.00 ms/run) 25.00%");
    // Without runs the time per run is 0, not a division result.
    EXPECT_EQ(Logging::formatTimeWithPercentage(0.25, 0, 1000),
              "  250.00 ms /      0 runs (    0.00 ms/run) 25.00%");
    // A negative run count is printed as given and also gives 0 ms per run.
    EXPECT_EQ(Logging::formatTimeWithPercentage(0.25, -1, 1000),
              "  250.00 ms /     -1 runs (    0.00 ms/run) 25.00%");
}

TEST_F(LoggingTest, MemoryUsageLine) {
    Logging::shared().logLevel = LogLevel::debug;
    Logging::logCurrentMemoryUsage("Audio Loading");
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "Audio Loading - Memory usage: ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    ASSERT_TRUE(lines[0].ends_with(" MB")) << lines[0];
    // Cuts off the prefix and the 3-character " MB" suffix, leaving only the number.
    std::string number = lines[0].substr(prefix.size(), lines[0].size() - prefix.size() - 3);
    // A running test process holds at least one whole mebibyte.
    EXPECT_GT(std::stoll(number), 0);

    Logging::shared().logLevel = LogLevel::info;
    // The memory line is logged at debug level: at info it is dropped and the line count stays at
    // 1.
    Logging::logCurrentMemoryUsage("dropped");
    EXPECT_EQ(lines.size(), 1u);
}

} // namespace
} // namespace korvan

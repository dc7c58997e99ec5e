/*
 * Turns one decoded window into timed transcription segments and a seek point for the next window,
 * and can give every word of those segments its own start and end. findSeekPointAndSegments cuts
 * the token list wherever two timestamp tokens follow each other and times each piece by its first
 * and last timestamp. addWordTimestamps flattens the segments' tokens and log-probabilities and
 * copies the matching rows of the decoder's alignment weights. It then runs a fixed chain:
 * dynamicTimeWarping and backtrace give a token-to-frame path, findAlignment groups it into words,
 * the duration constraints cap long words, mergePunctuations joins marks, and
 * updateSegmentsWithWordTimings hands the words back to the segments in order. No method keeps
 * state between calls.
 */
#include "engine/decoding/SegmentSeeker.h"

#include "engine/core/Logging.h"
#include "engine/decoding/WordText.h"
#include "engine/records/WhisperError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace parlet {
namespace {

using korvan::Float16;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;

// One timestamp step and one encoder frame.
constexpr float timeStep = 0.02f;
// Word times turn `seek` into seconds with this fixed rate, not with the `sampleRate` argument
// that findSeekPointAndSegments takes; seek 32000 gives an offset of 2.0 s.
constexpr float wordTimeSampleRate = 16000.0f;
// The frame taken as the final end time when the warping path has no positions at all.
constexpr int64_t framesOfEmptyPath = 1500;
// The median word duration is capped at this value, so the derived maximum duration is never above
// twice it.
constexpr float medianCap = 0.7f;
constexpr std::array<std::string_view, 6> sentenceEndMarks = {".", "。", "!", "！", "?", "？"};

// The whole word text must equal one mark, ASCII or full-width, so "end." or " ." does not count
// as a sentence end.
bool isSentenceEnd(const std::string& text) {
    return std::find(sentenceEndMarks.begin(), sentenceEndMarks.end(), text) !=
           sentenceEndMarks.end();
}

// Halves away from zero, in 32-bit floats.
float round2(float value) {
    // 1.234 becomes 123.4, rounds to 123 and gives 1.23; 0.125 becomes 12.5, rounds away from zero
    // to 13 and gives 0.13.
    return std::round(value * 100.0f) / 100.0f;
}

// The tokenizer's decode and word split take 64-bit ids, while segments store int.
std::vector<int64_t> widened(const std::vector<int>& tokens) {
    return {tokens.begin(), tokens.end()};
}

// Keeps order and drops every id at or above `specialTokenBegin`, so timestamps and other special
// tokens are removed.
std::vector<int64_t> textTokens(const std::vector<int>& tokens, int64_t specialTokenBegin) {
    std::vector<int64_t> text;
    for (int token : tokens) {
        if (token < specialTokenBegin) {
            text.push_back(token);
        }
    }
    return text;
}

// With skipSpecialTokens only text tokens are decoded; otherwise timestamps and other special
// tokens are passed to the tokenizer too.
std::string segmentText(const std::vector<int>& tokens, const DecodingOptions& options,
                        const WhisperTokenizer& tokenizer) {
    if (options.skipSpecialTokens) {
        return tokenizer.decode(textTokens(tokens, tokenizer.specialTokens().specialTokenBegin));
    }
    return tokenizer.decode(widened(tokens));
}

// Element `offset` of a matrix as a 64-bit float; float16 read directly for speed.
class MatrixReader {
public:
    // Keeps a reference, so the matrix must outlive the reader; the raw pointer is cached only for
    // float16, and other types are read through `get` one element at a time.
    explicit MatrixReader(const MLMultiArray& matrix) : matrix_(matrix) {
        if (matrix.dataType() == MLMultiArrayDataType::float16) {
            halves_ = matrix.data<Float16>();
        }
    }
    // `offset` is a flat index into the element buffer; dynamicTimeWarping passes row × width +
    // column.
    double operator()(int64_t offset) const {
        return halves_ ? static_cast<double>(static_cast<float>(halves_[offset]))
                       : matrix_.get(offset);
    }

private:
    const MLMultiArray& matrix_;
    const Float16* halves_ = nullptr;
};

// The text and tokens of both words are joined in order, while start, end and probability come
// from `timesOf`. Opening marks pass the following word, so the merge takes its times; closing
// marks pass the word built so far, so those times are kept.
WordTiming mergedWord(const WordTiming& first, const WordTiming& second,
                      const WordTiming& timesOf) {
    WordTiming merged = timesOf;
    merged.word = first.word + second.word;
    merged.tokens = first.tokens;
    merged.tokens.insert(merged.tokens.end(), second.tokens.begin(), second.tokens.end());
    return merged;
}

} // namespace

// Returns nullopt segments for a silent window, which the caller can tell apart from an empty
// list. Otherwise the window is cut into pieces, each piece that holds a timestamp becomes a
// segment, and the seek point moves to the last timestamp the model closed on, or to the window
// end.
SeekPointAndSegments SegmentSeeker::findSeekPointAndSegments(
    const DecodingResult& decodingResult, const DecodingOptions& options, int64_t allSegmentsCount,
    int64_t currentSeek, int64_t segmentSize, int64_t sampleRate, int64_t timeToken, int64_t,
    const WhisperTokenizer& tokenizer) const {
    const float rate = static_cast<float>(sampleRate);
    // The window's start in seconds: seek 48000 at 16000 samples per second gives 3.0.
    const float offset = static_cast<float>(currentSeek) / rate;

    // A no-speech probability above its threshold marks the window silent, unless an average
    // log-probability above its own threshold overrides it; without a no-speech threshold no
    // window is silent. A silent window is skipped whole.
    const bool silent =
        options.noSpeechThreshold && decodingResult.noSpeechProb > *options.noSpeechThreshold &&
        !(options.logProbThreshold && decodingResult.avgLogProb > *options.logProbThreshold);
    if (silent) {
        return {currentSeek + segmentSize, std::nullopt};
    }

    const std::vector<int>& tokens = decodingResult.tokens;
    const std::vector<TokenLogProbs>& logProbs = decodingResult.tokenLogProbs;
    const auto n = static_cast<int64_t>(tokens.size());
    // Every id at or above `timeToken` counts as a timestamp.
    auto isTimestamp = [&](int64_t i) { return tokens[i] >= timeToken; };
    // The last three tokens are text, a timestamp, then one non-timestamp token: the model closed
    // its last segment with a single timestamp.
    const bool singleTimestampEnding =
        n >= 3 && !isTimestamp(n - 3) && isTimestamp(n - 2) && !isTimestamp(n - 1);
    // None of the last three tokens is a timestamp, so the text ran to the window's end without a
    // closing time.
    const bool noTimestampEnding =
        n >= 3 && !isTimestamp(n - 3) && !isTimestamp(n - 2) && !isTimestamp(n - 1);

    // A cut falls between two timestamps in a row: the first closes one segment and the second
    // opens the next. With tokens [t+0, a, b, t+50, t+60, c, t+90, x], where t is `timeToken`,
    // there is one cut at index 4.
    std::vector<int64_t> slicePoints;
    for (int64_t i = 1; i < n; ++i) {
        if (isTimestamp(i - 1) && isTimestamp(i)) {
            slicePoints.push_back(i);
        }
    }

    // Each segment copies tokens [from, to) and the window-wide scores; ids are given by the
    // caller so that they run on from earlier windows.
    auto makeSegment = [&](int64_t id, int64_t from, int64_t to, float start, float end) {
        TranscriptionSegment segment;
        segment.id = id;
        segment.seek = currentSeek;
        segment.start = start;
        segment.end = end;
        segment.tokens.assign(tokens.begin() + from, tokens.begin() + to);
        // The log-probability list may be shorter than the token list, so it is clamped; a range
        // that starts past its end copies nothing.
        const auto logProbsEnd = std::min<int64_t>(to, static_cast<int64_t>(logProbs.size()));
        if (from < logProbsEnd) {
            segment.tokenLogProbs.assign(logProbs.begin() + from, logProbs.begin() + logProbsEnd);
        }
        segment.text = segmentText(segment.tokens, options, tokenizer);
        segment.temperature = decodingResult.temperature;
        segment.avgLogprob = decodingResult.avgLogProb;
        segment.compressionRatio = decodingResult.compressionRatio;
        segment.noSpeechProb = decodingResult.noSpeechProb;
        return segment;
    };

    std::vector<TranscriptionSegment> segments;
    // Without a cut the whole window is one segment. It lasts up to the last timestamp, for
    // example t+150 gives 3.0 s, or the full window length without one, for example 480000 samples
    // at 16000 gives 30 s. The seek always moves a full window.
    if (slicePoints.empty()) {
        std::optional<int> lastTimestamp;
        for (int token : tokens) {
            // The comparison is strict, so `timeToken` itself (0.00 s) is never taken as the last
            // timestamp.
            if (token > timeToken) {
                lastTimestamp = token;
            }
        }
        const float duration = lastTimestamp
                                   ? static_cast<float>(*lastTimestamp - timeToken) * timeStep
                                   : static_cast<float>(segmentSize) / rate;
        segments.push_back(makeSegment(allSegmentsCount, 0, n, offset, offset + duration));
        return {currentSeek + segmentSize, std::move(segments)};
    }

    // A single closing timestamp ends the last piece at n − 1, which leaves the trailing token out
    // of every segment. With no closing timestamp the last piece runs to n.
    if (singleTimestampEnding) {
        slicePoints.push_back(n - 1);
    } else if (noTimestampEnding) {
        slicePoints.push_back(n);
    }
    int64_t from = 0;
    for (int64_t point : slicePoints) {
        // `first` and `last` are the piece's first and last timestamp. A piece with no timestamp
        // adds no segment, but `from` still moves past it.
        std::optional<int> first;
        std::optional<int> last;
        for (int64_t i = from; i < point; ++i) {
            if (isTimestamp(i)) {
                first = first.value_or(tokens[i]);
                last = tokens[i];
            }
        }
        if (first) {
            // In the example above the pieces give start 0.0 and end 1.0, then start 1.2 and end
            // 1.8, both plus the window offset.
            const float start = offset + static_cast<float>(*first - timeToken) * timeStep;
            const float end = offset + static_cast<float>(*last - timeToken) * timeStep;
            segments.push_back(makeSegment(allSegmentsCount + static_cast<int64_t>(segments.size()),
                                           from, point, start, end));
        }
        from = point;
    }

    // Without a closing timestamp the next window starts right after this one. Otherwise it starts
    // at the last timestamp: for a single ending that is the closing timestamp itself, and
    // otherwise it is the second timestamp of the last pair.
    int64_t seekPoint = currentSeek + segmentSize;
    if (!noTimestampEnding) {
        const int64_t position =
            singleTimestampEnding ? slicePoints.back() - 1 : slicePoints.back();
        // In the example, t+90 gives 90 × 0.02 × 16000 = 28800 samples; the float is truncated
        // toward zero.
        const float advance = static_cast<float>(tokens[position] - timeToken) * timeStep * rate;
        seekPoint = currentSeek + static_cast<int64_t>(advance);
    }
    return {seekPoint, std::move(segments)};
}

// The shape check comes before the empty-segments check, so weights without a shape throw even
// when there are no segments. The steps after the row copy run in a fixed order, and each one
// feeds the next.
std::optional<std::vector<TranscriptionSegment>> SegmentSeeker::addWordTimestamps(
    const std::vector<TranscriptionSegment>& segments, const MLMultiArray& alignmentWeights,
    const WhisperTokenizer& tokenizer, int64_t seek, int64_t, std::string_view prependPunctuations,
    std::string_view appendPunctuations, float lastSpeechTimestamp, const DecodingOptions&,
    const TranscriptionTimings& timings) const {
    std::vector<int> wordTokenIds;
    std::vector<float> tokenLogProbs;
    for (const TranscriptionSegment& segment : segments) {
        for (std::size_t i = 0; i < segment.tokens.size(); ++i) {
            const int token = segment.tokens[i];
            wordTokenIds.push_back(token);
            // A log-probability is kept only when the step's map holds that very token, so
            // `tokenLogProbs` can end up shorter than `wordTokenIds`; findAlignment then stops at
            // the first word it cannot cover.
            if (i < segment.tokenLogProbs.size()) {
                const auto found = segment.tokenLogProbs[i].find(token);
                if (found != segment.tokenLogProbs[i].end()) {
                    tokenLogProbs.push_back(found->second);
                }
            }
        }
    }

    const std::vector<int64_t>& shape = alignmentWeights.shape();
    if (shape.empty()) {
        throw WhisperError::segmentingFailed("Invalid shape in alignmentWeights");
    }
    if (segments.empty()) {
        return std::vector<TranscriptionSegment>{};
    }
    // The last dimension is the frame count. The flat buffer must hold at least one row per
    // flattened token, for example 40 tokens × 1500 frames = 60000 elements.
    const int64_t width = shape.back();
    const auto total = static_cast<int64_t>(wordTokenIds.size());
    if (width <= 0 || total * width > alignmentWeights.count()) {
        // More tokens than recorded rows: the weights cannot belong to these segments.
        throw WhisperError::segmentingFailed("Invalid shape in alignmentWeights");
    }

    // Row i of the window's weights is the row of flattened token i.
    MLMultiArray matrix({total, width}, alignmentWeights.dataType());
    // A raw byte copy of the leading `total` rows in the same data type, with no conversion.
    std::memcpy(matrix.dataPointer(), alignmentWeights.dataPointer(),
                static_cast<std::size_t>(total * width) * korvan::elementSize(matrix.dataType()));
    if (korvan::Logging::isEnabled(korvan::LogLevel::debug)) {
        korvan::Logging::debug("Alignment weights shape:", korvan::describe(matrix.shape()));
    }

    // Times from findAlignment are relative to the window start; updateSegmentsWithWordTimings
    // adds the offset. The same median and maximum feed both the truncation and the final
    // reconciliation.
    std::vector<WordTiming> alignment =
        findAlignment(wordTokenIds, matrix, tokenLogProbs, tokenizer, timings);
    const WordDurationConstraints constraints = calculateWordDurationConstraints(alignment);
    alignment = truncateLongWordsAtSentenceBoundaries(std::move(alignment), constraints.max);
    if (!alignment.empty()) {
        alignment = mergePunctuations(alignment, prependPunctuations, appendPunctuations);
    }
    return updateSegmentsWithWordTimings(segments, alignment, seek, lastSpeechTimestamp,
                                         constraints.median, constraints.max, tokenizer);
}

// Costs are negated weights, so the path of least cost is the path of largest summed weight. Each
// cell looks at three moves: diagonal from (i−1, j−1), up from (i−1, j) and left from (i, j−1).
AlignmentPath SegmentSeeker::dynamicTimeWarping(const MLMultiArray& withMatrix) const {
    if (withMatrix.shape().size() != 2) {
        throw WhisperError::segmentingFailed("Invalid alignment matrix shape");
    }
    const int64_t n = withMatrix.shape()[0];
    const int64_t m = withMatrix.shape()[1];
    const MatrixReader element(withMatrix);
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // Two cost rows suffice: row i reads only rows i − 1 and i.
    std::vector<double> above(static_cast<std::size_t>(m + 1), infinity);
    // Only `above[0]` is zero, so (1, 1) is the only cell that can step from the origin, and every
    // path starts at token 0, frame 0.
    std::vector<double> current(static_cast<std::size_t>(m + 1), infinity);
    above[0] = 0;
    std::vector<std::vector<int>> trace(static_cast<std::size_t>(n + 1),
                                        std::vector<int>(static_cast<std::size_t>(m + 1), -1));
    // Row 0 points left and column 0 points up, so a backtrace that reaches a border follows it to
    // the origin.
    for (int64_t j = 1; j <= m; ++j) {
        trace[0][j] = 2;
    }
    for (int64_t i = 1; i <= n; ++i) {
        trace[i][0] = 1;
        // Column 0 is never a source for row i, and after the swap this also clears the stale
        // value for the next row.
        current[0] = infinity;
        for (int64_t j = 1; j <= m; ++j) {
            // Reads the matrix as a dense row-major [n, m] array.
            const double x = element((i - 1) * m + (j - 1));
            const double c0 = above[j - 1] - x;
            const double c1 = above[j] - x;
            const double c2 = current[j - 1] - x;
            // The diagonal is taken only when it is strictly cheaper than both other moves, and up
            // only when it is strictly cheaper than both; every other case, equal costs included,
            // takes the left move.
            if (c0 < c1 && c0 < c2) {
                current[j] = c0;
                trace[i][j] = 0;
            } else if (c1 < c0 && c1 < c2) {
                current[j] = c1;
                trace[i][j] = 1;
            } else {
                current[j] = c2;
                trace[i][j] = 2;
            }
        }
        // After the swap, `above` holds the finished row and `current` is overwritten from column
        // 1 onward.
        std::swap(above, current);
    }
    return backtrace(trace);
}

// Starts at the bottom-right cell and stops at (0, 0), which is not recorded. Each visited cell
// (i, j) is stored as (i − 1, j − 1), so indices are 0-based. With an all-diagonal 2×2 trace the
// path is (0, 0), (1, 1).
AlignmentPath SegmentSeeker::backtrace(const std::vector<std::vector<int>>& fromTraceMatrix) const {
    AlignmentPath path;
    auto i = static_cast<int64_t>(fromTraceMatrix.size()) - 1;
    if (i < 0) {
        return path;
    }
    auto j = static_cast<int64_t>(fromTraceMatrix[i].size()) - 1;
    while (i > 0 || j > 0) {
        // Guards against a ragged trace whose row is shorter than the column reached.
        if (j < 0 || j >= static_cast<int64_t>(fromTraceMatrix[i].size())) {
            break;
        }
        path.textIndices.push_back(i - 1);
        path.timeIndices.push_back(j - 1);
        const int step = fromTraceMatrix[i][j];
        if (step == 0 && i > 0 && j > 0) {
            --i;
            --j;
        } else if (step == 1 && i > 0) {
            --i;
        } else if (step == 2 && j > 0) {
            --j;
        } else {
            break;
        }
    }
    // The walk runs from the end, so both lists are reversed to run from the first token forward.
    std::reverse(path.textIndices.begin(), path.textIndices.end());
    std::reverse(path.timeIndices.begin(), path.timeIndices.end());
    return path;
}

std::vector<WordTiming> SegmentSeeker::findAlignment(const std::vector<int>& wordTokenIds,
                                                     const MLMultiArray& alignmentWeights,
                                                     const std::vector<float>& tokenLogProbs,
                                                     const WhisperTokenizer& tokenizer,
                                                     const TranscriptionTimings&) const {
    // The warping runs first, so a wrong matrix shape throws even when the text has fewer than two
    // words.
    const AlignmentPath path = dynamicTimeWarping(alignmentWeights);
    const WordTokens split = tokenizer.splitToWordTokens(widened(wordTokenIds));
    if (split.words.size() < 2) {
        return {};
    }

    // A jump is the first path position on a new token row; its frame is where that token starts.
    // For rows 0,0,1,1,2 at frames 0–4 the jumps are at frames 2 and 4, which gives 0.04 and 0.08
    // s.
    std::vector<float> jumpTimes;
    for (std::size_t k = 1; k < path.textIndices.size(); ++k) {
        if (path.textIndices[k] != path.textIndices[k - 1]) {
            jumpTimes.push_back(static_cast<float>(path.timeIndices[k]) * timeStep);
        }
    }
    // Token k runs from startTimes[k] to endTimes[k]. In the example the starts are 0, 0.04 and
    // 0.08, and the ends are 0.04, 0.08 and the last frame 4 × 0.02 = 0.08.
    std::vector<float> startTimes{0.0f};
    startTimes.insert(startTimes.end(), jumpTimes.begin(), jumpTimes.end());
    std::vector<float> endTimes = jumpTimes;
    const int64_t lastFrame =
        path.timeIndices.empty() ? framesOfEmptyPath : path.timeIndices.back();
    endTimes.push_back(static_cast<float>(lastFrame) * timeStep);

    std::vector<WordTiming> words;
    std::size_t offset = 0;
    // Words take consecutive token runs. A word starts at its first token's start and ends at its
    // last token's end.
    for (std::size_t w = 0; w < split.words.size(); ++w) {
        const std::vector<int64_t>& ids = split.wordTokens[w];
        const std::size_t count = ids.size();
        // The tokenizer never returns more tokens than it was given; stop rather than read past
        // the times if one ever did.
        if (count == 0 || offset + count > endTimes.size() ||
            offset + count > tokenLogProbs.size()) {
            break;
        }
        float sum = 0;
        for (std::size_t t = offset; t < offset + count; ++t) {
            sum += tokenLogProbs[t];
        }
        WordTiming word;
        word.word = split.words[w];
        word.tokens.assign(ids.begin(), ids.end());
        word.start = startTimes[offset];
        word.end = endTimes[offset + count - 1];
        // Geometric mean of the token probabilities: log-probabilities −0.1 and −0.3 average −0.2,
        // which gives about 0.819.
        word.probability = std::exp(sum / static_cast<float>(count));
        words.push_back(std::move(word));
        offset += count;
    }
    return words;
}

WordDurationConstraints
SegmentSeeker::calculateWordDurationConstraints(const std::vector<WordTiming>& alignment) const {
    // Zero and negative durations are left out; with none left, both median and maximum are 0.
    std::vector<float> durations;
    for (const WordTiming& word : alignment) {
        const float duration = word.end - word.start;
        if (duration > 0) {
            durations.push_back(duration);
        }
    }
    float median = 0;
    if (!durations.empty()) {
        std::sort(durations.begin(), durations.end());
        // The upper middle for even counts: durations 0.1, 0.2, 0.3, 0.4 give index 2, which is
        // 0.3.
        median = durations[durations.size() / 2];
    }
    // A median of 0.9 becomes 0.7, which makes the maximum 1.4.
    median = std::min(median, medianCap);
    return {median, 2 * median};
}

std::vector<WordTiming>
SegmentSeeker::truncateLongWordsAtSentenceBoundaries(std::vector<WordTiming> alignment,
                                                     float maxDuration) const {
    // Starts at 1, so the first word is never shortened.
    for (std::size_t i = 1; i < alignment.size(); ++i) {
        WordTiming& word = alignment[i];
        // A mark word keeps its start and ends at start + maximum. A word right after a mark keeps
        // its end and starts at end − maximum: with maximum 1.0, a word from 2.0 to 4.5 after "."
        // then starts at 3.5.
        if (word.end - word.start > maxDuration) {
            if (isSentenceEnd(word.word)) {
                word.end = word.start + maxDuration;
            } else if (isSentenceEnd(alignment[i - 1].word)) {
                word.start = word.end - maxDuration;
            }
        }
    }
    return alignment;
}

std::vector<WordTiming> SegmentSeeker::mergePunctuations(const std::vector<WordTiming>& alignment,
                                                         std::string_view prepended,
                                                         std::string_view appended) const {
    if (alignment.empty()) {
        return {};
    }
    std::vector<WordTiming> opened;
    // Pass one drops a leading opening mark and folds each opening mark into the word after it. A
    // word is an opening mark when it starts with whitespace and WordText::contains finds its
    // trimmed text in `prepended`.
    if (!WordText::contains(prepended, WordText::trimmed(alignment.front().word))) {
        opened.push_back(alignment.front());
    }
    for (std::size_t i = 1; i < alignment.size(); ++i) {
        const WordTiming& previous = alignment[i - 1];
        const WordTiming& current = alignment[i];
        if (WordText::startsWithWhitespace(previous.word) &&
            WordText::contains(prepended, WordText::trimmed(previous.word))) {
            // Merging into the word built so far keeps every mark of a run such as " ([".
            WordTiming merged =
                mergedWord(opened.empty() ? previous : opened.back(), current, current);
            if (opened.empty()) {
                opened.push_back(std::move(merged));
            } else {
                opened.back() = std::move(merged);
            }
        } else {
            opened.push_back(current);
        }
    }
    // An alignment whose only word is opening punctuation leaves nothing to merge into.
    if (opened.empty()) {
        return {};
    }

    // Pass two folds a closing mark into the word before it, unless that word ends with a space.
    std::vector<WordTiming> closed{opened.front()};
    for (std::size_t i = 1; i < opened.size(); ++i) {
        const WordTiming& previous = opened[i - 1];
        const WordTiming& current = opened[i];
        if (!previous.word.ends_with(' ') &&
            WordText::contains(appended, WordText::trimmed(current.word))) {
            closed.back() = mergedWord(closed.back(), current, closed.back());
        } else {
            closed.push_back(current);
        }
    }

    // Pass three drops empty words and any word whose untrimmed text is itself found in either
    // mark list, so marks left standing alone disappear.
    std::vector<WordTiming> result;
    for (WordTiming& word : closed) {
        if (!word.word.empty() && !WordText::contains(appended, word.word) &&
            !WordText::contains(prepended, word.word)) {
            result.push_back(std::move(word));
        }
    }
    return result;
}

// `cursor` runs across all segments. Each segment takes aligned words until it has used as many
// text tokens as it holds, and words made only of special tokens are skipped. Times are shifted to
// absolute seconds and rounded, then the first and last words are reconciled with the segment's
// own times.
std::vector<TranscriptionSegment> SegmentSeeker::updateSegmentsWithWordTimings(
    std::vector<TranscriptionSegment> segments, const std::vector<WordTiming>& mergedAlignment,
    int64_t seek, float lastSpeechTimestamp, float constrainedMedianDuration, float maxDuration,
    const WhisperTokenizer& tokenizer) const {
    const float median = constrainedMedianDuration;
    const int64_t specialTokenBegin = tokenizer.specialTokens().specialTokenBegin;
    const float offset = static_cast<float>(seek) / wordTimeSampleRate;
    float lastSpeech = lastSpeechTimestamp;
    std::size_t cursor = 0;
    std::optional<float> previousSegmentEnd;

    for (TranscriptionSegment& segment : segments) {
        // Only text tokens count toward a segment's share of words.
        const std::size_t textTokenCount = textTokens(segment.tokens, specialTokenBegin).size();
        std::vector<WordTiming> words;
        std::size_t consumed = 0;
        while (cursor < mergedAlignment.size() && consumed < textTokenCount) {
            const WordTiming& aligned = mergedAlignment[cursor++];
            std::vector<int64_t> kept;
            for (int token : aligned.tokens) {
                if (token < specialTokenBegin) {
                    kept.push_back(token);
                }
            }
            if (kept.empty()) {
                continue;
            }
            WordTiming word;
            // The text is decoded again only when some special tokens were stripped from the word.
            word.word = kept.size() < aligned.tokens.size() ? tokenizer.decode(kept) : aligned.word;
            word.tokens.assign(kept.begin(), kept.end());
            float start = round2(offset + aligned.start);
            const float end = round2(offset + aligned.end);
            // A word shorter than a quarter of the median is pulled back toward the previous end
            // by at most half the median. With median 0.4, a word from 5.00 to 5.08 after an end
            // at 4.70 starts at 5.00 − min(0.2, 0.3) = 4.80.
            if (end - start < 0.25f * median) {
                const std::optional<float> previousEnd =
                    words.empty() ? previousSegmentEnd : std::optional<float>(words.back().end);
                if (previousEnd && *previousEnd < start) {
                    start = round2(start - std::min(0.5f * median, start - *previousEnd));
                }
            }
            word.start = start;
            word.end = end;
            word.probability = round2(aligned.probability);
            words.push_back(std::move(word));
            consumed += kept.size();
        }

        if (!words.empty()) {
            WordTiming& first = words.front();
            const float firstDuration = first.end - first.start;
            const bool hasSecond = words.size() >= 2;
            // A first word that ends more than four medians after the last speech and is too long,
            // alone or together with the next word, is cut. With median 0.5, maximum 1.0 and last
            // speech at 2.0, a word from 2.5 to 6.0 starts at max(2.0, 5.0) = 5.0.
            if (first.end - lastSpeech > 4 * median &&
                (firstDuration > maxDuration ||
                 (hasSecond && words[1].end - first.start > 2 * maxDuration))) {
                if (hasSecond && words[1].end - words[1].start > maxDuration) {
                    // When the second word is also too long, the two words meet at the later of
                    // half the second word's end and its end minus the maximum.
                    const float boundary =
                        std::max(words[1].end * 0.5f, words[1].end - maxDuration);
                    first.end = boundary;
                    words[1].start = boundary;
                }
                first.start = std::max(lastSpeech, first.end - maxDuration);
            }

            // When the first word starts more than 0.5 s before a segment start that falls inside
            // it, the word is clamped instead: segment start 3.0, word 2.2–3.4 and median 0.3 give
            // a word start of max(0, min(3.0, 3.1)) = 3.0. Otherwise the segment takes the word's
            // start.
            if (segment.start < first.end && first.start < segment.start - 0.5f) {
                first.start = std::max(0.0f, std::min(segment.start, first.end - median));
            } else {
                segment.start = first.start;
            }

            WordTiming& last = words.back();
            // The same rule applies at the end: a last word that runs more than 0.5 s past the
            // segment end ends at max(segment end, start + median); otherwise the segment takes
            // the word's end.
            if (last.start < segment.end && segment.end + 0.5f < last.end) {
                last.end = std::max(segment.end, last.start + median);
            } else {
                segment.end = last.end;
            }
            // Only segments with words move the last-speech time used by the long-first-word rule.
            lastSpeech = segment.end;
        }
        segment.words = std::move(words);
        // Every segment, with or without words, supplies the previous end used by the short-word
        // rule of the next segment's first word.
        previousSegmentEnd = segment.end;
    }
    return segments;
}

} // namespace parlet

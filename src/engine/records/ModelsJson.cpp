/*
 * Converts the engine's transcription records (decoding options, timings, word timings, segments
 * and results) to and from nlohmann JSON, with one to_json/from_json pair per type that the
 * library also finds for nested members and vectors. Writing sends every float through widened so
 * it prints as its shortest decimal, and leaves out an empty optional member instead of writing
 * null. Reading goes through read and readOptional, which pass each member to converted: integers
 * and integer lists are range-checked before conversion, and everything else uses the library's
 * get. Token log-probability maps travel as objects keyed by decimal token ids, and a
 * TranscriptionResult is rebuilt through TranscriptionResultStruct.
 */
#include "engine/core/JsonNumbers.h"
#include "engine/records/Models.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace parlet {

using nlohmann::json;

namespace {

// A float written as the shortest decimal that reads back to it ("0.2", not
// "0.20000000298023224").
double widened(float value) {
    // Infinity and NaN are widened directly instead of going through text.
    if (!std::isfinite(value)) {
        return value;
    }
    char buffer[32];
    // One byte is held back so the terminator written after the digits always fits; to_chars for a
    // float with no format given writes the shortest text that reads back to the same float.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer) - 1, value);
    // If formatting fails, the float is widened plainly, keeping its exact double value.
    if (error != std::errc()) {
        return value;
    }
    *end = '\0';
    // For 0.2f the text is "0.2", and strtod returns the double nearest 0.2, which the library
    // prints as 0.2 instead of 0.20000000298023224.
    return std::strtod(buffer, nullptr);
}

json floatJson(float value) {
    return widened(value);
}

template <class T>
json optionalJson(const std::optional<T>& value) {
    // An empty optional becomes null; a set value converts through the library.
    return value ? json(*value) : json(nullptr);
}

// This non-template overload is preferred for optional<float>, so optional floats are widened like
// plain ones.
json optionalJson(const std::optional<float>& value) {
    return value ? floatJson(*value) : json(nullptr);
}

// Writes an optional member only when it holds a value.
template <class T>
void putOptional(json& object, const char* key, const std::optional<T>& value) {
    // An empty optional leaves the key absent rather than null; readOptional treats both cases as
    // empty.
    if (value) {
        object[key] = optionalJson(value);
    }
}

// True only for a std::vector of an integral element type, so converted can range-check each
// element instead of letting the library cast it.
template <class T>
struct IsIntegerList : std::false_type {};
template <class T>
struct IsIntegerList<std::vector<T>> : std::is_integral<T> {};

// Integers are range-checked before converting: the JSON library converts a fraction or an
// out-of-range number with a plain cast, which is undefined for such values.
template <class T>
T converted(const json& value) {
    // bool is integral but is left to the library, whose get<bool> accepts only JSON booleans.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        const auto number = korvan::wholeNumberIn(value, std::numeric_limits<T>::min(),
                                                  std::numeric_limits<T>::max());
        // Empty means the helper found no whole number between the type's limits; the thrown error
        // carries the offending value as context.
        if (!number) {
            throw json::type_error::create(302, "not a whole number in range", &value);
        }
        return static_cast<T>(*number);
    } else if constexpr (IsIntegerList<T>::value) {
        // The array check comes first because the library iterates a scalar as a one-element
        // range, which would turn 5 into [5].
        if (!value.is_array()) {
            throw json::type_error::create(302, "not a list of whole numbers", &value);
        }
        T list;
        for (const json& element : value) {
            // Each element takes the integer branch, so a single fraction or out-of-range element
            // fails the whole list.
            list.push_back(converted<typename T::value_type>(element));
        }
        return list;
    } else {
        // Strings, booleans, floats and record types go through get, which finds the from_json
        // overloads of this file for records.
        return value.get<T>();
    }
}

template <class T>
void read(const json& object, const char* key, T& value) {
    // at throws when the key is missing, so every member read this way is required.
    value = converted<T>(object.at(key));
}

// A missing or null member leaves the optional empty.
template <class T>
void readOptional(const json& object, const char* key, std::optional<T>& value) {
    auto found = object.find(key);
    // A member that is present and non-null but of the wrong kind still throws from converted.
    if (found == object.end() || found->is_null()) {
        // Reset so that an existing value in the target does not survive a missing member.
        value.reset();
    } else {
        value = converted<T>(*found);
    }
}

json floatsJson(const std::vector<float>& values) {
    // Built element by element so each float is widened; on reading, the vector comes back through
    // the get branch of converted.
    json array = json::array();
    for (float value : values) {
        array.push_back(floatJson(value));
    }
    return array;
}

// Token log-probabilities keep integer keys as decimal member names.
json logProbsJson(const std::vector<TokenLogProbs>& logProbs) {
    // Each map becomes one object; an entry mapping token 42 to -0.5f is written as {"42": -0.5},
    // since JSON member names must be strings.
    json array = json::array();
    for (const TokenLogProbs& entry : logProbs) {
        json object = json::object();
        for (const auto& [token, logProb] : entry) {
            object[std::to_string(token)] = floatJson(logProb);
        }
        array.push_back(std::move(object));
    }
    return array;
}

std::vector<TokenLogProbs> logProbsFromJson(const json& array) {
    std::vector<TokenLogProbs> logProbs;
    // A null member iterates as empty in the library and yields an empty list; every element must
    // be an object.
    for (const json& object : array) {
        if (!object.is_object()) {
            throw json::type_error::create(302, "token log-probabilities must be objects", &object);
        }
        TokenLogProbs entry;
        for (const auto& [key, value] : object.items()) {
            int token = 0;
            // from_chars must consume the whole key: "42" gives 42, while "42a", " 42" and "+42"
            // stop early or fail, and throw.
            auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), token);
            if (error != std::errc() || end != key.data() + key.size()) {
                throw json::type_error::create(302, "token id is not an integer: " + key, &object);
            }
            // Values are read with get<float> directly, without the integer checks; a non-number
            // throws.
            entry[token] = value.get<float>();
        }
        logProbs.push_back(std::move(entry));
    }
    return logProbs;
}

} // namespace

void to_json(json& object, DecodingTask task) {
    // A task is written as a one-member object whose key is description(task) and whose value is
    // an empty object.
    object = json::object({{std::string(description(task)), json::object()}});
}

void from_json(const json& object, DecodingTask& task) {
    // Only a one-member object can name a task; the first task in allDecodingTasks whose
    // description is that key wins, and the member's value is ignored.
    if (object.is_object() && object.size() == 1) {
        for (DecodingTask candidate : allDecodingTasks) {
            if (object.contains(description(candidate))) {
                task = candidate;
                return;
            }
        }
    }
    // Named by its key or type, not by dumping it: the value may nest deeper than the stack holds.
    const std::string found = object.is_object() && object.size() == 1
                                  ? "{\"" + object.begin().key() + "\": …}"
                                  : std::string(object.type_name());
    // Anything else, including an object with extra members or an unknown key, throws.
    throw json::type_error::create(302, "not a decoding task: " + found, &object);
}

void to_json(json& value, ChunkingStrategy strategy) {
    // Written as the strategy's raw string value.
    value = std::string(rawValue(strategy));
}

void from_json(const json& value, ChunkingStrategy& strategy) {
    // get<string> throws first for a non-string, so by the time dump is reached it prints only a
    // string and the message stays short.
    std::optional<ChunkingStrategy> parsed = chunkingStrategyFromRawValue(value.get<std::string>());
    if (!parsed) {
        throw json::type_error::create(302, "not a chunking strategy: " + value.dump(), &value);
    }
    strategy = *parsed;
}

void to_json(json& object, const DecodingOptions& o) {
    // Each key written here must match the one read in from_json below; required members are
    // always written, optional ones only when set.
    object = json::object();
    object["verbose"] = o.verbose;
    object["task"] = o.task;
    putOptional(object, "language", o.language);
    object["temperature"] = floatJson(o.temperature);
    object["temperatureIncrementOnFallback"] = floatJson(o.temperatureIncrementOnFallback);
    object["temperatureFallbackCount"] = o.temperatureFallbackCount;
    object["sampleLength"] = o.sampleLength;
    object["topK"] = o.topK;
    object["usePrefillPrompt"] = o.usePrefillPrompt;
    object["usePrefillCache"] = o.usePrefillCache;
    object["detectLanguage"] = o.detectLanguage;
    object["skipSpecialTokens"] = o.skipSpecialTokens;
    object["withoutTimestamps"] = o.withoutTimestamps;
    object["wordTimestamps"] = o.wordTimestamps;
    putOptional(object, "maxInitialTimestamp", o.maxInitialTimestamp);
    putOptional(object, "maxWindowSeek", o.maxWindowSeek);
    // clipTimestamps is written even when empty, because the reader requires it; each float is
    // widened.
    object["clipTimestamps"] = floatsJson(o.clipTimestamps);
    object["windowClipTime"] = floatJson(o.windowClipTime);
    putOptional(object, "promptTokens", o.promptTokens);
    putOptional(object, "prefixTokens", o.prefixTokens);
    object["suppressBlank"] = o.suppressBlank;
    object["supressTokens"] = o.supressTokens;
    putOptional(object, "compressionRatioThreshold", o.compressionRatioThreshold);
    putOptional(object, "logProbThreshold", o.logProbThreshold);
    putOptional(object, "firstTokenLogProbThreshold", o.firstTokenLogProbThreshold);
    putOptional(object, "noSpeechThreshold", o.noSpeechThreshold);
    object["concurrentWorkerCount"] = o.concurrentWorkerCount;
    putOptional(object, "chunkingStrategy", o.chunkingStrategy);
}

void from_json(const json& object, DecodingOptions& o) {
    // Members are assigned as they are read, so a throw on a missing or bad member leaves o partly
    // overwritten.
    read(object, "verbose", o.verbose);
    read(object, "task", o.task);
    // language and the other readOptional members may be absent or null; every member read with
    // read is required.
    readOptional(object, "language", o.language);
    read(object, "temperature", o.temperature);
    read(object, "temperatureIncrementOnFallback", o.temperatureIncrementOnFallback);
    read(object, "temperatureFallbackCount", o.temperatureFallbackCount);
    read(object, "sampleLength", o.sampleLength);
    read(object, "topK", o.topK);
    read(object, "usePrefillPrompt", o.usePrefillPrompt);
    read(object, "usePrefillCache", o.usePrefillCache);
    read(object, "detectLanguage", o.detectLanguage);
    read(object, "skipSpecialTokens", o.skipSpecialTokens);
    read(object, "withoutTimestamps", o.withoutTimestamps);
    read(object, "wordTimestamps", o.wordTimestamps);
    readOptional(object, "maxInitialTimestamp", o.maxInitialTimestamp);
    readOptional(object, "maxWindowSeek", o.maxWindowSeek);
    read(object, "clipTimestamps", o.clipTimestamps);
    read(object, "windowClipTime", o.windowClipTime);
    readOptional(object, "promptTokens", o.promptTokens);
    readOptional(object, "prefixTokens", o.prefixTokens);
    read(object, "suppressBlank", o.suppressBlank);
    read(object, "supressTokens", o.supressTokens);
    readOptional(object, "compressionRatioThreshold", o.compressionRatioThreshold);
    readOptional(object, "logProbThreshold", o.logProbThreshold);
    readOptional(object, "firstTokenLogProbThreshold", o.firstTokenLogProbThreshold);
    readOptional(object, "noSpeechThreshold", o.noSpeechThreshold);
    read(object, "concurrentWorkerCount", o.concurrentWorkerCount);
    readOptional(object, "chunkingStrategy", o.chunkingStrategy);
}

// Field name and member pointer of every timing, in declaration order.
#define PARLET_TIMING_FIELDS(X)                                                                    \
    X(pipelineStart)                                                                               \
    X(firstTokenTime)                                                                              \
    X(inputAudioSeconds)                                                                           \
    X(modelLoading)                                                                                \
    X(prewarmLoadTime)                                                                             \
    X(encoderLoadTime)                                                                             \
    X(decoderLoadTime)                                                                             \
    X(encoderSpecializationTime)                                                                   \
    X(decoderSpecializationTime)                                                                   \
    X(tokenizerLoadTime)                                                                           \
    X(audioLoading)                                                                                \
    X(audioProcessing)                                                                             \
    X(logmels)                                                                                     \
    X(encoding)                                                                                    \
    X(prefill)                                                                                     \
    X(decodingInit)                                                                                \
    X(decodingLoop)                                                                                \
    X(decodingPredictions)                                                                         \
    X(decodingFiltering)                                                                           \
    X(decodingSampling)                                                                            \
    X(decodingFallback)                                                                            \
    X(decodingWindowing)                                                                           \
    X(decodingKvCaching)                                                                           \
    X(decodingWordTimestamps)                                                                      \
    X(decodingNonPrediction)                                                                       \
    X(totalAudioProcessingRuns)                                                                    \
    X(totalLogmelRuns)                                                                             \
    X(totalEncodingRuns)                                                                           \
    X(totalDecodingLoops)                                                                          \
    X(totalKVUpdateRuns)                                                                           \
    X(totalTimestampAlignmentRuns)                                                                 \
    X(totalDecodingFallbacks)                                                                      \
    X(totalDecodingWindows)                                                                        \
    X(fullPipeline)

void to_json(json& object, const TranscriptionTimings& timings) {
    object = json::object();
// One field list drives both writer and reader, so a timing added to it is both written and read;
// timings are written with plain conversion, without widening.
#define PARLET_WRITE_TIMING(name) object[#name] = timings.name;
    PARLET_TIMING_FIELDS(PARLET_WRITE_TIMING)
#undef PARLET_WRITE_TIMING
}

void from_json(const json& object, TranscriptionTimings& timings) {
// Every listed timing is required on reading.
#define PARLET_READ_TIMING(name) read(object, #name, timings.name);
    PARLET_TIMING_FIELDS(PARLET_READ_TIMING)
#undef PARLET_READ_TIMING
}

#undef PARLET_TIMING_FIELDS

void to_json(json& object, const WordTiming& word) {
    object = json::object();
    object["word"] = word.word;
    // tokens is written as a plain list; on reading it takes the integer-list branch of converted
    // when its element type is integral.
    object["tokens"] = word.tokens;
    object["start"] = floatJson(word.start);
    object["end"] = floatJson(word.end);
    object["probability"] = floatJson(word.probability);
}

void from_json(const json& object, WordTiming& word) {
    read(object, "word", word.word);
    read(object, "tokens", word.tokens);
    read(object, "start", word.start);
    read(object, "end", word.end);
    read(object, "probability", word.probability);
}

void to_json(json& object, const TranscriptionSegment& segment) {
    object = json::object();
    object["id"] = segment.id;
    object["seek"] = segment.seek;
    object["start"] = floatJson(segment.start);
    object["end"] = floatJson(segment.end);
    object["text"] = segment.text;
    object["tokens"] = segment.tokens;
    // Log-probabilities need the helpers because their map keys become member names.
    object["tokenLogProbs"] = logProbsJson(segment.tokenLogProbs);
    object["temperature"] = floatJson(segment.temperature);
    object["avgLogprob"] = floatJson(segment.avgLogprob);
    object["compressionRatio"] = floatJson(segment.compressionRatio);
    object["noSpeechProb"] = floatJson(segment.noSpeechProb);
    // words is left out when unset.
    putOptional(object, "words", segment.words);
}

void from_json(const json& object, TranscriptionSegment& segment) {
    read(object, "id", segment.id);
    read(object, "seek", segment.seek);
    read(object, "start", segment.start);
    read(object, "end", segment.end);
    read(object, "text", segment.text);
    read(object, "tokens", segment.tokens);
    // Read through logProbsFromJson instead of read because its keys are decimal strings; at makes
    // the member required.
    segment.tokenLogProbs = logProbsFromJson(object.at("tokenLogProbs"));
    read(object, "temperature", segment.temperature);
    read(object, "avgLogprob", segment.avgLogprob);
    read(object, "compressionRatio", segment.compressionRatio);
    read(object, "noSpeechProb", segment.noSpeechProb);
    readOptional(object, "words", segment.words);
}

void to_json(json& object, const TranscriptionResultStruct& result) {
    object = json::object();
    object["text"] = result.text;
    // The segment list and the timings nest through their own to_json overloads.
    object["segments"] = result.segments;
    object["language"] = result.language;
    object["timings"] = result.timings;
    putOptional(object, "seekTime", result.seekTime);
}

void from_json(const json& object, TranscriptionResultStruct& result) {
    read(object, "text", result.text);
    read(object, "segments", result.segments);
    read(object, "language", result.language);
    read(object, "timings", result.timings);
    readOptional(object, "seekTime", result.seekTime);
}

void to_json(json& object, const TranscriptionResult& result) {
    // A TranscriptionResult is written as whatever its values() returns.
    object = result.values();
}

std::shared_ptr<TranscriptionResult> transcriptionResultFromJson(const json& object) {
    // The JSON is read fully into a struct before the shared result is made, so a throw leaves
    // nothing allocated.
    return std::make_shared<TranscriptionResult>(object.get<TranscriptionResultStruct>());
}

} // namespace parlet

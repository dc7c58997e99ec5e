/*
 * Decodes one window of encoder output into tokens with an autoregressive model that keeps a
 * key/value cache. prefillDecoderInputs builds the prompt from start-of-transcript, language,
 * task, timestamp mode, earlier text and a prefix, and may fill the cache from a separate prefill
 * model. decodeText needs that prompt and runs one prediction per position: prompt tokens are
 * forced, later ones are sampled after the logits filters, and each step's cache and alignment
 * slices are written into the shared input arrays. Progress jobs run on a dispatcher and can stop
 * a window early through a per-window flag. After the loop the tokens from start-of-transcript to
 * the end token become the result, and decodingFallback judges it.
 */
#include "engine/decoding/TextDecoder.h"

#include "engine/core/FoundationExtensions.h"
#include "engine/core/Logging.h"
#include "engine/core/ml/models/TextDecoderModel.h"
#include "engine/decoding/FallbackVerdict.h"
#include "engine/decoding/TextUtilities.h"
#include "engine/records/AbsoluteTime.h"
#include "engine/records/Constants.h"
#include "engine/records/WhisperError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numeric>
#include <optional>

namespace parlet {

using korvan::Float16;
using korvan::Logging;
using korvan::LogLevel;
using korvan::MLMultiArray;
using korvan::MLMultiArrayDataType;
namespace features = TextDecoderFeatures;

namespace {

// Only the last entries of a previous-text or prefix list fit into the prompt.
constexpr std::size_t maxPromptTokens = 111;
// Both limits are applied before special tokens are filtered out, so fewer tokens may remain.
constexpr std::size_t maxPrefixTokens = 112;

using Clock = std::chrono::steady_clock;

// Seconds on the monotonic clock, used for the per-phase timing sums.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The tokenizer takes 64-bit ids, while the decoding loop keeps int tokens.
std::string decodeTokens(const WhisperTokenizer& tokenizer, std::span<const int> tokens) {
    const std::vector<int64_t> ids(tokens.begin(), tokens.end());
    return tokenizer.decode(ids);
}

// A decoded language token with "<", "|" and ">" trimmed from both ends.
std::string languageCode(const WhisperTokenizer& tokenizer, int64_t token) {
    // The language token decodes to its marked form and is trimmed, for example "<|en|>" becomes
    // "en". A text made only of those characters gives an empty string.
    const std::string text = tokenizer.decode(std::span<const int64_t>(&token, 1));
    const auto first = text.find_first_not_of(Constants::specialTokenCharacters);
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(Constants::specialTokenCharacters);
    return text.substr(first, last - first + 1);
}

// Last `limit` entries that are text tokens.
std::vector<int> lastTextTokens(const std::vector<int>& tokens, std::size_t limit,
                                int64_t specialTokenBegin) {
    // The last `limit` entries are taken first and the specials are dropped after that: with 200
    // tokens and a limit of 111, entries 89 to 199 are kept, minus any special ones.
    const auto start =
        tokens.size() > limit ? tokens.end() - static_cast<std::ptrdiff_t>(limit) : tokens.begin();
    std::vector<int> kept;
    std::copy_if(start, tokens.end(), std::back_inserter(kept),
                 [&](int token) { return token < specialTokenBegin; });
    return kept;
}

// nullopt when no model is loaded; otherwise whatever the model description reports for dimension
// `index` of that input.
std::optional<int64_t> inputDimension(const std::shared_ptr<const korvan::MLModel>& model,
                                      const char* name, std::size_t index) {
    return model ? model->description().inputDimension(name, index) : std::nullopt;
}

// Checked before every raw 16-bit copy into or out of cache arrays.
bool isFloat16Rank(const MLMultiArray& array, std::size_t rank) {
    return array.dataType() == MLMultiArrayDataType::float16 && array.shape().size() == rank;
}

WhisperError invalidModelOutput() {
    return WhisperError::decodingFailed("Invalid model output");
}

// Cache table around the current step, for following a decoding at debug level.
void logDecoderInputs(const DecodingInputs& inputs, int64_t tokenIndex) {
    Logging::debug("--------------- DECODER INPUTS DEBUG ---------------");
    char line[160];
    std::snprintf(line, sizeof line, "Cache Length: %2.0f Input Token: %4.0f",
                  static_cast<double>(inputs.currentCacheLength()),
                  static_cast<double>(inputs.currentInputId()));
    Logging::debug(line);
    Logging::debug("Key Cache | Val Cache | Align Cache | Update Mask | Decoder Mask | Position");
    // Shows a few rows past the current step, but never more rows than the context or the cache
    // holds.
    const int64_t rows =
        std::min<int64_t>({tokenIndex + 4, Constants::maxTokenContext, inputs.maxSequenceLength()});
    // The alignment column reads the first weight of row i and prints 0 when that row lies past
    // the array's end; the other columns print flat element i of each array.
    const int64_t alignmentCount = inputs.alignmentWeights->count();
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t alignmentOffset = i * inputs.windowSize();
        std::snprintf(
            line, sizeof line, "%9.6f | %9.6f | %9.6f | %11.0f | %12.0f | %d",
            inputs.keyCache->get(i), inputs.valueCache->get(i),
            alignmentOffset < alignmentCount ? inputs.alignmentWeights->get(alignmentOffset) : 0.0,
            inputs.kvCacheUpdateMask->get(i), inputs.decoderKeyPaddingMask->get(i),
            static_cast<int>(i));
        Logging::debug(line);
    }
}

// The wall-clock date and time for log lines, "2026-01-31 12:34:56 +0000".
std::string currentDate() {
    // gmtime_r gives UTC, which matches the literal "+0000" in the format.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// Shared by a window's decoding and its progress jobs, so that a job finishing after the window
// has ended does not leave a stale early-stop flag behind.
struct WindowLifetime {
    // Guarded by `mutex`: a job sets the early-stop flag only while `open` is true, and decodeText
    // clears `open` under the same lock before removing the flag. A job that runs late therefore
    // cannot set a flag for a window that has already ended.
    std::mutex mutex;
    bool open = true;
};

} // namespace

TextDecoder::~TextDecoder() = default;

// True only when a model is loaded and it declares an alignment-heads output.
bool TextDecoder::supportsWordTimestamps() const {
    const auto loaded = model();
    return loaded && loaded->description().output(features::alignmentHeadsWeights) != nullptr;
}

// The vocabulary size is read as dimension 2 of the model's logits output; it is nullopt without a
// model.
std::optional<int64_t> TextDecoder::logitsSize() const {
    const auto loaded = model();
    return loaded ? loaded->description().outputDimension(features::logits, 2) : std::nullopt;
}

// The cache embedding width is dimension 1 of the key-cache input and its length is dimension 3;
// the encoder frame count and width are dimensions 3 and 1 of the encoder-embeddings input.
std::optional<int64_t> TextDecoder::kvCacheEmbedDim() const {
    return inputDimension(model(), features::keyCache, 1);
}

std::optional<int64_t> TextDecoder::kvCacheMaxSequenceLength() const {
    return inputDimension(model(), features::keyCache, 3);
}

std::optional<int64_t> TextDecoder::windowSize() const {
    return inputDimension(model(), features::encoderOutputEmbeds, 3);
}

std::optional<int64_t> TextDecoder::embedSize() const {
    return inputDimension(model(), features::encoderOutputEmbeds, 1);
}

// detectLanguage creates this filter lazily under the same mutex; the caller gets a shared
// reference.
std::shared_ptr<const LanguageLogitsFilter> TextDecoder::languageLogitsFilter() const {
    std::lock_guard lock(languageFilterMutex_);
    return languageLogitsFilter_;
}

// Dropping the prefill data and the language filter makes the next detectLanguage rebuild the
// filter from the tokenizer and logits size in place at that time.
void TextDecoder::unloadModel() {
    WhisperMLModel::unloadModel();
    prefillData_.reset();
    std::lock_guard lock(languageFilterMutex_);
    languageLogitsFilter_.reset();
}

// Returns an empty output when no model is loaded. Cancellation is checked once, before the
// prediction starts.
TextDecoderMLMultiArrayOutputType
TextDecoder::predictLogits(const TextDecoderMLMultiArrayInputType& inputs,
                           const korvan::CancellationToken& cancellation) const {
    const auto loaded = model();
    if (!loaded) {
        return {};
    }
    const korvan::MLFeatureProvider features{
        {features::inputIds, inputs.inputIds},
        {features::cacheLength, inputs.cacheLength},
        {features::keyCache, inputs.keyCache},
        {features::valueCache, inputs.valueCache},
        {features::kvCacheUpdateMask, inputs.kvCacheUpdateMask},
        {features::encoderOutputEmbeds, inputs.encoderOutputEmbeds},
        {features::decoderKeyPaddingMask, inputs.decoderKeyPaddingMask},
    };
    cancellation.throwIfCancelled();
    const korvan::MLFeatureProvider output = loaded->prediction(features);
    DecodingCache cache{output.featureValue(features::keyCacheUpdates),
                        output.featureValue(features::valueCacheUpdates), nullptr};
    // Alignment weights are fetched only when the model declares them; otherwise the cache slot
    // stays null and decodeText records no alignment.
    if (loaded->description().output(features::alignmentHeadsWeights) != nullptr) {
        cache.alignmentWeights = output.featureValue(features::alignmentHeadsWeights);
    }
    return {output.featureValue(features::logits), std::move(cache)};
}

// The same prediction as above, with separate arrays, returned as a pair, or nullopt without a
// model.
std::optional<std::pair<std::shared_ptr<MLMultiArray>, std::optional<DecodingCache>>>
TextDecoder::predictLogits(std::shared_ptr<MLMultiArray> inputIds,
                           std::shared_ptr<MLMultiArray> cacheLength,
                           std::shared_ptr<MLMultiArray> keyCache,
                           std::shared_ptr<MLMultiArray> valueCache,
                           std::shared_ptr<MLMultiArray> kvCacheUpdateMask,
                           std::shared_ptr<MLMultiArray> encoderOutputEmbeds,
                           std::shared_ptr<MLMultiArray> decoderKeyPaddingMask,
                           const korvan::CancellationToken& cancellation) const {
    if (!model()) {
        return std::nullopt;
    }
    auto output =
        predictLogits(TextDecoderMLMultiArrayInputType{std::move(inputIds), std::move(cacheLength),
                                                       std::move(keyCache), std::move(valueCache),
                                                       std::move(kvCacheUpdateMask),
                                                       std::move(encoderOutputEmbeds),
                                                       std::move(decoderKeyPaddingMask)},
                      cancellation);
    return std::make_pair(std::move(output.logits), std::move(output.cache));
}

// Each dimension comes from the loaded model's description, so without a model the first check
// throws.
std::shared_ptr<DecodingInputs>
TextDecoder::prepareDecoderInputs(const std::vector<int>& withPrompt) const {
    const auto embedDim = kvCacheEmbedDim();
    if (!embedDim) {
        throw WhisperError::prepareDecoderInputsFailed("Unable to determine kvCacheEmbedDim");
    }
    const auto maxSequenceLength = kvCacheMaxSequenceLength();
    if (!maxSequenceLength) {
        throw WhisperError::prepareDecoderInputsFailed(
            "Unable to determine kvCacheMaxSequenceLength");
    }
    const auto frames = windowSize();
    if (!frames) {
        throw WhisperError::prepareDecoderInputsFailed("Unable to determine encoderOutputDim");
    }
    return std::make_shared<DecodingInputs>(withPrompt, *embedDim, *maxSequenceLength, *frames);
}

// Prompt layout, when all parts are present, is [start-of-previous, earlier text…,
// start-of-transcript, language, task, timestamp mode, prefix…]. A model that is not multilingual
// gets no language or task token, and without options the prompt is start-of-transcript alone.
DecodingInputsType&
TextDecoder::prefillDecoderInputs(DecodingInputsType& inputsType,
                                  const std::optional<DecodingOptions>& withOptions,
                                  const korvan::CancellationToken& cancellation) const {
    const auto tokenizer = tokenizer_;
    if (!tokenizer) {
        throw WhisperError::tokenizerUnavailable();
    }
    // Only the concrete DecodingInputs carries the prompt, masks and cache arrays written below.
    auto* inputs = dynamic_cast<DecodingInputs*>(&inputsType);
    if (inputs == nullptr) {
        throw WhisperError::prepareDecoderInputsFailed(
            "Unable to cast decoderInputs to DecodingInputs");
    }
    const SpecialTokens& st = tokenizer->specialTokens();
    std::vector<int> prompt{static_cast<int>(st.startOfTranscriptToken)};
    int64_t languageToken = st.englishToken;
    int64_t taskToken = st.transcribeToken;

    if (withOptions) {
        const DecodingOptions& options = *withOptions;
        if (isModelMultilingual_) {
            const std::string code =
                options.language.value_or(std::string(Constants::defaultLanguageCode));
            // An unknown language code falls back to the English token, and an unknown task token
            // falls back to transcribe.
            languageToken =
                tokenizer->convertTokenToId("<|" + code + "|>").value_or(st.englishToken);
            taskToken =
                tokenizer
                    ->convertTokenToId(options.task == DecodingTask::translate ? "<|translate|>"
                                                                               : "<|transcribe|>")
                    .value_or(st.transcribeToken);
            prompt.push_back(static_cast<int>(languageToken));
            prompt.push_back(static_cast<int>(taskToken));
        }
        // With timestamps on, the prompt ends in the first timestamp token, so that the model
        // starts with a time.
        prompt.push_back(
            static_cast<int>(options.withoutTimestamps ? st.noTimestampsToken : st.timeTokenBegin));
        if (options.promptTokens) {
            std::vector<int> previous{static_cast<int>(st.startOfPreviousToken)};
            const auto text =
                lastTextTokens(*options.promptTokens, maxPromptTokens, st.specialTokenBegin);
            previous.insert(previous.end(), text.begin(), text.end());
            // The earlier-text block goes in front of start-of-transcript.
            prompt.insert(prompt.begin(), previous.begin(), previous.end());
        }
        if (options.prefixTokens) {
            const auto prefix =
                lastTextTokens(*options.prefixTokens, maxPrefixTokens, st.specialTokenBegin);
            prompt.insert(prompt.end(), prefix.begin(), prefix.end());
        }
    }
    inputs->setInitialPrompt(prompt);

    // The prefill model is used only when options ask for it, it is loaded, and there is no
    // earlier-text prompt, so start-of-transcript stays at prompt position 0.
    const bool usePrefill = withOptions && withOptions->usePrefillCache && prefillData_ &&
                            prefillData_->model() && !withOptions->promptTokens;
    if (!usePrefill) {
        // Without prefill, position 0 is opened here: the update mask is set to 1 and the padding
        // mask to 0.
        inputs->kvCacheUpdateMask->data<int32_t>()[0] = 1;
        inputs->decoderKeyPaddingMask->data<Float16>()[0] = Float16(0.0f);
        return *inputs;
    }

    // The task input is 1 for any task token other than transcribe and 0 for transcribe; the
    // language goes in as its token id.
    const auto cache =
        prefillKVCache(MLMultiArray::from({taskToken != st.transcribeToken ? 1 : 0}),
                       MLMultiArray::from({static_cast<int32_t>(languageToken)}), cancellation);
    if (!cache) {
        Logging::error("Unable to prefill cache");
        return *inputs;
    }
    inputs->prefillKeyCache = cache->keyCache;
    inputs->prefillValueCache = cache->valueCache;
    // The prefill slice is written at the position of start-of-transcript, which is 0 under the
    // condition above.
    const auto startOfTranscript =
        std::find(prompt.begin(), prompt.end(), static_cast<int>(st.startOfTranscriptToken));
    const int64_t insertAt =
        startOfTranscript == prompt.end() ? 0 : startOfTranscript - prompt.begin();
    updateKVCache(*inputs->keyCache, *cache->keyCache, *inputs->valueCache, *cache->valueCache,
                  insertAt);
    // Dimension 3 of the prefill key cache is how many positions it covers. decodeText starts its
    // loop at the cache length, so those prompt positions are not predicted again.
    const int64_t prefilledLength = cache->keyCache->shape()[3];
    inputs->setCurrentCacheLength(static_cast<int32_t>(prefilledLength));
    inputs->markPrefilled(prefilledLength);
    return *inputs;
}

// nullopt when no prefill model is loaded, when an output is missing, or when the key cache is not
// rank-4 float16. updateKVCache checks the value cache when the slices are copied.
std::optional<DecodingCache>
TextDecoder::prefillKVCache(const std::shared_ptr<MLMultiArray>& withTask,
                            const std::shared_ptr<MLMultiArray>& andLanguage,
                            const korvan::CancellationToken& cancellation) const {
    const auto prefill = prefillData_;
    const auto loaded = prefill ? prefill->model() : nullptr;
    if (!loaded) {
        return std::nullopt;
    }
    const korvan::MLFeatureProvider input{{features::task, withTask},
                                          {features::language, andLanguage}};
    cancellation.throwIfCancelled();
    const korvan::MLFeatureProvider output = loaded->prediction(input);
    DecodingCache cache{output.featureValue(features::keyCachePrefill),
                        output.featureValue(features::valueCachePrefill), nullptr};
    if (!cache.keyCache || !cache.valueCache || !isFloat16Rank(*cache.keyCache, 4)) {
        return std::nullopt;
    }
    return cache;
}

std::vector<std::shared_ptr<const LogitsFiltering>>
TextDecoder::createLogitsFilters(const DecodingOptions& options, int64_t,
                                 int64_t initialPromptIndex,
                                 const WhisperTokenizer& tokenizer) const {
    const SpecialTokens& st = tokenizer.specialTokens();
    // Starts from a copy of the decoder's base filters, and filters run in vector order, so the
    // ones added here always run last.
    std::vector<std::shared_ptr<const LogitsFiltering>> filters = logitsFilters_;
    if (options.suppressBlank) {
        // The token list a filter sees always holds the whole prompt, so the first sampled
        // position is the prompt length, whatever part of the prompt came from a cache prefill.
        filters.push_back(std::make_shared<SuppressBlankFilter>(st, initialPromptIndex));
    }
    // Only ids below specialTokenBegin are passed on; special ids in the option are ignored.
    if (!options.supressTokens.empty()) {
        std::vector<int> textTokens;
        std::copy_if(options.supressTokens.begin(), options.supressTokens.end(),
                     std::back_inserter(textTokens),
                     [&](int token) { return token < st.specialTokenBegin; });
        filters.push_back(std::make_shared<SuppressTokensFilter>(std::move(textTokens)));
    }
    if (!options.withoutTimestamps) {
        std::optional<int64_t> maxInitialTimestampIndex;
        if (options.maxInitialTimestamp) {
            // Seconds become a count of timestamp steps, truncated: 1.0 s gives index 50.
            maxInitialTimestampIndex = static_cast<int64_t>(*options.maxInitialTimestamp / 0.02f);
        }
        filters.push_back(std::make_shared<TimestampRulesFilter>(
            st, initialPromptIndex, maxInitialTimestampIndex, isModelMultilingual_));
    }
    return filters;
}

void TextDecoder::updateKVCache(MLMultiArray& keyTensor, const MLMultiArray& keySlice,
                                MLMultiArray& valueTensor, const MLMultiArray& valueSlice,
                                int64_t insertAtIndex) {
    // The shapes are checked before anything is written; a mismatch in channel count, data type or
    // rank, or a write past dimension 3, throws. The key cache is written before the value cache
    // is checked, so a bad value slice leaves the key cache already updated.
    const auto copySlice = [insertAtIndex](MLMultiArray& tensor, const MLMultiArray& slice) {
        if (!isFloat16Rank(tensor, 4) || !isFloat16Rank(slice, 4) ||
            tensor.shape()[1] != slice.shape()[1] || insertAtIndex < 0 ||
            insertAtIndex + slice.shape()[3] > tensor.shape()[3]) {
            throw invalidModelOutput();
        }
        const int64_t channels = tensor.shape()[1];
        const int64_t positions = slice.shape()[3];
        // The strides are used as element counts on 16-bit pointers. Only dimensions 1 and 3 are
        // indexed, so dimensions 0 and 2 are taken at index 0.
        const auto& to = tensor.strides();
        const auto& from = slice.strides();
        // Raw 16-bit copies; with one position per step this is a strided gather of E values,
        // far too small to be worth spreading over threads.
        auto* destination = static_cast<uint16_t*>(tensor.dataPointer());
        const auto* source = static_cast<const uint16_t*>(slice.dataPointer());
        for (int64_t c = 0; c < channels; ++c) {
            for (int64_t i = 0; i < positions; ++i) {
                // A one-position slice at index 5 writes destination[c × to[1] + 5 × to[3]] for
                // each channel c.
                destination[c * to[1] + (insertAtIndex + i) * to[3]] =
                    source[c * from[1] + i * from[3]];
            }
        }
    };
    copySlice(keyTensor, keySlice);
    copySlice(valueTensor, valueSlice);
}

void TextDecoder::updateAlignmentWeights(MLMultiArray& alignmentTensor,
                                         const MLMultiArray& alignmentSlice,
                                         int64_t insertAtIndex) {
    // The step fed position t predicts token t + 1, so its weights go to row t + 1, which matches
    // the row-per-predicted-token layout that word timing reads.
    const int64_t row = insertAtIndex + 1;
    if (!isFloat16Rank(alignmentTensor, 2) ||
        alignmentSlice.dataType() != MLMultiArrayDataType::float16 ||
        alignmentSlice.shape().empty() ||
        alignmentSlice.shape().back() != alignmentTensor.shape()[1] || row < 0 ||
        row >= alignmentTensor.shape()[0]) {
        throw invalidModelOutput();
    }
    const int64_t frames = alignmentTensor.shape()[1];
    // The row is written into a dense row-major [rows, frames] array of float16 values.
    std::memcpy(static_cast<uint16_t*>(alignmentTensor.dataPointer()) + row * frames,
                alignmentSlice.dataPointer(), static_cast<std::size_t>(frames) * sizeof(uint16_t));
}

DecodingResult TextDecoder::decodeText(const std::shared_ptr<MLMultiArray>& from,
                                       DecodingInputsType& using_, TokenSampling& sampler,
                                       const DecodingOptions& options,
                                       const TranscriptionCallback& callback,
                                       const korvan::CancellationToken& cancellation) {
    const auto tokenizer = tokenizer_;
    if (!tokenizer) {
        throw WhisperError::tokenizerUnavailable();
    }
    auto* inputs = dynamic_cast<DecodingInputs*>(&using_);
    if (inputs == nullptr) {
        throw WhisperError::prepareDecoderInputsFailed("DecodingInputsType must be DecodingInputs");
    }
    if (!from) {
        throw WhisperError::prepareDecoderInputsFailed("Input must be MLMultiArray");
    }
    // prefillDecoderInputs sets the prompt, so it must run on these inputs first.
    if (inputs->initialPrompt().empty()) {
        throw WhisperError::prepareDecoderInputsFailed("Decoder prompt is empty");
    }
    const SpecialTokens& st = tokenizer->specialTokens();

    // The cache length after prefill: 0 without prefill, or the prefill length with it. The loop
    // starts here.
    const int64_t prefilledIndex = inputs->currentCacheLength();
    // The prompt length is also the first position where a sampled token is kept.
    const auto initialPromptIndex = static_cast<int64_t>(inputs->initialPrompt().size());
    std::vector<int> currentTokens = inputs->initialPrompt();
    // Prompt tokens get log-probability 0, which keeps `logProbs` parallel to `currentTokens`.
    std::vector<float> logProbs(currentTokens.size(), 0.0f);
    currentTokens.reserve(Constants::maxTokenContext + 1);
    logProbs.reserve(Constants::maxTokenContext + 1);
    // Seeded with the last prompt token; that token is fed as-is only when the loop starts at or
    // past the prompt's end.
    int nextToken = currentTokens.back();
    float nextLogprob = 0;

    const auto filters =
        createLogitsFilters(options, prefilledIndex, initialPromptIndex, *tokenizer);
    // Capped by the cache length too, so that a model with a shorter cache is never written
    // past its end.
    const int64_t loopCount = std::min<int64_t>(
        {options.sampleLength, Constants::maxTokenContext - 1, inputs->maxSequenceLength() - 1});
    Logging::debug("Running main loop for a maximum of", loopCount, "iterations, starting at index",
                   prefilledIndex);

    // A fresh id per call keys this window's early-stop flag, which starts false before any job
    // can read it.
    const std::string windowId = korvan::randomUUIDString();
    earlyStopActor_.set(false, windowId);
    const auto window = std::make_shared<WindowLifetime>();

    // While this window decodes, its steps are batched with those of the windows other workers
    // decode on the same model at the same time (one pass over the weights for all of them).
    const auto decoderModel = model();
    std::optional<korvan::TextDecoderModel::DecodingWindow> batchedSteps;
    // Steps are batched only when the loaded model is the native decoder type; the window object
    // is kept for the loop only and reset after it.
    if (const auto* native = dynamic_cast<const korvan::TextDecoderModel*>(decoderModel.get())) {
        batchedSteps.emplace(*native);
    }

    TranscriptionTimings timings;
    bool hasAlignment = false;
    bool isFirstTokenLogProbTooLow = false;
    std::vector<float> logits;
    const bool debugging = Logging::isEnabled(LogLevel::debug);

    // Each pass feeds one token at position `tokenIndex` and writes that position's cache slice.
    for (int64_t tokenIndex = prefilledIndex; tokenIndex < loopCount; ++tokenIndex) {
        const auto stepStart = Clock::now();

        if (tokenIndex < initialPromptIndex) {
            const auto position = static_cast<std::size_t>(tokenIndex);
            // At the last prompt position, a sampled timestamp replaces the prompt's trailing
            // timestamp instead of being overwritten by it; at every other prompt position the
            // prompt token is forced.
            const bool replacesPromptTimestamp = initialPromptIndex == tokenIndex + 1 &&
                                                 currentTokens[position] >= st.timeTokenBegin &&
                                                 nextToken >= st.timeTokenBegin;
            if (replacesPromptTimestamp) {
                currentTokens[position] = nextToken;
            } else {
                nextToken = currentTokens[position];
            }
            if (debugging) {
                Logging::debug(
                    replacesPromptTimestamp ? "Skipping prompt tokenIndex:"
                                            : "Forcing prompt tokenIndex:",
                    std::to_string(tokenIndex) + ", token:", std::to_string(nextToken) + ", text:",
                    decodeTokens(*tokenizer, std::span<const int>(&nextToken, 1)));
            }
        }

        inputs->setCurrentInputId(nextToken);
        // The cache length tells the model which position this step writes.
        inputs->setCurrentCacheLength(static_cast<int32_t>(tokenIndex));
        if (debugging && tokenIndex <= prefilledIndex + 3) {
            logDecoderInputs(*inputs, tokenIndex);
        }

        const auto predictionStart = Clock::now();
        const TextDecoderMLMultiArrayOutputType output = predictLogits(
            TextDecoderMLMultiArrayInputType{
                inputs->inputIds(), inputs->cacheLength(), inputs->keyCache, inputs->valueCache,
                inputs->kvCacheUpdateMask, from, inputs->decoderKeyPaddingMask},
            cancellation);
        const auto predictionEnd = Clock::now();
        timings.decodingPredictions +=
            std::chrono::duration<double>(predictionEnd - predictionStart).count();
        if (!output.logits) {
            throw WhisperError::decodingLogitsFailed("Unable to decode logits");
        }
        // The logits are read as raw float16 below, so any other type is rejected.
        if (output.logits->dataType() != MLMultiArrayDataType::float16) {
            throw invalidModelOutput();
        }

        const auto filteringStart = Clock::now();
        // Converted once per step into a buffer that is reused across steps; the element count is
        // taken as the vocabulary size.
        const auto vocabularySize = static_cast<std::size_t>(output.logits->count());
        logits.resize(vocabularySize);
        korvan::convertHalfToFloat(output.logits->data<Float16>(), logits.data(), vocabularySize);
        for (const auto& filter : filters) {
            // Filters see the whole token list, prompt included.
            filter->filterLogits(logits, currentTokens);
        }
        timings.decodingFiltering += secondsSince(filteringStart);

        const auto samplingStart = Clock::now();
        // The sampler returns the token and log-probability lists with the new sample appended.
        // The sample is popped off into `nextToken`, so it joins the list only below, once the
        // step is known not to finish.
        SamplingResult sampled =
            sampler.update(std::move(currentTokens), logits, std::move(logProbs));
        nextToken = sampled.tokens.back();
        nextLogprob = sampled.logProbs.back();
        sampled.tokens.pop_back();
        sampled.logProbs.pop_back();
        currentTokens = std::move(sampled.tokens);
        logProbs = std::move(sampled.logProbs);
        timings.decodingSampling += secondsSince(samplingStart);
        if (debugging) {
            Logging::debug(
                "Predicted next tokenIndex:", std::to_string(tokenIndex + 1) + ", token:",
                std::to_string(nextToken) + ", text:",
                decodeTokens(*tokenizer, std::span<const int>(&nextToken, 1)));
        }

        // The threshold applies only to the sample from the loop's first step.
        isFirstTokenLogProbTooLow = tokenIndex == prefilledIndex &&
                                    options.firstTokenLogProbThreshold &&
                                    nextLogprob < *options.firstTokenLogProbThreshold;
        // On completion the final sample is neither appended nor written to the cache; the step's
        // timings are still counted.
        const bool isComplete =
            sampled.completed ||
            currentTokens.size() >= static_cast<std::size_t>(Constants::maxTokenContext - 1) ||
            isFirstTokenLogProbTooLow;
        if (isComplete) {
            timings.decodingNonPrediction += secondsSince(predictionEnd);
            timings.decodingLoop += secondsSince(stepStart);
            timings.totalDecodingLoops += 1;
            break;
        }

        // Samples made before the last prompt position are discarded, because the next forced
        // prompt token replaces them. From the last prompt position on, every sample is kept: with
        // a 4-token prompt, steps 0–2 discard and step 3 keeps the first real token.
        const bool isPrefill = tokenIndex < initialPromptIndex - 1;
        if (!isPrefill) {
            currentTokens.push_back(nextToken);
            logProbs.push_back(nextLogprob);
        }

        const auto cachingStart = Clock::now();
        // Every step that continues must return both cache slices; a missing slice throws.
        if (!output.cache || !output.cache->keyCache || !output.cache->valueCache) {
            throw invalidModelOutput();
        }
        // This step's key and value slices land at column `tokenIndex`, and then the masks are
        // moved on for that position.
        updateKVCache(*inputs->keyCache, *output.cache->keyCache, *inputs->valueCache,
                      *output.cache->valueCache, tokenIndex);
        inputs->advanceMasks(tokenIndex);
        if (output.cache->alignmentWeights) {
            updateAlignmentWeights(*inputs->alignmentWeights, *output.cache->alignmentWeights,
                                   tokenIndex);
            hasAlignment = true;
        }
        timings.decodingKvCaching += secondsSince(cachingStart);
        timings.totalKVUpdateRuns += 1;

        if (callback) {
            // The average includes the prompt's zero log-probabilities; the list is never empty
            // because the prompt is not.
            const float average = std::accumulate(logProbs.begin(), logProbs.end(), 0.0f) /
                                  static_cast<float>(logProbs.size());
            // The job gets its own copies of the tokens and timings, and shares the tokenizer and
            // window, so it can run after the loop has moved on. It also captures `this`, so the
            // decoder must outlive any queued jobs.
            progressDispatcher_.post([this, callback, tokenizer, window, windowId, isPrefill,
                                      tokens = currentTokens, average, snapshot = timings,
                                      skipSpecial = options.skipSpecialTokens,
                                      specialBegin = st.specialTokenBegin] {
                TranscriptionProgress progress;
                progress.timings = snapshot;
                std::vector<int> shown;
                if (skipSpecial) {
                    std::copy_if(tokens.begin(), tokens.end(), std::back_inserter(shown),
                                 [&](int token) { return token < specialBegin; });
                }
                progress.text = decodeTokens(*tokenizer, skipSpecial ? shown : tokens);
                progress.tokens = tokens;
                progress.avgLogprob = average;
                progress.compressionRatio = TextUtilities::compressionRatio(tokens);
                const std::optional<bool> answer = callback(progress);
                // Only an explicit false stops decoding, and never for jobs posted from prompt
                // steps; true or no answer lets decoding continue.
                if (answer == false && !isPrefill) {
                    std::lock_guard lock(window->mutex);
                    if (window->open) {
                        Logging::debug("Early stopping");
                        earlyStopActor_.set(true, windowId);
                    }
                }
            });
        }

        // The first computed step marks the first-token time.
        if (tokenIndex == prefilledIndex) {
            if (debugging) {
                Logging::debug("Found first token at:", currentDate());
            }
            timings.firstTokenTime = absoluteTimeSeconds();
        }
        timings.decodingNonPrediction += secondsSince(predictionEnd);
        timings.decodingLoop += secondsSince(stepStart);
        timings.totalDecodingLoops += 1;

        // The flag is read once per step, so a stop from an asynchronous job takes effect at the
        // first check that runs after the job.
        if (earlyStopActor_.get(windowId)) {
            break;
        }
    }
    // Reset after the loop, before the flag cleanup, on every path that leaves the loop normally.
    batchedSteps.reset();

    {
        // Closing the window under the lock means no job can set the flag again after it is
        // removed.
        std::lock_guard lock(window->mutex);
        window->open = false;
        if (!earlyStopActor_.remove(windowId)) {
            Logging::error("Early stop flag not found for window:", windowId);
        }
    }

    DecodingResult result;
    // The result shares the cache arrays of the inputs; alignment is attached only if at least one
    // step wrote weights.
    result.cache = DecodingCache{inputs->keyCache, inputs->valueCache,
                                 hasAlignment ? inputs->alignmentWeights : nullptr};

    SamplingResult finished = sampler.finalize(std::move(currentTokens), std::move(logProbs));
    const auto& allTokens = finished.tokens;
    // The result runs from the first start-of-transcript, which drops an earlier-text block,
    // through the first end token inclusive, or to the end. With [start-of-previous, p,
    // start-of-transcript, en, …, end] the cut starts at index 2.
    const auto start =
        std::find(allTokens.begin(), allTokens.end(), static_cast<int>(st.startOfTranscriptToken));
    const auto cutBegin = start == allTokens.end() ? allTokens.begin() : start;
    const auto end = std::find(cutBegin, allTokens.end(), static_cast<int>(st.endToken));
    const auto cutEnd = end == allTokens.end() ? allTokens.end() : end + 1;
    const auto first = cutBegin - allTokens.begin();
    const auto count = cutEnd - cutBegin;

    result.tokens.assign(cutBegin, cutEnd);
    // The log-probabilities are cut with the same offsets, so the finalized lists must be the same
    // length.
    const std::span<const float> cutLogProbs(finished.logProbs.data() + first,
                                             static_cast<std::size_t>(count));
    result.tokenLogProbs.reserve(result.tokens.size());
    for (std::size_t i = 0; i < result.tokens.size(); ++i) {
        // Each token is paired with its own log-probability in a one-entry map, which the segment
        // word timing looks up by token.
        result.tokenLogProbs.push_back({{result.tokens[i], cutLogProbs[i]}});
    }
    // The prompt tokens after start-of-transcript add zeros to this average.
    result.avgLogProb = count == 0 ? 0.0f
                                   : std::accumulate(cutLogProbs.begin(), cutLogProbs.end(), 0.0f) /
                                         static_cast<float>(count);

    std::vector<int> textTokens;
    std::copy_if(result.tokens.begin(), result.tokens.end(), std::back_inserter(textTokens),
                 [&](int token) { return token < st.specialTokenBegin; });
    // The compression ratio is measured over text tokens only.
    result.compressionRatio = TextUtilities::compressionRatio(textTokens);

    if (const auto* greedy = dynamic_cast<const GreedyTokenSampler*>(&sampler)) {
        // Rounded to three decimals, so 0.2000001 becomes 0.2; other samplers report the option's
        // temperature.
        result.temperature = std::round(greedy->temperature() * 1000.0f) / 1000.0f;
    } else {
        result.temperature = options.temperature;
    }

    // A requested language is reported with log-probability 0. Otherwise the first language token
    // in the result decides, with its sampled log-probability, or the default code applies when
    // there is none.
    if (options.language) {
        result.language = *options.language;
        result.languageProbs = {{*options.language, 0.0f}};
    } else {
        const auto& languageTokens = tokenizer->allLanguageTokens();
        const auto found = std::find_if(result.tokens.begin(), result.tokens.end(),
                                        [&](int token) { return languageTokens.contains(token); });
        if (found == result.tokens.end()) {
            result.language = std::string(Constants::defaultLanguageCode);
            result.languageProbs = {{result.language, 0.0f}};
        } else {
            result.language = languageCode(*tokenizer, *found);
            result.languageProbs = {
                {result.language,
                 cutLogProbs[static_cast<std::size_t>(found - result.tokens.begin())]}};
        }
    }

    result.text = decodeTokens(*tokenizer, result.tokens);
    Logging::debug("Completed window:", result.text);
    // Always 0 here, so the fallback check below sees no no-speech probability.
    result.noSpeechProb = 0;

    // Only the decoding fields are copied; every other timing field stays at its default.
    TranscriptionTimings windowTimings;
    windowTimings.firstTokenTime = timings.firstTokenTime;
    windowTimings.decodingLoop = timings.decodingLoop;
    windowTimings.decodingPredictions = timings.decodingPredictions;
    windowTimings.decodingFiltering = timings.decodingFiltering;
    windowTimings.decodingSampling = timings.decodingSampling;
    windowTimings.decodingKvCaching = timings.decodingKvCaching;
    windowTimings.decodingNonPrediction = timings.decodingNonPrediction;
    windowTimings.totalDecodingLoops = timings.totalDecodingLoops;
    windowTimings.totalKVUpdateRuns = timings.totalKVUpdateRuns;
    result.timings = windowTimings;

    // The result carries the fallback verdict, computed from the same values it reports.
    result.fallback = decodingFallback(options, isFirstTokenLogProbTooLow, result.noSpeechProb,
                                       result.compressionRatio, result.avgLogProb);
    return result;
}

std::vector<DecodingResult>
TextDecoder::decodeTextList(const std::shared_ptr<MLMultiArray>& from, DecodingInputsType& using_,
                            TokenSampling& sampler, const DecodingOptions& options,
                            const TranscriptionCallback& callback,
                            const korvan::CancellationToken& cancellation) {
    // Decodes a single window and wraps it in a one-element list.
    return {decodeText(from, using_, sampler, options, callback, cancellation)};
}

// Runs a single step at position 0 with start-of-transcript, restricts the logits to language
// tokens, and samples once. The cache arrays are not updated, and the inputs keep the id and
// length set here.
DecodingResult TextDecoder::detectLanguage(const std::shared_ptr<MLMultiArray>& from,
                                           DecodingInputsType& using_, TokenSampling& sampler,
                                           const DecodingOptions&, float,
                                           const korvan::CancellationToken& cancellation) {
    const auto tokenizer = tokenizer_;
    if (!tokenizer) {
        throw WhisperError::tokenizerUnavailable();
    }
    const auto vocabularySize = logitsSize();
    if (!vocabularySize) {
        throw WhisperError::modelsUnavailable("Failed to read logits size from model");
    }
    auto* inputs = dynamic_cast<DecodingInputs*>(&using_);
    if (inputs == nullptr) {
        throw WhisperError::prepareDecoderInputsFailed("DecodingInputsType must be DecodingInputs");
    }
    if (!from) {
        throw WhisperError::prepareDecoderInputsFailed("Input must be MLMultiArray");
    }
    std::shared_ptr<const LanguageLogitsFilter> filter;
    {
        std::lock_guard lock(languageFilterMutex_);
        // Built once from the tokenizer's language tokens and the logits size, and reused by later
        // calls until unloadModel resets it.
        if (!languageLogitsFilter_) {
            languageLogitsFilter_ = std::make_shared<LanguageLogitsFilter>(
                tokenizer->allLanguageTokens(), *vocabularySize, 0);
        }
        filter = languageLogitsFilter_;
    }
    const SpecialTokens& st = tokenizer->specialTokens();
    inputs->setCurrentInputId(static_cast<int32_t>(st.startOfTranscriptToken));
    inputs->setCurrentCacheLength(0);
    Logging::debug("Detecting language...");

    TranscriptionTimings timings;
    const auto predictionStart = Clock::now();
    const TextDecoderMLMultiArrayOutputType output =
        predictLogits(TextDecoderMLMultiArrayInputType{inputs->inputIds(), inputs->cacheLength(),
                                                       inputs->keyCache, inputs->valueCache,
                                                       inputs->kvCacheUpdateMask, from,
                                                       inputs->decoderKeyPaddingMask},
                      cancellation);
    timings.decodingPredictions = secondsSince(predictionStart);
    if (!output.logits) {
        Logging::error("Unable to decode logits");
        throw WhisperError::decodingLogitsFailed("Unable to decode logits from the model output");
    }
    if (output.logits->dataType() != MLMultiArrayDataType::float16) {
        throw invalidModelOutput();
    }

    const auto samplingStart = Clock::now();
    std::vector<float> logits(static_cast<std::size_t>(output.logits->count()));
    korvan::convertHalfToFloat(output.logits->data<Float16>(), logits.data(), logits.size());
    std::vector<int> tokens{static_cast<int>(st.startOfTranscriptToken)};
    filter->filterLogits(logits, tokens);
    // The log-probability list starts with 0 for start-of-transcript, parallel to the one token.
    const SamplingResult sampled = sampler.update(std::move(tokens), logits, {0.0f});
    timings.decodingSampling = secondsSince(samplingStart);

    DecodingResult result;
    const auto& languageTokens = tokenizer->allLanguageTokens();
    // Each returned token that is a language token is recorded under its code with its
    // log-probability.
    for (std::size_t i = 0; i < sampled.tokens.size(); ++i) {
        if (languageTokens.contains(sampled.tokens[i])) {
            result.languageProbs[languageCode(*tokenizer, sampled.tokens[i])] = sampled.logProbs[i];
        }
    }
    // The last sampled token decides the language; a code outside the supported set is logged and
    // replaced by the default.
    const std::string code = languageCode(*tokenizer, sampled.tokens.back());
    if (Constants::languageCodes().contains(code)) {
        Logging::debug("Detected language:", code);
        result.language = code;
    } else {
        Logging::error("Detected language", code, "is not supported, defaulting to",
                       Constants::defaultLanguageCode);
        result.language = std::string(Constants::defaultLanguageCode);
    }
    result.timings = timings;
    return result;
}

std::vector<DecodingResult>
TextDecoder::detectLanguageList(const std::shared_ptr<MLMultiArray>& from,
                                DecodingInputsType& using_, TokenSampling& sampler,
                                const DecodingOptions& options, float temperature,
                                const korvan::CancellationToken& cancellation) {
    return {detectLanguage(from, using_, sampler, options, temperature, cancellation)};
}

} // namespace parlet

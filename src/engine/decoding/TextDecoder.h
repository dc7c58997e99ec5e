#pragma once

// Decodes one 30-second window: prompt building, optional cache prefill, the token-by-token loop
// with logits filters and sampler, early stop, progress, result assembly, and language
// detection.

#include "engine/core/Cancellation.h"
#include "engine/core/ConcurrencyUtilities.h"
#include "engine/core/ml/WhisperMLModel.h"
#include "engine/decoding/DecodingInputs.h"
#include "engine/decoding/LogitsFilter.h"
#include "engine/decoding/TokenSampler.h"
#include "engine/records/Models.h"
#include "engine/records/ProgressDispatcher.h"
#include "engine/tokenizer/WhisperTokenizer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace parlet {

// Feature names of the decoder and prefill models.
namespace TextDecoderFeatures {
inline constexpr const char* inputIds = "input_ids";
inline constexpr const char* cacheLength = "cache_length";
inline constexpr const char* keyCache = "key_cache";
inline constexpr const char* valueCache = "value_cache";
inline constexpr const char* kvCacheUpdateMask = "kv_cache_update_mask";
inline constexpr const char* encoderOutputEmbeds = "encoder_output_embeds";
inline constexpr const char* decoderKeyPaddingMask = "decoder_key_padding_mask";
inline constexpr const char* logits = "logits";
inline constexpr const char* keyCacheUpdates = "key_cache_updates";
inline constexpr const char* valueCacheUpdates = "value_cache_updates";
inline constexpr const char* alignmentHeadsWeights = "alignment_heads_weights";
inline constexpr const char* task = "task";
inline constexpr const char* language = "language";
inline constexpr const char* keyCachePrefill = "key_cache_prefill";
inline constexpr const char* valueCachePrefill = "value_cache_prefill";
} // namespace TextDecoderFeatures

// The decoder model's step input.
struct TextDecoderMLMultiArrayInputType {
    std::shared_ptr<korvan::MLMultiArray> inputIds;
    std::shared_ptr<korvan::MLMultiArray> cacheLength;
    std::shared_ptr<korvan::MLMultiArray> keyCache;
    std::shared_ptr<korvan::MLMultiArray> valueCache;
    std::shared_ptr<korvan::MLMultiArray> kvCacheUpdateMask;
    std::shared_ptr<korvan::MLMultiArray> encoderOutputEmbeds;
    std::shared_ptr<korvan::MLMultiArray> decoderKeyPaddingMask;
};

// The decoder model's step output: float16 logits [1, 1, V] and the step's cache entries.
struct TextDecoderMLMultiArrayOutputType {
    std::shared_ptr<korvan::MLMultiArray> logits;
    std::optional<DecodingCache> cache;
};

// Holds the optional model that fills the first cache positions for a task and language.
class TextDecoderContextPrefill : public korvan::WhisperMLModel {};

class TextDecoding {
public:
    virtual ~TextDecoding() = default;

    virtual std::shared_ptr<const WhisperTokenizer> tokenizer() const = 0;
    virtual void setTokenizer(std::shared_ptr<const WhisperTokenizer> tokenizer) = 0;
    virtual std::shared_ptr<TextDecoderContextPrefill> prefillData() const = 0;
    virtual void setPrefillData(std::shared_ptr<TextDecoderContextPrefill> prefillData) = 0;
    virtual bool isModelMultilingual() const = 0;
    virtual void setIsModelMultilingual(bool multilingual) = 0;
    virtual bool supportsWordTimestamps() const = 0;
    virtual std::optional<int64_t> logitsSize() const = 0;
    virtual const std::vector<std::shared_ptr<const LogitsFiltering>>& logitsFilters() const = 0;
    virtual void setLogitsFilters(std::vector<std::shared_ptr<const LogitsFiltering>> filters) = 0;
    virtual std::optional<int64_t> kvCacheEmbedDim() const = 0;
    virtual std::optional<int64_t> kvCacheMaxSequenceLength() const = 0;
    virtual std::optional<int64_t> windowSize() const = 0;
    virtual std::optional<int64_t> embedSize() const = 0;

    // One model run; logits and cache are both absent when no model is loaded.
    virtual TextDecoderMLMultiArrayOutputType
    predictLogits(const TextDecoderMLMultiArrayInputType& inputs,
                  const korvan::CancellationToken& cancellation) const = 0;

    virtual std::shared_ptr<DecodingInputs>
    prepareDecoderInputs(const std::vector<int>& withPrompt) const = 0;

    virtual DecodingInputsType&
    prefillDecoderInputs(DecodingInputsType& inputs,
                         const std::optional<DecodingOptions>& withOptions,
                         const korvan::CancellationToken& cancellation) const = 0;

    virtual std::optional<DecodingCache>
    prefillKVCache(const std::shared_ptr<korvan::MLMultiArray>& withTask,
                   const std::shared_ptr<korvan::MLMultiArray>& andLanguage,
                   const korvan::CancellationToken& cancellation) const = 0;

    virtual DecodingResult decodeText(const std::shared_ptr<korvan::MLMultiArray>& from,
                                      DecodingInputsType& using_, TokenSampling& sampler,
                                      const DecodingOptions& options,
                                      const TranscriptionCallback& callback,
                                      const korvan::CancellationToken& cancellation) = 0;

    virtual DecodingResult detectLanguage(const std::shared_ptr<korvan::MLMultiArray>& from,
                                          DecodingInputsType& using_, TokenSampling& sampler,
                                          const DecodingOptions& options, float temperature,
                                          const korvan::CancellationToken& cancellation) = 0;
};

class TextDecoder : public TextDecoding, public korvan::WhisperMLModel {
public:
    TextDecoder() = default;
    ~TextDecoder() override;

    std::shared_ptr<const WhisperTokenizer> tokenizer() const override { return tokenizer_; }
    void setTokenizer(std::shared_ptr<const WhisperTokenizer> tokenizer) override {
        tokenizer_ = std::move(tokenizer);
    }
    std::shared_ptr<TextDecoderContextPrefill> prefillData() const override { return prefillData_; }
    void setPrefillData(std::shared_ptr<TextDecoderContextPrefill> prefillData) override {
        prefillData_ = std::move(prefillData);
    }
    bool isModelMultilingual() const override { return isModelMultilingual_; }
    void setIsModelMultilingual(bool multilingual) override { isModelMultilingual_ = multilingual; }
    bool supportsWordTimestamps() const override;
    std::optional<int64_t> logitsSize() const override;
    const std::vector<std::shared_ptr<const LogitsFiltering>>& logitsFilters() const override {
        return logitsFilters_;
    }
    void setLogitsFilters(std::vector<std::shared_ptr<const LogitsFiltering>> filters) override {
        logitsFilters_ = std::move(filters);
    }
    std::optional<int64_t> kvCacheEmbedDim() const override;
    std::optional<int64_t> kvCacheMaxSequenceLength() const override;
    std::optional<int64_t> windowSize() const override;
    std::optional<int64_t> embedSize() const override;

    korvan::EarlyStopActor& earlyStopActor() { return earlyStopActor_; }
    // The filter built by the first language detection, kept until the model is unloaded.
    std::shared_ptr<const LanguageLogitsFilter> languageLogitsFilter() const;

    TextDecoderMLMultiArrayOutputType
    predictLogits(const TextDecoderMLMultiArrayInputType& inputs,
                  const korvan::CancellationToken& cancellation) const override;
    // The same step from the seven arrays; logits and cache, or nothing without a model.
    std::optional<std::pair<std::shared_ptr<korvan::MLMultiArray>, std::optional<DecodingCache>>>
    predictLogits(std::shared_ptr<korvan::MLMultiArray> inputIds,
                  std::shared_ptr<korvan::MLMultiArray> cacheLength,
                  std::shared_ptr<korvan::MLMultiArray> keyCache,
                  std::shared_ptr<korvan::MLMultiArray> valueCache,
                  std::shared_ptr<korvan::MLMultiArray> kvCacheUpdateMask,
                  std::shared_ptr<korvan::MLMultiArray> encoderOutputEmbeds,
                  std::shared_ptr<korvan::MLMultiArray> decoderKeyPaddingMask,
                  const korvan::CancellationToken& cancellation) const;

    std::shared_ptr<DecodingInputs>
    prepareDecoderInputs(const std::vector<int>& withPrompt) const override;

    DecodingInputsType&
    prefillDecoderInputs(DecodingInputsType& inputs,
                         const std::optional<DecodingOptions>& withOptions,
                         const korvan::CancellationToken& cancellation = {}) const override;

    std::optional<DecodingCache>
    prefillKVCache(const std::shared_ptr<korvan::MLMultiArray>& withTask,
                   const std::shared_ptr<korvan::MLMultiArray>& andLanguage,
                   const korvan::CancellationToken& cancellation = {}) const override;

    DecodingResult decodeText(const std::shared_ptr<korvan::MLMultiArray>& from,
                              DecodingInputsType& using_, TokenSampling& sampler,
                              const DecodingOptions& options,
                              const TranscriptionCallback& callback = {},
                              const korvan::CancellationToken& cancellation = {}) override;
    // decodeText with its result in a one-element list.
    std::vector<DecodingResult> decodeTextList(const std::shared_ptr<korvan::MLMultiArray>& from,
                                               DecodingInputsType& using_, TokenSampling& sampler,
                                               const DecodingOptions& options,
                                               const TranscriptionCallback& callback = {},
                                               const korvan::CancellationToken& cancellation = {});

    // Samples one language token after the start-of-transcript token; the result carries only
    // `language`, `languageProbs` and timings. `temperature` is not read: the sampler has its own.
    DecodingResult detectLanguage(const std::shared_ptr<korvan::MLMultiArray>& from,
                                  DecodingInputsType& using_, TokenSampling& sampler,
                                  const DecodingOptions& options, float temperature,
                                  const korvan::CancellationToken& cancellation = {}) override;
    // detectLanguage with its result in a one-element list.
    std::vector<DecodingResult>
    detectLanguageList(const std::shared_ptr<korvan::MLMultiArray>& from,
                       DecodingInputsType& using_, TokenSampling& sampler,
                       const DecodingOptions& options, float temperature,
                       const korvan::CancellationToken& cancellation = {});

    // The window's filter chain: the configured filters, then blank, token and timestamp rules
    // as the options ask.
    std::vector<std::shared_ptr<const LogitsFiltering>>
    createLogitsFilters(const DecodingOptions& options, int64_t prefilledIndex,
                        int64_t initialPromptIndex, const WhisperTokenizer& tokenizer) const;

    // Copies the slices' positions [0, n) of every channel to positions insertAtIndex… of the
    // float16 caches [1, E, 1, S]. Throws WhisperError decodingFailed "Invalid model output"
    // when the shapes do not fit.
    static void updateKVCache(korvan::MLMultiArray& keyTensor, const korvan::MLMultiArray& keySlice,
                              korvan::MLMultiArray& valueTensor,
                              const korvan::MLMultiArray& valueSlice, int64_t insertAtIndex);
    // Copies the slice's W weights into row insertAtIndex + 1 of the [S, W] alignment matrix.
    static void updateAlignmentWeights(korvan::MLMultiArray& alignmentTensor,
                                       const korvan::MLMultiArray& alignmentSlice,
                                       int64_t insertAtIndex);

    void unloadModel() override;

private:
    std::shared_ptr<const WhisperTokenizer> tokenizer_;
    std::shared_ptr<TextDecoderContextPrefill> prefillData_;
    bool isModelMultilingual_ = false;
    std::vector<std::shared_ptr<const LogitsFiltering>> logitsFilters_;
    korvan::EarlyStopActor earlyStopActor_;
    mutable std::mutex languageFilterMutex_;
    std::shared_ptr<const LanguageLogitsFilter> languageLogitsFilter_;
    // Declared last so that it stops, dropping pending progress jobs, before the members those
    // jobs use are destroyed.
    ProgressDispatcher progressDispatcher_;
};

} // namespace parlet

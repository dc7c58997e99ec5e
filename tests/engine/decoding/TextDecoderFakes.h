/*
 * Supplies test doubles for the text decoder: a tokenizer that renders text ids as " w<id>" and
 * special and timestamp ids as readable markers, a decoder model whose logits come from a script
 * keyed by cache length, and a prefill model that returns a fixed three-position cache. Both
 * models record each call's inputs under a mutex, so a test can read what the decoder fed them,
 * even from another thread. Each decoder step writes cacheLength + 1 into its cache updates and
 * alignment weights, so a cache or alignment cell shows which step wrote it. The shared constants
 * fix the vocabulary, the language ids and the tensor shapes that the models declare.
 */
#pragma once

// A tokenizer with a tiny readable vocabulary and decoder/prefill models that answer from a
// script, so decoding runs can be asserted token by token.

#include "engine/core/ml/MLModel.h"
#include "engine/decoding/TextDecoder.h"
#include "engine/tokenizer/WhisperTokenizer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace parlet::testing {

// Length of every logits vector; the scripts index vectors of this size, so any id a script
// favours must be below it.
inline constexpr int vocabularySize = 51865;
inline constexpr int englishToken = 50259;
inline constexpr int germanToken = 50260;
inline constexpr int czechToken = 50261;
inline constexpr int unsupportedLanguageToken = 50262; // "<|xx|>", not a known code
// Channel count of the key and value caches and of each step's cache updates.
inline constexpr int64_t embedDim = 6;
// Cache positions the decoder model declares; the masks recorded for each call have exactly this
// many entries.
inline constexpr int64_t sequenceLength = 224;
// Encoder frames in a window; also the width of each alignment-weights row.
inline constexpr int64_t frames = 8;

// Maps seconds to the timestamp id that convertIdToToken renders back, rounding to the nearest
// 0.02 s step: timestamp(1.0) is 50364 + 50 = 50414, timestamp(0.1) is 50369 and timestamp(0) is
// 50364.
inline int timestamp(double seconds) {
    return 50364 + static_cast<int>(seconds / 0.02 + 0.5);
}

// Text ids decode as " w<id>"; special ids as their token texts.
class FakeTokenizer : public WhisperTokenizer {
public:
    // Registers the texts that convertTokenToId looks up and that convertIdToToken falls back to
    // for ids from 50257 to 50363; the language set includes the unsupported "<|xx|>" id, so
    // detection can pick a token with no known code.
    FakeTokenizer() {
        named_ = {{"<|endoftext|>", 50257},   {"<|startoftranscript|>", 50258},
                  {"<|en|>", englishToken},   {"<|de|>", germanToken},
                  {"<|cs|>", czechToken},     {"<|xx|>", unsupportedLanguageToken},
                  {"<|translate|>", 50358},   {"<|transcribe|>", 50359},
                  {"<|startofprev|>", 50361}, {"<|nospeech|>", 50362},
                  {"<|notimestamps|>", 50363}};
        languages_ = {englishToken, germanToken, czechToken, unsupportedLanguageToken};
    }

    // Text is not tokenized here: encoding yields no ids for any input.
    std::vector<int64_t> encode(std::string_view) const override { return {}; }
    // Concatenates each id's rendering, and ids with no rendering add nothing, so expected texts
    // are plain concatenations such as "<|0.00|> w100<|1.00|>".
    std::string decode(std::span<const int64_t> tokens) const override {
        std::string text;
        for (int64_t id : tokens) {
            text += convertIdToToken(id).value_or("");
        }
        return text;
    }
    std::optional<int64_t> convertTokenToId(std::string_view token) const override {
        const auto found = named_.find(std::string(token));
        return found == named_.end() ? std::nullopt : std::optional<int64_t>(found->second);
    }
    // Resolves an id in one of three bands: ids below 50257 are text with a leading space, ids
    // from 50364 up are timestamps printed with two decimals (50414 gives "<|1.00|>"), and ids in
    // between are found by a linear scan of named_. An id in between with no entry, such as 50300,
    // therefore has no token.
    std::optional<std::string> convertIdToToken(int64_t id) const override {
        if (id < 50257) {
            return " w" + std::to_string(id);
        }
        if (id >= 50364) {
            char text[32];
            std::snprintf(text, sizeof text, "<|%.2f|>", static_cast<double>(id - 50364) * 0.02);
            return std::string(text);
        }
        for (const auto& [name, value] : named_) {
            if (value == id) {
                return name;
            }
        }
        return std::nullopt;
    }
    // Returns a default-constructed SpecialTokens that does not depend on named_.
    const SpecialTokens& specialTokens() const override { return specialTokens_; }
    const std::set<int64_t>& allLanguageTokens() const override { return languages_; }
    WordTokens splitToWordTokens(std::span<const int64_t>) const override { return {}; }

private:
    SpecialTokens specialTokens_;
    // Token text to id, read in both directions; every id in it is distinct, so the reverse scan
    // finds at most one name.
    std::map<std::string, int64_t> named_;
    std::set<int64_t> languages_;
};

// Builds one feature-description entry from a name, an element type and a shape, for the model
// descriptions below.
inline korvan::MLFeatureDescription feature(std::string name, korvan::MLMultiArrayDataType type,
                                            std::vector<int64_t> shape) {
    return {std::move(name), type, std::move(shape)};
}

// One call as the model saw it.
struct DecoderCall {
    int inputId;
    int cacheLength;
    // The kv_cache_update_mask entries this step received, one per cache position.
    std::vector<int32_t> updateMask;
    // The decoder_key_padding_mask entries, converted from half precision to float.
    std::vector<float> paddingMask;
};

// Logits of 0 everywhere and 20 at the scripted token (the end token when the script has no
// entry for the step's cache length). Cache updates carry cacheLength + 1 in every key channel
// and its negative in every value channel; alignment weights carry cacheLength + 1 in every
// frame.
class ScriptedDecoderModel : public korvan::MLModel {
public:
    using Script = std::function<std::vector<float>(int cacheLength, int inputId)>;

    // The two flags decide both which outputs the description declares and which outputs
    // prediction returns, so the declared and the returned outputs always match; the error test
    // turns the cache updates off.
    explicit ScriptedDecoderModel(Script script, bool withAlignment = true,
                                  bool withCacheUpdates = true)
        : MLModel(makeDescription(withAlignment, withCacheUpdates)), script_(std::move(script)),
          withAlignment_(withAlignment), withCacheUpdates_(withCacheUpdates) {}

    // The script for "favour this token at this cache length, the end token elsewhere".
    static Script favouring(std::map<int, int> tokenAtCacheLength) {
        // The input id is ignored: the map {3: 100} makes the step at cache length 3 score 20 on
        // id 100, and every other step score 20 on the end token 50257.
        return [tokens = std::move(tokenAtCacheLength)](int cacheLength, int) {
            std::vector<float> logits(vocabularySize, 0.0f);
            const auto found = tokens.find(cacheLength);
            logits[found == tokens.end() ? 50257 : found->second] = 20.0f;
            return logits;
        };
    }

    // Reads the step's id and cache length, checks that the other inputs are present, records the
    // call, then asks the script for logits and converts them to half precision.
    korvan::MLFeatureProvider prediction(const korvan::MLFeatureProvider& inputs) const override {
        const int inputId = requireInput(inputs, "input_ids")->data<int32_t>()[0];
        const int cacheLength = requireInput(inputs, "cache_length")->data<int32_t>()[0];
        // These inputs only have to be present; their contents never affect the output.
        requireInput(inputs, "key_cache");
        requireInput(inputs, "value_cache");
        requireInput(inputs, "encoder_output_embeds");
        const auto update = requireInput(inputs, "kv_cache_update_mask");
        const auto padding = requireInput(inputs, "decoder_key_padding_mask");
        {
            // calls_ is guarded because calls() may be read while a decode is still running on
            // another thread.
            std::lock_guard lock(mutex_);
            DecoderCall call{inputId, cacheLength, {}, {}};
            for (int64_t i = 0; i < sequenceLength; ++i) {
                call.updateMask.push_back(update->data<int32_t>()[i]);
                call.paddingMask.push_back(padding->data<korvan::Float16>()[i]);
            }
            calls_.push_back(std::move(call));
        }
        // The script runs outside the lock, so a script that blocks, as the stop test's does, does
        // not hold up calls().
        const std::vector<float> values = script_(cacheLength, inputId);
        auto logits = korvan::MLMultiArray::make({1, 1, vocabularySize},
                                                 korvan::MLMultiArrayDataType::float16);
        // The script must return vocabularySize values, because exactly values.size() halves are
        // written into a logits array of that length.
        korvan::convertFloatToHalf(values.data(), logits->data<korvan::Float16>(), values.size());

        korvan::MLFeatureProvider output{{"logits", logits}};
        // The step at cache length 3 writes 4 into every key channel and −4 into every value
        // channel, so the tests can tell which step wrote a cache cell.
        const auto stepValue = static_cast<float>(cacheLength + 1);
        if (withCacheUpdates_) {
            output.set("key_cache_updates", filled({1, embedDim, 1, 1}, stepValue));
            output.set("value_cache_updates", filled({1, embedDim, 1, 1}, -stepValue));
        }
        if (withAlignment_) {
            output.set("alignment_heads_weights", filled({1, frames}, stepValue));
        }
        return output;
    }

    // Returns a copy taken under the lock, so the caller iterates its own vector while the model
    // may keep appending.
    std::vector<DecoderCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Makes a half-precision array of the given shape with every element set to value.
    static std::shared_ptr<korvan::MLMultiArray> filled(std::vector<int64_t> shape, float value) {
        return korvan::MLMultiArray::make(std::move(shape), korvan::MLMultiArrayDataType::float16,
                                          korvan::Float16(value));
    }

private:
    // The decoder reads its dimensions from these declared shapes: a logits width of
    // vocabularySize, a cache of embedDim by sequenceLength and an encoder output of 4 by frames.
    // The optional outputs follow the constructor flags.
    static korvan::MLModelDescription makeDescription(bool withAlignment, bool withCacheUpdates) {
        using korvan::MLMultiArrayDataType;
        korvan::MLModelDescription description;
        description.inputs = {
            feature("input_ids", MLMultiArrayDataType::int32, {1}),
            feature("cache_length", MLMultiArrayDataType::int32, {1}),
            feature("key_cache", MLMultiArrayDataType::float16, {1, embedDim, 1, sequenceLength}),
            feature("value_cache", MLMultiArrayDataType::float16, {1, embedDim, 1, sequenceLength}),
            feature("kv_cache_update_mask", MLMultiArrayDataType::int32, {1, sequenceLength}),
            feature("encoder_output_embeds", MLMultiArrayDataType::float16, {1, 4, 1, frames}),
            feature("decoder_key_padding_mask", MLMultiArrayDataType::float16, {1, sequenceLength}),
        };
        description.outputs = {
            feature("logits", MLMultiArrayDataType::float16, {1, 1, vocabularySize})};
        if (withCacheUpdates) {
            description.outputs.push_back(
                feature("key_cache_updates", MLMultiArrayDataType::float16, {1, embedDim, 1, 1}));
            description.outputs.push_back(
                feature("value_cache_updates", MLMultiArrayDataType::float16, {1, embedDim, 1, 1}));
        }
        if (withAlignment) {
            description.outputs.push_back(
                feature("alignment_heads_weights", MLMultiArrayDataType::float16, {1, frames}));
        }
        return description;
    }

    Script script_;
    bool withAlignment_;
    bool withCacheUpdates_;
    mutable std::mutex mutex_;
    // Both members are mutable so that the const prediction can record calls.
    mutable std::vector<DecoderCall> calls_;
};

// Fills three positions: keys 100 + position, values −(100 + position).
class ScriptedPrefillModel : public korvan::MLModel {
public:
    ScriptedPrefillModel() : MLModel(makeDescription()) {}

    // Records (task, language) under the lock, then returns three-position caches in which
    // position i of every channel holds 100 + i for keys and −(100 + i) for values.
    korvan::MLFeatureProvider prediction(const korvan::MLFeatureProvider& inputs) const override {
        {
            std::lock_guard lock(mutex_);
            calls_.emplace_back(requireInput(inputs, "task")->data<int32_t>()[0],
                                requireInput(inputs, "language")->data<int32_t>()[0]);
        }
        auto keys =
            korvan::MLMultiArray::make({1, embedDim, 1, 3}, korvan::MLMultiArrayDataType::float16);
        auto values =
            korvan::MLMultiArray::make({1, embedDim, 1, 3}, korvan::MLMultiArrayDataType::float16);
        for (int64_t c = 0; c < embedDim; ++c) {
            for (int64_t i = 0; i < 3; ++i) {
                // The flat index c * 3 + i treats the {1, embedDim, 1, 3} array as contiguous:
                // channel 2, position 1 is element 7, which holds 101 for keys and −101 for
                // values.
                keys->set(c * 3 + i, 100.0 + static_cast<double>(i));
                values->set(c * 3 + i, -100.0 - static_cast<double>(i));
            }
        }
        return {{"key_cache_prefill", keys}, {"value_cache_prefill", values}};
    }

    // (task, language) of every call.
    std::vector<std::pair<int, int>> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    static korvan::MLModelDescription makeDescription() {
        using korvan::MLMultiArrayDataType;
        korvan::MLModelDescription description;
        description.inputs = {feature("task", MLMultiArrayDataType::int32, {1}),
                              feature("language", MLMultiArrayDataType::int32, {1})};
        description.outputs = {
            feature("key_cache_prefill", MLMultiArrayDataType::float16, {1, embedDim, 1, 3}),
            feature("value_cache_prefill", MLMultiArrayDataType::float16, {1, embedDim, 1, 3})};
        return description;
    }

    mutable std::mutex mutex_;
    // Mutable so that the const prediction can append to it.
    mutable std::vector<std::pair<int, int>> calls_;
};

// An encoder output of the declared {1, 4, 1, frames} shape; the fake model only checks that it is
// present.
inline std::shared_ptr<korvan::MLMultiArray> encoderOutput() {
    return korvan::MLMultiArray::make({1, 4, 1, frames}, korvan::MLMultiArrayDataType::float16);
}

} // namespace parlet::testing

/*
 * Exercises a small generated network's audio encoder and text decoder, loaded once per suite,
 * through the same prediction interface the engine uses. A Decoding helper owns float16 key and
 * value caches and, after each prediction, copies that step's key and value updates into the slot
 * for its position, so successive steps see the whole prefix. Tests compare stepwise logits with a
 * reference, check that masked cache slots are ignored, that cross-attention is prepared once per
 * encoder window, that concurrent and batched decoding reproduce sequential results exactly, and
 * that out-of-range inputs are rejected.
 */
#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/models/CrossAttentionStore.h"
#include "engine/core/ml/models/TextDecoderModel.h"
#include "ml/TinyNetwork.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace korvan {
namespace {

using nlohmann::json;
using testing::TinyDims;
using testing::TinyNetwork;

// Number of cache slots along the last axis; each slot holds one position's key or value for every
// channel.
constexpr int kCache = 224;

std::shared_ptr<MLMultiArray> randomHalf(std::vector<int64_t> shape, unsigned seed) {
    auto a = MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float16);
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, 1.0f);
    // Values are written straight into the half storage, one standard-normal draw per element in
    // linear order.
    auto* h = a->data<Float16>();
    for (int64_t i = 0; i < a->count(); ++i) {
        h[i] = Float16(dist(rng));
    }
    return a;
}

// Drives the decoder as the engine does: caches and masks updated after every step.
class Decoding {
public:
    // The decoder is held by reference, so it must outlive this object; both caches start zeroed.
    Decoding(const MLModel& decoder, std::shared_ptr<MLMultiArray> encoder, int64_t channels)
        : decoder_(decoder), encoder_(std::move(encoder)),
          keys_(MLMultiArray::make({1, channels, 1, kCache}, MLMultiArrayDataType::float16)),
          values_(MLMultiArray::make({1, channels, 1, kCache}, MLMultiArrayDataType::float16)) {}

    MLFeatureProvider step(int token, int position) {
        // One-hot mask naming the slot this step's key and value belong to.
        auto update = MLMultiArray::make({1, kCache}, MLMultiArrayDataType::int32);
        update->set(position, 1);
        auto padding = MLMultiArray::make({1, kCache}, MLMultiArrayDataType::float16);
        // Slots after the current position get -10000 while slots up to it stay 0: at position 2,
        // slots 0, 1 and 2 remain visible.
        for (int i = position + 1; i < kCache; ++i) {
            padding->set(i, -10000.0);
        }
        auto out = decoder_.prediction({{"input_ids", MLMultiArray::from({token})},
                                        {"cache_length", MLMultiArray::from({position})},
                                        {"key_cache", keys_},
                                        {"value_cache", values_},
                                        {"kv_cache_update_mask", update},
                                        {"decoder_key_padding_mask", padding},
                                        {"encoder_output_embeds", encoder_}});
        // The updates can only be written after the prediction, since they hold this token's key
        // and value, which later steps read from its slot.
        write(*keys_, *out.featureValue("key_cache_updates"), position);
        write(*values_, *out.featureValue("value_cache_updates"), position);
        return out;
    }

    MLMultiArray& keys() { return *keys_; }
    MLMultiArray& values() { return *values_; }

private:
    // Update element c is this position's value for channel c; with the cache channel-major and
    // kCache slots per channel it lands at c * kCache + position.
    static void write(MLMultiArray& cache, const MLMultiArray& update, int position) {
        for (int64_t c = 0; c < update.count(); ++c) {
            cache.set(c * kCache + position, update.get(c));
        }
    }
    const MLModel& decoder_;
    std::shared_ptr<MLMultiArray> encoder_;
    std::shared_ptr<MLMultiArray> keys_, values_;
};

std::vector<float> toFloats(const MLMultiArray& a) {
    std::vector<float> v(static_cast<std::size_t>(a.count()));
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = static_cast<float>(a.get(static_cast<int64_t>(i)));
    }
    return v;
}

class NetworkModelTest : public ::testing::Test {
protected:
    // One network with default dimensions and seed 7 is shared by every test in the suite and
    // freed after the last.
    static void SetUpTestSuite() { net_ = new TinyNetwork(TinyDims{}, json{{1, 0}}, 7); }
    static void TearDownTestSuite() {
        delete net_;
        net_ = nullptr;
    }
    static TinyNetwork* net_;
    const TinyDims& d = net_->dims;
    // Each text layer contributes state channels, so the caches stack all layers along the channel
    // axis.
    int64_t channels() const { return int64_t(d.textLayers) * d.state; }
};
TinyNetwork* NetworkModelTest::net_ = nullptr;

TEST_F(NetworkModelTest, StepsOverTheCacheMatchTheWholePrefixComputedAtOnce) {
    auto decoder = net_->load("TextDecoder");
    auto encoder = randomHalf({1, d.state, 1, d.audioCtx}, 1);
    // The encoder output is channel-major while the reference takes frames as rows, so it is
    // transposed to [frame][channel].
    std::vector<float> frameMajor(std::size_t(d.audioCtx) * d.state);
    for (int t = 0; t < d.audioCtx; ++t) {
        for (int c = 0; c < d.state; ++c) {
            frameMajor[std::size_t(t) * d.state + c] = float(encoder->get({0, c, 0, t}));
        }
    }
    const std::vector<int> tokens = {3, 17, 42, 5, 5, 49, 0, 21};
    // expected holds vocab logits per position, row p belonging to token p.
    const auto expected = testing::naiveDecoderLogits(*net_, tokens, frameMajor, d.audioCtx);
    Decoding decoding(*decoder, encoder, channels());
    for (int p = 0; p < int(tokens.size()); ++p) {
        auto logits = toFloats(*decoding.step(tokens[p], p).featureValue("logits"));
        double magnitude = 0, deviation = 0;
        for (int v = 0; v < d.vocab; ++v) {
            magnitude = std::max(magnitude, std::abs(expected[std::size_t(p) * d.vocab + v]));
            deviation =
                std::max(deviation, std::abs(logits[v] - expected[std::size_t(p) * d.vocab + v]));
        }
        // Deviation is measured against the largest reference logit at that position, which gives
        // one tolerance for logits of any scale.
        EXPECT_LT(deviation / magnitude, 2e-2) << "position " << p;
    }
}

TEST_F(NetworkModelTest, MaskedCachePositionsAreNeverRead) {
    auto decoder = net_->load("TextDecoder");
    auto encoder = randomHalf({1, d.state, 1, d.audioCtx}, 2);
    Decoding clean(*decoder, encoder, channels());
    Decoding dirty(*decoder, encoder, channels());
    const std::vector<int> tokens = {1, 2, 3, 4};
    // Both decoders see the same three tokens, so their caches agree before one is corrupted.
    for (int p = 0; p < 3; ++p) {
        clean.step(tokens[p], p);
        dirty.step(tokens[p], p);
    }
    // Stale garbage, NaN included, beyond the current position and at it (the token's own key
    // and value replace the slot).
    for (int64_t c = 0; c < channels(); ++c) {
        for (int j = 3; j < kCache; ++j) {
            dirty.keys().set(c * kCache + j, j % 2 ? NAN : 60000.0);
            dirty.values().set(c * kCache + j, j % 2 ? -60000.0 : NAN);
        }
    }
    const auto a = clean.step(tokens[3], 3);
    const auto b = dirty.step(tokens[3], 3);
    for (const char* name :
         {"logits", "key_cache_updates", "value_cache_updates", "alignment_heads_weights"}) {
        // Floats compare with ==, so any NaN leaking into an output fails the test.
        EXPECT_EQ(toFloats(*a.featureValue(name)), toFloats(*b.featureValue(name))) << name;
    }
}

TEST_F(NetworkModelTest, AlignmentWeightsOfOneHeadSumToOne) {
    auto decoder = net_->load("TextDecoder");
    auto encoder = randomHalf({1, d.state, 1, d.audioCtx}, 3);
    Decoding decoding(*decoder, encoder, channels());
    for (int p = 0; p < 3; ++p) {
        auto weights = toFloats(*decoding.step(p + 1, p).featureValue("alignment_heads_weights"));
        // One weight per encoder frame; they must form a distribution, non-negative and summing to
        // one within half-precision tolerance.
        ASSERT_EQ(weights.size(), std::size_t(d.audioCtx));
        double total = 0;
        for (float w : weights) {
            EXPECT_GE(w, 0.0f);
            total += w;
        }
        EXPECT_NEAR(total, 1.0, 5e-3);
    }
}

TEST_F(NetworkModelTest, CrossAttentionIsPreparedOncePerEncoderOutput) {
    auto model = net_->load("TextDecoder");
    const auto& decoder = dynamic_cast<const TextDecoderModel&>(*model);
    auto encoder = randomHalf({1, d.state, 1, d.audioCtx}, 4);
    Decoding decoding(*model, encoder, channels());
    decoding.step(1, 0);
    decoding.step(2, 1);
    const auto before = toFloats(*decoding.step(3, 2).featureValue("logits"));
    // Three steps on one encoder output must trigger a single cross-attention computation.
    EXPECT_EQ(decoder.crossAttentionComputations(), 1u);

    // The same array refilled with another window's output is a new window.
    auto other = randomHalf({1, d.state, 1, d.audioCtx}, 5);
    // The array object stays the same and only its contents change, yet the decoder is required to
    // recompute.
    std::memcpy(encoder->dataPointer(), other->dataPointer(), encoder->byteCount());
    Decoding again(*model, encoder, channels());
    again.step(1, 0);
    again.step(2, 1);
    const auto after = toFloats(*again.step(3, 2).featureValue("logits"));
    EXPECT_EQ(decoder.crossAttentionComputations(), 2u);
    EXPECT_NE(before, after);
}

TEST(CrossAttentionStoreTest, ARefilledArrayReleasesItsOldWindow) {
    CrossAttentionStore store;
    auto encoder = randomHalf({1, 8, 1, 16}, 4);
    const auto compute = [](const MLMultiArray&) { return WindowCrossAttention{}; };
    // The shared pointer returned here is a temporary, so afterwards only the store can be keeping
    // the entry alive.
    std::weak_ptr<const WindowCrossAttention> old = store.get(encoder, compute);
    EXPECT_FALSE(old.expired()) << "kept for the window's later steps";
    // A second get with unchanged contents returns the same entry without computing again.
    EXPECT_EQ(store.get(encoder, compute), old.lock());
    EXPECT_EQ(store.computations(), 1u);

    auto other = randomHalf({1, 8, 1, 16}, 5);
    std::memcpy(encoder->dataPointer(), other->dataPointer(), encoder->byteCount());
    const auto fresh = store.get(encoder, compute);
    EXPECT_EQ(store.computations(), 2u);
    // After the refill the new window is computed and the old entry is dropped, leaving it no
    // owner.
    EXPECT_TRUE(old.expired());
}

TEST_F(NetworkModelTest, ConcurrentPredictionsEqualSequentialOnes) {
    auto encoderModel = net_->load("AudioEncoder");
    auto decoder = net_->load("TextDecoder");
    constexpr int threads = 4;
    std::vector<std::shared_ptr<MLMultiArray>> mels;
    for (int i = 0; i < threads; ++i) {
        // Each window gets its own mel input, twice the encoder context in frames.
        mels.push_back(randomHalf({1, d.mels, 1, 2 * d.audioCtx}, 10 + i));
    }
    auto run = [&](int i) {
        auto encoded = encoderModel->prediction({{"melspectrogram_features", mels[i]}})
                           .featureValue("encoder_output_embeds");
        Decoding decoding(*decoder, encoded, channels());
        // The result joins the encoder output and four steps of logits, so one comparison covers
        // both models.
        std::vector<float> all = toFloats(*encoded);
        for (int p = 0; p < 4; ++p) {
            auto logits = toFloats(*decoding.step(i + p, p).featureValue("logits"));
            all.insert(all.end(), logits.begin(), logits.end());
        }
        return all;
    };
    std::vector<std::vector<float>> sequential(threads), concurrent(threads);
    for (int i = 0; i < threads; ++i) {
        // Sequential runs come first as the reference; each worker then writes only its own slot
        // of concurrent.
        sequential[i] = run(i);
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] { concurrent[i] = run(i); });
    }
    for (auto& w : workers) {
        w.join();
    }
    for (int i = 0; i < threads; ++i) {
        EXPECT_EQ(sequential[i], concurrent[i]) << "window " << i;
        for (float v : sequential[i]) {
            // Equality would also pass for matching infinities, so every value must be finite as
            // well.
            ASSERT_TRUE(std::isfinite(v));
        }
    }
}

// Raw half bits of every output of a step, in a fixed order.
std::vector<uint16_t> outputBits(const MLFeatureProvider& out) {
    std::vector<uint16_t> bits;
    for (const char* name :
         {"logits", "key_cache_updates", "value_cache_updates", "alignment_heads_weights"}) {
        const MLMultiArray& a = *out.featureValue(name);
        // Each output's storage is read as raw 16-bit halves, making the comparison bitwise rather
        // than numeric.
        const auto* h = reinterpret_cast<const uint16_t*>(a.dataPointer());
        bits.insert(bits.end(), h, h + a.count());
    }
    return bits;
}

TEST_F(NetworkModelTest, WindowsDecodedTogetherGiveWhatEachGivesAlone) {
    auto decoder = net_->load("TextDecoder");
    const auto& model = dynamic_cast<const TextDecoderModel&>(*decoder);
    // Windows of different lengths: they join the batch together and leave one by one.
    const std::vector<int> lengths = {6, 2, 9, 4, 9, 1};
    const int windows = int(lengths.size());
    std::vector<std::shared_ptr<MLMultiArray>> encoders;
    for (int w = 0; w < windows; ++w) {
        encoders.push_back(randomHalf({1, d.state, 1, d.audioCtx}, 40 + w));
    }
    auto decode = [&](int w) {
        Decoding decoding(*decoder, encoders[w], channels());
        std::vector<uint16_t> all;
        for (int p = 0; p < lengths[w]; ++p) {
            // Tokens are a fixed function of window and position, kept inside the vocabulary by
            // the modulus.
            auto bits = outputBits(decoding.step((w * 7 + p * 3) % d.vocab, p));
            all.insert(all.end(), bits.begin(), bits.end());
        }
        return all;
    };
    std::vector<std::vector<uint16_t>> alone(windows), together(windows);
    for (int w = 0; w < windows; ++w) {
        alone[w] = decode(w);
    }
    EXPECT_EQ(model.batches(), 0u); // steps without a DecodingWindow run as they come
    // steps totals 6 + 2 + 9 + 4 + 9 + 1 = 31 decoding steps per round.
    int steps = 0;
    for (int length : lengths) {
        steps += length;
    }
    // Whether threads meet in a batch depends on how they are scheduled (a step waits only a few
    // milliseconds for the others), so a busy machine may need a few rounds; every round must
    // give each window what it gives alone.
    bool batched = false;
    for (int round = 0; round < 20 && !batched; ++round) {
        const std::size_t batchesBefore = model.batches();
        const std::size_t stepsBefore = model.batchedSteps();
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < windows; ++w) {
            threads.emplace_back([&, w] {
                // Each thread waits until all have started, so their steps are issued close
                // together.
                ++ready;
                while (ready.load() < windows) {
                    std::this_thread::yield();
                }
                // The window object lives for the whole decode, letting this thread's steps join
                // batches with other windows' steps.
                TextDecoderModel::DecodingWindow window(model);
                together[w] = decode(w);
            });
        }
        for (auto& t : threads) {
            t.join();
        }
        for (int w = 0; w < windows; ++w) {
            ASSERT_TRUE(alone[w] == together[w]) << "window " << w << ", round " << round;
        }
        // Every step of the round must be counted as going through batching exactly once.
        ASSERT_EQ(model.batchedSteps() - stepsBefore, std::size_t(steps));
        // Fewer batches than steps means at least one batch combined steps from several windows.
        batched = model.batches() - batchesBefore < std::size_t(steps);
    }
    EXPECT_TRUE(batched) << "no steps were batched in 20 rounds";
}

TEST_F(NetworkModelTest, InputsOutsideTheModelAreRejected) {
    auto decoder = net_->load("TextDecoder");
    auto encoder = randomHalf({1, d.state, 1, d.audioCtx}, 6);
    Decoding decoding(*decoder, encoder, channels());
    // Token ids equal to vocab or below zero, and a position of textCtx, lie outside the model.
    EXPECT_THROW(decoding.step(d.vocab, 0), MLModelError);
    EXPECT_THROW(decoding.step(-1, 0), MLModelError);
    EXPECT_THROW(decoding.step(1, d.textCtx), MLModelError);
    auto encoderModel = net_->load("AudioEncoder");
    auto wrongMel = randomHalf({1, d.mels + 1, 1, 2 * d.audioCtx}, 7);
    // A mel input with one band too many is rejected by the encoder.
    EXPECT_THROW(encoderModel->prediction({{"melspectrogram_features", wrongMel}}), MLModelError);
}

} // namespace
} // namespace korvan

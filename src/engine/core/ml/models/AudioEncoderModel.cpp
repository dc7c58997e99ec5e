/*
 * Loads the encoder's dimensions and weights, rejecting any checkpoint whose convolution or
 * position shapes disagree with the description. prediction validates the half-precision mel input
 * and turns it time-major. It then runs two convolutions with GELU, adds positions, applies each
 * block and the final norm, and transposes the result back to a [1, state, 1, frames] float16
 * array. A RunLimit shared by all calls caps how many predictions compute at once.
 */
#include "engine/core/ml/models/AudioEncoderModel.h"

#include "engine/core/ml/models/NetworkWeights.h"
#include "engine/core/ml/ops/Buffer.h"
#include "engine/core/ml/ops/Elementwise.h"
#include "engine/core/ml/ops/Parallel.h"
#include "engine/core/ml/ops/Transpose.h"

namespace korvan {

AudioEncoderModel::AudioEncoderModel(MLModelDescription description, const SafeTensors& file)
    : MLModel(std::move(description)), runs_(computeThreads()) {
    const MLModelDescription& d = this->description();
    melCount_ = d.dimension("n_mels");
    state_ = d.dimension("n_audio_state");
    frames_ = d.dimension("n_audio_ctx");
    const std::size_t heads = d.dimension("n_audio_head");
    const std::size_t layers = d.dimension("n_audio_layer");
    // A zero head count would divide by zero when the blocks split state into heads.
    if (heads == 0 || state_ % heads != 0) {
        throw MLModelError("n_audio_state must be a multiple of n_audio_head");
    }
    NetworkWeights w(file);
    conv1_ = w.conv1d("encoder.conv1");
    conv2_ = w.conv1d("encoder.conv2");
    if (conv1_.inChannels != melCount_ || conv1_.outChannels() != state_ ||
        conv2_.inChannels != state_ || conv2_.outChannels() != state_) {
        throw MLModelError("Encoder convolutions do not match the model's dimensions");
    }
    positions_ = w.floats("encoder.embed_positions.weight");
    if (positions_.size() != frames_ * state_) {
        throw MLModelError("encoder.embed_positions.weight must be [n_audio_ctx, n_audio_state]");
    }
    for (std::size_t i = 0; i < layers; ++i) {
        blocks_.push_back(w.encoderBlock("encoder.layers." + std::to_string(i), heads));
    }
    finalNorm_ = w.layerNorm("encoder.layer_norm");
}

MLFeatureProvider AudioEncoderModel::prediction(const MLFeatureProvider& inputs) const {
    auto mel = requireInput(inputs, "melspectrogram_features");
    const auto& shape = mel->shape();
    // The input length is accepted only if the stride-2 convolution maps it to exactly frames_
    // rows, as 3000 does to 1500. The message gives 2·frames_ as the expected length.
    if (mel->dataType() != MLMultiArrayDataType::float16 || shape.size() != 4 ||
        static_cast<std::size_t>(shape[1]) != melCount_ || shape[0] != 1 || shape[2] != 1 ||
        conv1dOutputLength(static_cast<std::size_t>(shape[3]), 2) != frames_) {
        throw MLModelError("melspectrogram_features must be float16 [1, " +
                           std::to_string(melCount_) + ", 1, " + std::to_string(2 * frames_) + "]");
    }
    const auto length = static_cast<std::size_t>(shape[3]);
    // The slot is held until prediction returns. Callers beyond the limit wait here before any
    // large buffer is allocated.
    const RunLimit::Slot slot(runs_);
    const auto* melBits = reinterpret_cast<const uint16_t*>(mel->dataPointer());

    // Time-major features: the convolutions and blocks read one frame per row.
    auto features = uninitialized<float>(length * melCount_);
    // The mel bits are [n_mels][length]. Transposing with destination stride melCount_ gives one
    // float row per input step.
    transpose(melBits, melCount_, length, length, features.get(), melCount_);
    auto stem = uninitialized<float>(length * state_);
    conv1d(features.get(), length, conv1_, 1, stem.get());
    gelu(stem.get(), length * state_);
    auto x = uninitialized<float>(frames_ * state_);
    // The stride-2 convolution halves the length to frames_ rows, matching positions_ for the add
    // below.
    conv1d(stem.get(), length, conv2_, 2, x.get());
    gelu(x.get(), frames_ * state_);
    addInPlace(x.get(), positions_.data(), frames_ * state_);

    for (const EncoderBlock& block : blocks_) {
        block.forward(x.get(), frames_);
    }
    // The norm runs in place, with x as both input and output.
    finalNorm_.forward(x.get(), frames_, state_, x.get(), state_);

    auto output =
        MLMultiArray::make({1, static_cast<int64_t>(state_), 1, static_cast<int64_t>(frames_)},
                           MLMultiArrayDataType::float16);
    auto* outBits = reinterpret_cast<uint16_t*>(output->dataPointer());
    // The output goes back to feature-major [state][frames] half bits, the layout of the declared
    // output shape.
    transpose(x.get(), frames_, state_, state_, outBits, frames_);
    MLFeatureProvider result;
    result.set("encoder_output_embeds", output);
    return result;
}

} // namespace korvan

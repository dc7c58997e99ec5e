/*
 * Lists every tensor of the encoder and decoder in network order, with its shape and role.
 * SpecList is a builder whose helpers append the entries of a linear layer, an attention block, a
 * layer norm and a two-layer perceptron under a name prefix. encoderTensors() and decoderTensors()
 * call these helpers once per layer. With the default dims the lists hold 67 and 100 entries.
 */
#include "engine/conversion/ModelTensors.h"

namespace parlet {

namespace {

class SpecList {
public:
    void add(std::string name, std::vector<int64_t> shape, TensorRole role) {
        specs.push_back({std::move(name), std::move(shape), role});
    }

    // Weights are [rows, cols], that is [outputs, inputs], and the bias has one entry per output.
    void linear(const std::string& prefix, int64_t rows, int64_t cols, bool withBias) {
        add(prefix + ".weight", {rows, cols}, TensorRole::matrix);
        if (withBias) {
            add(prefix + ".bias", {rows}, TensorRole::bias);
        }
    }

    // Keys and values read sourceState inputs, so cross-attention takes the encoder's width: text
    // state 384 with audio state 512 gives k_proj.weight [384, 512]. The key projection gets no
    // bias.
    void attention(const std::string& prefix, int64_t state, int64_t sourceState) {
        linear(prefix + ".q_proj", state, state, true);
        linear(prefix + ".k_proj", state, sourceState, false);
        linear(prefix + ".v_proj", state, sourceState, true);
        linear(prefix + ".out_proj", state, state, true);
    }

    void layerNorm(const std::string& prefix, int64_t size) {
        add(prefix + ".weight", {size}, TensorRole::normWeight);
        add(prefix + ".bias", {size}, TensorRole::normBias);
    }

    // The hidden width is four times the state: 384 gives fc1 [1536, 384] and fc2 [384, 1536].
    void mlp(const std::string& prefix, int64_t state) {
        linear(prefix + ".fc1", 4 * state, state, true);
        linear(prefix + ".fc2", state, 4 * state, true);
    }

    std::vector<TensorSpec> specs;
};

} // namespace

std::vector<TensorSpec> encoderTensors(const WhisperDims& d) {
    const int64_t state = d.n_audio_state;
    SpecList list;
    // The kernel width is 3, and the first convolution takes mel bands as its input channels.
    list.add("encoder.conv1.weight", {state, d.n_mels, 3}, TensorRole::convolution);
    list.add("encoder.conv1.bias", {state}, TensorRole::bias);
    list.add("encoder.conv2.weight", {state, state, 3}, TensorRole::convolution);
    list.add("encoder.conv2.bias", {state}, TensorRole::bias);
    list.add("encoder.embed_positions.weight", {d.n_audio_ctx, state},
             TensorRole::sinusoidalPositions);
    for (int64_t layer = 0; layer < d.n_audio_layer; ++layer) {
        const std::string prefix = "encoder.layers." + std::to_string(layer);
        list.attention(prefix + ".self_attn", state, state);
        list.layerNorm(prefix + ".self_attn_layer_norm", state);
        list.mlp(prefix, state);
        list.layerNorm(prefix + ".final_layer_norm", state);
    }
    list.layerNorm("encoder.layer_norm", state);
    return std::move(list.specs);
}

std::vector<TensorSpec> decoderTensors(const WhisperDims& d) {
    const int64_t state = d.n_text_state;
    SpecList list;
    // The token embedding has role matrix, so it may be stored as int8 like the product weights.
    list.add("decoder.embed_tokens.weight", {d.n_vocab, state}, TensorRole::matrix);
    list.add("decoder.embed_positions.weight", {d.n_text_ctx, state}, TensorRole::learnedPositions);
    for (int64_t layer = 0; layer < d.n_text_layer; ++layer) {
        const std::string prefix = "decoder.layers." + std::to_string(layer);
        list.attention(prefix + ".self_attn", state, state);
        list.layerNorm(prefix + ".self_attn_layer_norm", state);
        list.attention(prefix + ".encoder_attn", state, d.n_audio_state);
        list.layerNorm(prefix + ".encoder_attn_layer_norm", state);
        list.mlp(prefix, state);
        list.layerNorm(prefix + ".final_layer_norm", state);
    }
    list.layerNorm("decoder.layer_norm", state);
    return std::move(list.specs);
}

} // namespace parlet

/*
 * Builds a small transformer encoder/decoder with seeded random weights and writes it as two model
 * bundles, AudioEncoder and TextDecoder, under a temporary folder. The add method fills the
 * weights and shapes_ maps. The constructor then builds every tensor, writes each bundle as a
 * safetensors file carrying a JSON description, and registers the network model kinds; load opens
 * a bundle on the CPU. naiveDecoderLogits recomputes decoder logits in double precision straight
 * from the stored weights, with no cache, as a reference for comparison. The destructor deletes
 * the folder.
 */
#include "ml/TinyNetwork.h"

#include "engine/core/ml/MLModelLoading.h"
#include "engine/core/ml/models/NetworkModels.h"

#include <cmath>
#include <cstring>
#include <random>
#include <unistd.h>

namespace korvan::testing {

using nlohmann::json;

namespace {

json feature(const std::string& name, const std::string& type, std::vector<int64_t> shape) {
    return {{"name", name}, {"type", type}, {"shape", shape}};
}

std::vector<std::byte> bytesOf(const std::vector<float>& v) {
    std::vector<std::byte> bytes(v.size() * sizeof(float));
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
}

} // namespace

// The element count is the product of the dimensions; for example, {4*s, s} with s = 8 gives 256.
// Values come from a normal distribution centred on offset with spread scale, seeded by seed, so
// the same arguments give the same values. A repeated name overwrites the earlier tensor.
void TinyNetwork::add(const std::string& name, std::vector<int64_t> shape, float scale,
                      float offset, unsigned seed) {
    std::size_t count = 1;
    for (auto s : shape) {
        count *= static_cast<std::size_t>(s);
    }
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, scale);
    std::vector<float> v(count);
    for (float& x : v) {
        x = offset + dist(rng);
    }
    weights[name] = std::move(v);
    shapes_[name] = std::move(shape);
}

TinyNetwork::TinyNetwork(const TinyDims& d, const json& alignmentHeads, unsigned seed)
    : dims(d), folder(std::filesystem::temp_directory_path() /
                      ("korvan-tiny-" + std::to_string(getpid()) + "-" + std::to_string(seed))) {
    const int s = d.state;
    // Square projections are scaled by 1/sqrt(state); with state 16, that is 0.25.
    const float ws = 1.0f / std::sqrt(float(s));
    // Every tensor draws with its own seed, counting up from seed*1000.
    unsigned n = seed * 1000;
    auto norm = [&](const std::string& p) {
        // Norm gains are centred on 1 and biases on 0, so each norm starts close to identity.
        add(p + ".weight", {s}, 0.1f, 1.0f, ++n);
        add(p + ".bias", {s}, 0.1f, 0.0f, ++n);
    };
    auto attention = [&](const std::string& p) {
        for (const char* m : {"q_proj", "k_proj", "v_proj", "out_proj"}) {
            add(p + m + ".weight", {s, s}, ws, 0.0f, ++n);
            // Only k_proj gets no bias; naiveDecoderLogits relies on this by passing noBias for
            // keys.
            if (std::string(m) != "k_proj") {
                add(p + m + ".bias", {s}, 0.1f, 0.0f, ++n);
            }
        }
    };
    auto mlp = [&](const std::string& p) {
        // The hidden layer is 4*state wide, and fc2 is scaled down by half again.
        add(p + ".fc1.weight", {4 * s, s}, ws, 0.0f, ++n);
        add(p + ".fc1.bias", {4 * s}, 0.1f, 0.0f, ++n);
        add(p + ".fc2.weight", {s, 4 * s}, ws / 2, 0.0f, ++n);
        add(p + ".fc2.bias", {s}, 0.1f, 0.0f, ++n);
    };
    // Convolution weights are laid out as {output channels, input channels, kernel width 3}.
    add("encoder.conv1.weight", {s, d.mels, 3}, 0.3f, 0.0f, ++n);
    add("encoder.conv1.bias", {s}, 0.1f, 0.0f, ++n);
    add("encoder.conv2.weight", {s, s, 3}, ws / 2, 0.0f, ++n);
    add("encoder.conv2.bias", {s}, 0.1f, 0.0f, ++n);
    add("encoder.embed_positions.weight", {d.audioCtx, s}, 0.5f, 0.0f, ++n);
    for (int i = 0; i < d.audioLayers; ++i) {
        const std::string p = "encoder.layers." + std::to_string(i);
        norm(p + ".self_attn_layer_norm");
        attention(p + ".self_attn.");
        norm(p + ".final_layer_norm");
        mlp(p);
    }
    norm("encoder.layer_norm");
    // The token embedding also serves as the output projection in naiveDecoderLogits.
    add("decoder.embed_tokens.weight", {d.vocab, s}, 1.0f, 0.0f, ++n);
    add("decoder.embed_positions.weight", {d.textCtx, s}, 0.3f, 0.0f, ++n);
    for (int i = 0; i < d.textLayers; ++i) {
        const std::string p = "decoder.layers." + std::to_string(i);
        norm(p + ".self_attn_layer_norm");
        attention(p + ".self_attn.");
        norm(p + ".encoder_attn_layer_norm");
        attention(p + ".encoder_attn.");
        norm(p + ".final_layer_norm");
        mlp(p);
    }
    norm("decoder.layer_norm");

    // Audio and text share one state width and head count.
    const json dimsJson = {{"n_mels", d.mels},
                           {"n_audio_ctx", d.audioCtx},
                           {"n_audio_state", s},
                           {"n_audio_head", d.heads},
                           {"n_audio_layer", d.audioLayers},
                           {"n_vocab", d.vocab},
                           {"n_text_ctx", d.textCtx},
                           {"n_text_state", s},
                           {"n_text_head", d.heads},
                           {"n_text_layer", d.textLayers},
                           {"kv_cache_length", d.cache}};
    // The key and value caches stack the state of every text layer along one axis; for example, 2
    // layers of width 8 give 16.
    const int64_t e = int64_t(d.textLayers) * s;
    std::filesystem::create_directories(folder);
    // The mel input is declared with 2*audioCtx frames, while the encoder output has audioCtx.
    writeBundle("AudioEncoder",
                {{"format_version", 1},
                 {"kind", "AudioEncoder"},
                 {"dims", dimsJson},
                 {"inputs",
                  {feature("melspectrogram_features", "float16", {1, d.mels, 1, 2 * d.audioCtx})}},
                 {"outputs", {feature("encoder_output_embeds", "float16", {1, s, 1, d.audioCtx})}}},
                {"encoder."});
    // The decoder takes one token per call, with a cache of d.cache positions. Its cache-update
    // outputs are one position wide.
    writeBundle("TextDecoder",
                {{"format_version", 1},
                 {"kind", "TextDecoder"},
                 {"dims", dimsJson},
                 {"alignment_heads", alignmentHeads},
                 {"inputs",
                  {feature("input_ids", "int32", {1}), feature("cache_length", "int32", {1}),
                   feature("key_cache", "float16", {1, e, 1, d.cache}),
                   feature("value_cache", "float16", {1, e, 1, d.cache}),
                   feature("kv_cache_update_mask", "int32", {1, d.cache}),
                   feature("decoder_key_padding_mask", "float16", {1, d.cache}),
                   feature("encoder_output_embeds", "float16", {1, s, 1, d.audioCtx})}},
                 {"outputs",
                  {feature("logits", "float16", {1, 1, d.vocab}),
                   feature("key_cache_updates", "float16", {1, e, 1, 1}),
                   feature("value_cache_updates", "float16", {1, e, 1, 1}),
                   feature("alignment_heads_weights", "float16", {1, d.audioCtx})}}},
                {"decoder."});
    // Runs only after both bundles are written, and registers the network model kinds with the
    // shared registry.
    registerNetworkModels(MLModelRegistry::shared());
}

TinyNetwork::~TinyNetwork() {
    // Removes the folder with both bundles and everything in them.
    std::filesystem::remove_all(folder);
}

void TinyNetwork::writeBundle(const std::string& kind, const json& description,
                              const std::vector<std::string>& prefixes) const {
    SafeTensorsWriter writer;
    writer.setMetadata("description", description.dump());
    for (const auto& [name, values] : weights) {
        for (const auto& prefix : prefixes) {
            if (name.rfind(prefix, 0) == 0) {
                writer.add(name, SafeTensorDType::F32, shapes_.at(name), bytesOf(values));
            }
        }
    }
    const auto bundle = folder / (kind + ".mlmodelc");
    std::filesystem::create_directories(bundle);
    writer.write(bundle / "model.safetensors");
}

std::shared_ptr<MLModel> TinyNetwork::load(const std::string& name) const {
    // Uses the same bundle path layout that writeBundle creates.
    return loadMLModel(folder / (name + ".mlmodelc"), MLComputeUnits::cpuOnly);
}

namespace {

using Matrix = std::vector<double>; // row-major

// Computes y = x·Wᵀ + b, with W stored as out rows of in values. For rows 2, in 3 and out 4,
// y[r*4+o] = b[o] + Σ x[r*3+i]·w[o*3+i]. A null b means no bias.
Matrix linear(const Matrix& x, int rows, int in, const std::vector<float>& w,
              const std::vector<float>* b, int out) {
    Matrix y(std::size_t(rows) * out);
    for (int r = 0; r < rows; ++r) {
        for (int o = 0; o < out; ++o) {
            double acc = b ? (*b)[o] : 0.0;
            for (int i = 0; i < in; ++i) {
                acc += x[std::size_t(r) * in + i] * w[std::size_t(o) * in + i];
            }
            y[std::size_t(r) * out + o] = acc;
        }
    }
    return y;
}

// Normalises each row using the mean and the population variance (divided by width), with epsilon
// 1e-5, then applies gain g and bias b.
Matrix layerNorm(const Matrix& x, int rows, int width, const std::vector<float>& g,
                 const std::vector<float>& b) {
    Matrix y(x.size());
    for (int r = 0; r < rows; ++r) {
        double mean = 0, var = 0;
        for (int c = 0; c < width; ++c) {
            mean += x[std::size_t(r) * width + c];
        }
        mean /= width;
        for (int c = 0; c < width; ++c) {
            const double v = x[std::size_t(r) * width + c] - mean;
            var += v * v;
        }
        var /= width;
        for (int c = 0; c < width; ++c) {
            y[std::size_t(r) * width + c] =
                (x[std::size_t(r) * width + c] - mean) / std::sqrt(var + 1e-5) * g[c] + b[c];
        }
    }
    return y;
}

// Splits the state into heads of width state/heads and runs scaled dot-product attention for each
// head. With causal set, query i sees only keys 0..i; for example, i = 2 sees 3 keys. The scratch
// vector s is reused for every query and head.
Matrix attend(const Matrix& q, int nq, const Matrix& k, const Matrix& v, int nk, int state,
              int heads, bool causal) {
    const int d = state / heads;
    Matrix out(std::size_t(nq) * state, 0.0);
    std::vector<double> s(nk);
    for (int h = 0; h < heads; ++h) {
        for (int i = 0; i < nq; ++i) {
            const int visible = causal ? i + 1 : nk;
            // m holds the largest score, so the softmax can subtract it before exponentiating.
            double m = -INFINITY, total = 0;
            for (int j = 0; j < visible; ++j) {
                double dot = 0;
                for (int c = 0; c < d; ++c) {
                    dot += q[std::size_t(i) * state + h * d + c] *
                           k[std::size_t(j) * state + h * d + c];
                }
                s[j] = dot / std::sqrt(double(d));
                m = std::max(m, s[j]);
            }
            for (int j = 0; j < visible; ++j) {
                // Subtracting the maximum keeps every exponent at or below 1, so exp cannot
                // overflow.
                s[j] = std::exp(s[j] - m);
                total += s[j];
            }
            for (int c = 0; c < d; ++c) {
                double acc = 0;
                for (int j = 0; j < visible; ++j) {
                    acc += s[j] * v[std::size_t(j) * state + h * d + c];
                }
                out[std::size_t(i) * state + h * d + c] = acc / total;
            }
        }
    }
    return out;
}

// Adds the residual in place; y must be at least as long as x.
void addTo(Matrix& x, const Matrix& y) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] += y[i];
    }
}

} // namespace

// Runs the whole token sequence at once, pre-norm style: causal self-attention, then
// cross-attention over all encoder frames, then an MLP, each added back as a residual. encoder
// holds frames rows of state values. The result is tokens.size() rows of vocab logits, row-major.
std::vector<double> naiveDecoderLogits(const TinyNetwork& net, const std::vector<int>& tokens,
                                       const std::vector<float>& encoder, int frames) {
    const int s = net.dims.state, t = int(tokens.size());
    Matrix x(std::size_t(t) * s);
    for (int i = 0; i < t; ++i) {
        for (int c = 0; c < s; ++c) {
            // Each token id must be below vocab, and each position below textCtx, or the lookups
            // read past the tables.
            x[std::size_t(i) * s + c] = net.w("decoder.embed_tokens.weight")[tokens[i] * s + c] +
                                        net.w("decoder.embed_positions.weight")[i * s + c];
        }
    }
    const Matrix enc(encoder.begin(), encoder.end());
    for (int l = 0; l < net.dims.textLayers; ++l) {
        const std::string p = "decoder.layers." + std::to_string(l) + ".";
        auto W = [&](const std::string& n) { return net.w(p + n); };
        // Passed wherever a key projection is built, since add never creates k_proj.bias.
        const auto* noBias = static_cast<const std::vector<float>*>(nullptr);
        Matrix h =
            layerNorm(x, t, s, W("self_attn_layer_norm.weight"), W("self_attn_layer_norm.bias"));
        // The biases are held in locals so that their addresses can be passed to linear.
        const auto qb = W("self_attn.q_proj.bias"), vb = W("self_attn.v_proj.bias"),
                   ob = W("self_attn.out_proj.bias");
        Matrix q = linear(h, t, s, W("self_attn.q_proj.weight"), &qb, s);
        Matrix k = linear(h, t, s, W("self_attn.k_proj.weight"), noBias, s);
        Matrix v = linear(h, t, s, W("self_attn.v_proj.weight"), &vb, s);
        Matrix a = attend(q, t, k, v, t, s, net.dims.heads, true);
        addTo(x, linear(a, t, s, W("self_attn.out_proj.weight"), &ob, s));

        h = layerNorm(x, t, s, W("encoder_attn_layer_norm.weight"),
                      W("encoder_attn_layer_norm.bias"));
        const auto cqb = W("encoder_attn.q_proj.bias"), cvb = W("encoder_attn.v_proj.bias"),
                   cob = W("encoder_attn.out_proj.bias");
        q = linear(h, t, s, W("encoder_attn.q_proj.weight"), &cqb, s);
        k = linear(enc, frames, s, W("encoder_attn.k_proj.weight"), noBias, s);
        v = linear(enc, frames, s, W("encoder_attn.v_proj.weight"), &cvb, s);
        a = attend(q, t, k, v, frames, s, net.dims.heads, false);
        addTo(x, linear(a, t, s, W("encoder_attn.out_proj.weight"), &cob, s));

        h = layerNorm(x, t, s, W("final_layer_norm.weight"), W("final_layer_norm.bias"));
        const auto b1 = W("fc1.bias"), b2 = W("fc2.bias");
        Matrix inner = linear(h, t, s, W("fc1.weight"), &b1, 4 * s);
        for (double& e : inner) {
            // Exact GELU, written with erf.
            e = 0.5 * e * (1 + std::erf(e / std::sqrt(2.0)));
        }
        addTo(x, linear(inner, t, 4 * s, W("fc2.weight"), &b2, s));
    }
    Matrix h =
        layerNorm(x, t, s, net.w("decoder.layer_norm.weight"), net.w("decoder.layer_norm.bias"));
    // Projects onto the token embedding matrix with no bias, giving vocab logits for each
    // position.
    return linear(h, t, s, net.w("decoder.embed_tokens.weight"), nullptr, net.dims.vocab);
}

} // namespace korvan::testing

#include "engine/core/ml/layers/Mlp.h"

#include <vector>

namespace korvan {

void Mlp::addTo(const float* h, std::size_t rows, std::size_t ldh, float* residual,
                std::size_t ldr) const {
    const std::size_t hidden = fc1.outFeatures();
    std::vector<float> inner(rows * hidden);
    fc1.forward(h, rows, ldh, inner.data(), hidden);
    gelu(inner.data(), inner.size());
    fc2.forward(inner.data(), rows, hidden, residual, ldr, Accumulate::yes);
}

} // namespace korvan

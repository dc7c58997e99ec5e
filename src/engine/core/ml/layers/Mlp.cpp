/*
 * Runs the MLP through one scratch buffer of rows × hidden floats. fc2 accumulates straight into
 * the residual rows, so no second buffer is needed.
 */
#include "engine/core/ml/layers/Mlp.h"

#include "engine/core/ml/ops/Buffer.h"

#include <vector>

namespace korvan {

void Mlp::addTo(const float* h, std::size_t rows, std::size_t ldh, float* residual,
                std::size_t ldr) const {
    const std::size_t hidden = fc1.outFeatures();
    auto inner = uninitialized<float>(rows * hidden);
    fc1.forward(h, rows, ldh, inner.get(), hidden);
    // inner is packed with leading dimension hidden, so one in-place call covers every row.
    gelu(inner.get(), rows * hidden);
    fc2.forward(inner.get(), rows, hidden, residual, ldr, Accumulate::yes);
}

} // namespace korvan

#pragma once

#include "engine/core/ml/layers/Linear.h"

namespace korvan {

// fc1 → exact GELU → fc2, added to the residual stream.
struct Mlp {
    Linear fc1;
    Linear fc2;

    // residual[rows][ldr] += fc2(gelu(fc1(h))).
    void addTo(const float* h, std::size_t rows, std::size_t ldh, float* residual,
               std::size_t ldr) const;
};

} // namespace korvan

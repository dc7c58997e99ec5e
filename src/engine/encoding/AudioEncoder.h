#pragma once

#include "engine/core/Cancellation.h"
#include "engine/core/ml/MLMultiArray.h"
#include "engine/core/ml/WhisperMLModel.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace parlet {

// Turns log-mel features into the embeddings the text decoder attends to.
class AudioEncoding {
public:
    virtual ~AudioEncoding() = default;

    virtual std::optional<int64_t> embedSize() const = 0;
    // The embeddings of `features` (a null array is not a multi-array). Throws WhisperError or
    // korvan::CancellationError.
    virtual std::shared_ptr<korvan::MLMultiArray>
    encodeFeatures(const std::shared_ptr<korvan::MLMultiArray>& features,
                   const korvan::CancellationToken& cancellation = {}) const = 0;
};

// Driver of the "AudioEncoder" model; dimensions are read from its description on every call.
class AudioEncoder : public AudioEncoding, public korvan::WhisperMLModel {
public:
    // Dimension 1 of the output "encoder_output_embeds".
    std::optional<int64_t> embedSize() const override;
    // Dimension 3 of the output "encoder_output_embeds".
    std::optional<int64_t> sequenceLength() const;
    std::shared_ptr<korvan::MLMultiArray>
    encodeFeatures(const std::shared_ptr<korvan::MLMultiArray>& features,
                   const korvan::CancellationToken& cancellation = {}) const override;
};

} // namespace parlet

#pragma once

#include "engine/core/ml/MLMultiArray.h"

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvan {

// A model that cannot be loaded or cannot predict from the inputs it was given.
class MLModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MLFeatureDescription {
    std::string name;
    MLMultiArrayDataType dataType = MLMultiArrayDataType::float16;
    std::optional<std::vector<int64_t>> shape;
};

struct MLModelDescription {
    std::vector<MLFeatureDescription> inputs;
    std::vector<MLFeatureDescription> outputs;
    // The whole description document of the bundle: format_version, kind, dims,
    // alignment_heads and the feature lists.
    nlohmann::json metadata;

    std::string kind() const;
    const MLFeatureDescription* input(const std::string& name) const;
    const MLFeatureDescription* output(const std::string& name) const;
    // Entry `index` of the declared shape of a feature; absent when the feature is missing,
    // declares no shape or a shorter one.
    std::optional<int64_t> inputDimension(const std::string& name, std::size_t index) const;
    std::optional<int64_t> outputDimension(const std::string& name, std::size_t index) const;
    // The hyper-parameter `name` of the "dims" object; throws MLModelError naming the key when it
    // is missing or not a whole number from 0 to maximumDimension.
    std::size_t dimension(const std::string& name) const;

    // Bound of every declared size and hyper-parameter: far above any real network, low enough
    // that products of two sizes cannot overflow.
    static constexpr int64_t maximumDimension = int64_t(1) << 30;

    // Parses and validates the bundle's "description" JSON text; throws MLModelError.
    static MLModelDescription parse(const std::string& text);
};

// Named arrays going into or coming out of a prediction; an unknown name answers nothing.
class MLFeatureProvider {
public:
    MLFeatureProvider() = default;
    MLFeatureProvider(
        std::initializer_list<std::pair<const std::string, std::shared_ptr<MLMultiArray>>> values)
        : values_(values) {}

    std::shared_ptr<MLMultiArray> featureValue(const std::string& name) const {
        auto found = values_.find(name);
        return found == values_.end() ? nullptr : found->second;
    }
    void set(const std::string& name, std::shared_ptr<MLMultiArray> value) {
        values_[name] = std::move(value);
    }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    std::size_t size() const { return values_.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<MLMultiArray>> values_;
};

// A loaded model bundle. prediction() may be called from several threads at once on one model;
// implementations keep no per-call state in the object. Inputs are only read; the outputs are
// new arrays that belong to the caller.
class MLModel {
public:
    explicit MLModel(MLModelDescription description) : description_(std::move(description)) {}
    virtual ~MLModel() = default;
    MLModel(const MLModel&) = delete;
    MLModel& operator=(const MLModel&) = delete;

    const MLModelDescription& description() const { return description_; }

    // Throws MLModelError when an input is missing or has the wrong type or shape.
    virtual MLFeatureProvider prediction(const MLFeatureProvider& inputs) const = 0;

protected:
    // The named input checked against its description (type, and shape when declared).
    std::shared_ptr<MLMultiArray> requireInput(const MLFeatureProvider& inputs,
                                               const std::string& name) const;

private:
    MLModelDescription description_;
};

} // namespace korvan

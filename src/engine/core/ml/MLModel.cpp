#include "engine/core/ml/MLModel.h"

namespace korvan {

namespace {

const MLFeatureDescription* findFeature(const std::vector<MLFeatureDescription>& features,
                                        const std::string& name) {
    for (const auto& feature : features) {
        if (feature.name == name) {
            return &feature;
        }
    }
    return nullptr;
}

std::optional<int64_t> dimension(const MLFeatureDescription* feature, std::size_t index) {
    if (feature == nullptr || !feature->shape || feature->shape->size() <= index) {
        return std::nullopt;
    }
    return (*feature->shape)[index];
}

std::vector<MLFeatureDescription> parseFeatures(const nlohmann::json& list) {
    std::vector<MLFeatureDescription> features;
    for (const auto& entry : list) {
        MLFeatureDescription feature;
        feature.name = entry.at("name").get<std::string>();
        std::string typeName = entry.at("type").get<std::string>();
        auto type = dataTypeNamed(typeName);
        if (!type) {
            throw MLModelError("Feature " + feature.name + " has unknown type " + typeName);
        }
        feature.dataType = *type;
        if (entry.contains("shape")) {
            feature.shape = entry.at("shape").get<std::vector<int64_t>>();
        }
        features.push_back(std::move(feature));
    }
    return features;
}

std::string shapeText(const std::vector<int64_t>& shape) {
    std::string text = "[";
    for (std::size_t k = 0; k < shape.size(); ++k) {
        text += (k == 0 ? "" : ", ") + std::to_string(shape[k]);
    }
    return text + "]";
}

} // namespace

std::string MLModelDescription::kind() const {
    return metadata.value("kind", std::string());
}

const MLFeatureDescription* MLModelDescription::input(const std::string& name) const {
    return findFeature(inputs, name);
}

const MLFeatureDescription* MLModelDescription::output(const std::string& name) const {
    return findFeature(outputs, name);
}

std::optional<int64_t> MLModelDescription::inputDimension(const std::string& name,
                                                          std::size_t index) const {
    return dimension(input(name), index);
}

std::optional<int64_t> MLModelDescription::outputDimension(const std::string& name,
                                                           std::size_t index) const {
    return dimension(output(name), index);
}

MLModelDescription MLModelDescription::parse(const std::string& text) {
    MLModelDescription description;
    try {
        description.metadata = nlohmann::json::parse(text);
        if (!description.metadata.is_object()) {
            throw MLModelError("Model description is not a JSON object");
        }
        description.metadata.at("kind").get<std::string>();
        description.inputs = parseFeatures(description.metadata.at("inputs"));
        description.outputs = parseFeatures(description.metadata.at("outputs"));
    } catch (const nlohmann::json::exception& error) {
        throw MLModelError(std::string("Invalid model description: ") + error.what());
    }
    return description;
}

std::shared_ptr<MLMultiArray> MLModel::requireInput(const MLFeatureProvider& inputs,
                                                    const std::string& name) const {
    auto value = inputs.featureValue(name);
    if (!value) {
        throw MLModelError("Missing input " + name);
    }
    const MLFeatureDescription* feature = description_.input(name);
    if (feature == nullptr) {
        return value;
    }
    if (value->dataType() != feature->dataType) {
        throw MLModelError("Input " + name + " must be " +
                           std::string(dataTypeName(feature->dataType)) + ", not " +
                           std::string(dataTypeName(value->dataType())));
    }
    if (feature->shape && *feature->shape != value->shape()) {
        throw MLModelError("Input " + name + " must have shape " + shapeText(*feature->shape) +
                           ", not " + shapeText(value->shape()));
    }
    return value;
}

} // namespace korvan

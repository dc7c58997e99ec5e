/*
 * Parses a model's JSON description into input and output feature lists and answers lookups of
 * features, of declared shape entries and of "dims" hyper-parameters. It also checks prediction
 * inputs against the description. The whole document stays in metadata, so kind() and dimension()
 * read it after parsing, while the feature lists are built once by parse. parse turns every JSON
 * library exception into MLModelError, so loaders see one error type.
 */
#include "engine/core/ml/MLModel.h"

#include "engine/core/JsonNumbers.h"

namespace korvan {

namespace {

// Linear search that returns the first match, so a name repeated in a list shadows its later
// entries. The pointer points into the vector and stays valid only while that vector is not
// modified.
const MLFeatureDescription* findFeature(const std::vector<MLFeatureDescription>& features,
                                        const std::string& name) {
    for (const auto& feature : features) {
        if (feature.name == name) {
            return &feature;
        }
    }
    return nullptr;
}

std::optional<int64_t> shapeEntry(const MLFeatureDescription* feature, std::size_t index) {
    // For a declared shape [1, 80, 3000], index 2 answers 3000 and index 3 answers nothing, as
    // does a feature without a shape.
    if (feature == nullptr || !feature->shape || feature->shape->size() <= index) {
        return std::nullopt;
    }
    return (*feature->shape)[index];
}

std::vector<int64_t> parseShape(const nlohmann::json& list, const std::string& feature) {
    if (!list.is_array()) {
        throw MLModelError("Feature " + feature + " has a shape that is not a list");
    }
    std::vector<int64_t> shape;
    for (const auto& entry : list) {
        // One bad entry rejects the whole description, with a message that names the feature.
        const auto size = wholeNumberIn(entry, 0, MLModelDescription::maximumDimension);
        if (!size) {
            throw MLModelError("Feature " + feature +
                               " has a shape entry that is not a whole number "
                               "from 0 to " +
                               std::to_string(MLModelDescription::maximumDimension));
        }
        shape.push_back(*size);
    }
    return shape;
}

// Each entry needs a string "name" and a string "type". at() and get() throw JSON exceptions for a
// missing key or a wrong type, and parse converts those.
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
        // Without "shape" the optional stays empty, and requireInput then skips the shape check
        // for this feature.
        if (entry.contains("shape")) {
            feature.shape = parseShape(entry.at("shape"), feature.name);
        }
        features.push_back(std::move(feature));
    }
    return features;
}

// Formats a shape for error messages: {1, 80} gives "[1, 80]" and an empty shape gives "[]".
std::string shapeText(const std::vector<int64_t>& shape) {
    std::string text = "[";
    for (std::size_t k = 0; k < shape.size(); ++k) {
        text += (k == 0 ? "" : ", ") + std::to_string(shape[k]);
    }
    return text + "]";
}

} // namespace

std::string MLModelDescription::kind() const {
    // Empty when the key is absent.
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
    return shapeEntry(input(name), index);
}

std::optional<int64_t> MLModelDescription::outputDimension(const std::string& name,
                                                           std::size_t index) const {
    return shapeEntry(output(name), index);
}

// Reads metadata["dims"][name] on each call. Nothing is cached, so later changes to metadata are
// seen.
std::size_t MLModelDescription::dimension(const std::string& name) const {
    const auto dims = metadata.find("dims");
    if (dims == metadata.end() || !dims->is_object()) {
        throw MLModelError("Model description lacks the object \"dims\"");
    }
    const auto value = dims->find(name);
    if (value == dims->end()) {
        throw MLModelError("Model description lacks dims." + name);
    }
    const auto number = wholeNumberIn(*value, 0, maximumDimension);
    if (!number) {
        throw MLModelError("Model description has dims." + name +
                           " that is not a whole number from 0 to " +
                           std::to_string(maximumDimension));
    }
    // The value has already been checked to lie in 0..maximumDimension, so the conversion to
    // size_t keeps it unchanged.
    return static_cast<std::size_t>(*number);
}

MLModelDescription MLModelDescription::parse(const std::string& text) {
    MLModelDescription description;
    try {
        description.metadata = nlohmann::json::parse(text);
        if (!description.metadata.is_object()) {
            // This MLModelError is not a JSON exception, so it passes the catch below unchanged.
            throw MLModelError("Model description is not a JSON object");
        }
        // The result is discarded. The call only makes parsing fail when "kind" is missing or is
        // not a string.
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
    // An input the description does not declare is returned without any type or shape check.
    if (feature == nullptr) {
        return value;
    }
    if (value->dataType() != feature->dataType) {
        throw MLModelError("Input " + name + " must be " +
                           std::string(dataTypeName(feature->dataType)) + ", not " +
                           std::string(dataTypeName(value->dataType())));
    }
    // Shapes must match exactly, entry by entry: a declared [1, 3000] rejects both [3000] and [1,
    // 2999].
    if (feature->shape && *feature->shape != value->shape()) {
        throw MLModelError("Input " + name + " must have shape " + shapeText(*feature->shape) +
                           ", not " + shapeText(value->shape()));
    }
    return value;
}

} // namespace korvan

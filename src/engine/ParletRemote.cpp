// The facade's road to the model repository: downloading model folders and asking which
// models suit this machine.

#include "engine/Parlet.h"
#include "engine/core/FoundationExtensions.h"
#include "engine/hub/ModelDownload.h"

namespace parlet {

// Passes every argument through to downloadModel unchanged and returns the path it reports, so
// this overload adds no defaults of its own.
std::filesystem::path Parlet::download(const std::string& variant,
                                       const std::optional<std::filesystem::path>& downloadBase,
                                       bool useBackgroundSession, const std::string& from,
                                       const std::optional<std::string>& token,
                                       const std::string& endpoint,
                                       const HubProgressHandler& progressCallback,
                                       const korvan::CancellationToken& cancellation) {
    return downloadModel(variant, downloadBase, useBackgroundSession, from, token, endpoint,
                         progressCallback, cancellation);
}

ModelSupport Parlet::recommendedModels() {
    // The parlet:: qualification picks the free function; an unqualified call inside this member
    // would find the member first and call itself.
    return parlet::recommendedModels();
}

ModelSupport
Parlet::recommendedRemoteModels(const std::string& from,
                                const std::optional<std::filesystem::path>& downloadBase,
                                const std::optional<std::string>& token,
                                const std::string& remoteConfigName, const std::string& endpoint) {
    // As above, the qualified name keeps this from recursing into the member of the same name; all
    // five arguments go through in the same order.
    return parlet::recommendedRemoteModels(from, downloadBase, token, remoteConfigName, endpoint);
}

ModelSupportConfig
Parlet::fetchModelSupportConfig(const std::string& from,
                                const std::optional<std::filesystem::path>& downloadBase,
                                const std::optional<std::string>& token,
                                const std::string& remoteConfigName, const std::string& endpoint) {
    return parlet::fetchModelSupportConfig(from, downloadBase, token, remoteConfigName, endpoint);
}

std::vector<std::string>
Parlet::fetchAvailableModels(const std::string& from, const std::vector<std::string>& matching,
                             const std::optional<std::filesystem::path>& downloadBase,
                             const std::optional<std::string>& token,
                             const std::string& remoteConfigName, const std::string& endpoint) {
    // Forwards the name filters in matching together with the repository, location, token and
    // config name; any filtering is done by the free function.
    return parlet::fetchAvailableModels(from, matching, downloadBase, token, remoteConfigName,
                                        endpoint);
}

std::vector<std::string> Parlet::formatModelFiles(const std::vector<std::string>& modelFiles) {
    return parlet::formatModelFiles(modelFiles);
}

std::filesystem::path
Parlet::downloadModelFolder(const std::optional<std::string>& model,
                            const std::optional<std::filesystem::path>& downloadBase,
                            const std::optional<std::string>& modelRepo,
                            const std::optional<std::string>& modelToken,
                            const std::string& remoteConfigName, const std::string& endpoint,
                            const korvan::CancellationToken& cancellation) {
    // When no repository is given, the one in Constants::defaultModelRepository is used, both for
    // the support config and for the download below.
    const std::string repo = modelRepo.value_or(std::string(Constants::defaultModelRepository));
    // Only when no model name is given is the remote support config fetched; its entry for this
    // machine's korvan::hwModel() supplies defaultModel, so a named model costs no extra request.
    const std::string name =
        model ? *model
              : fetchModelSupportConfig(repo, downloadBase, modelToken, remoteConfigName, endpoint)
                    .modelSupport(korvan::hwModel())
                    .defaultModel;
    // Calls the member download with the same token and endpoint used for the config, an empty
    // progress handler, and the facade's useBackgroundDownloadSession_ setting.
    return download(name, downloadBase, useBackgroundDownloadSession_, repo, modelToken, endpoint,
                    {}, cancellation);
}

} // namespace parlet

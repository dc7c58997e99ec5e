#include "app/ErrorText.h"

#include "app/AudioExtractor.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/core/Cancellation.h"
#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/hub/HubApi.h"
#include "engine/records/WhisperError.h"
#include "engine/tokenizer/BpeTokenizer.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace vendra {

namespace {

// The cause of a failed system call in Czech, or the system's own words.
std::string reason(const std::error_code& code) {
    if (code.category() == std::generic_category() || code.category() == std::system_category()) {
        switch (code.value()) {
        case EACCES:
        case EPERM:
            return "chybí oprávnění k zápisu nebo čtení";
        case EROFS:
            return "disk je jen pro čtení";
        case ENOSPC:
            return "na disku není dost místa";
        case EDQUOT:
            return "překročena disková kvóta";
        case ENOENT:
            return "soubor nebo složka neexistuje";
        case ENOTDIR:
            return "část cesty není složka";
        case EISDIR:
            return "cesta vede ke složce";
        default:
            break;
        }
    }
    return code.message();
}

std::string downloadFailure(const parlet::HubError& error) {
    const std::string detail = std::string(" (") + error.what() + ")";
    const std::string prefix = "Model se nepodařilo stáhnout: ";
    switch (error.kind()) {
    case parlet::HubError::Kind::network:
        return prefix + "server neodpovídá nebo se spojení přerušilo" + detail;
    case parlet::HubError::Kind::httpStatus: {
        const std::string status = std::to_string(error.httpStatus());
        if (error.httpStatus() == 401 || error.httpStatus() == 403) {
            return prefix + "server odmítl přístup (HTTP " + status +
                   "); pro neveřejné úložiště nastavte HF_TOKEN" + detail;
        }
        if (error.httpStatus() == 404) {
            return prefix + "server soubor nezná (HTTP 404)" + detail;
        }
        return prefix + "server odpověděl chybou HTTP " + status + detail;
    }
    case parlet::HubError::Kind::sizeMismatch:
        return prefix + "přenos skončil dřív, než soubor dorazil celý" + detail;
    case parlet::HubError::Kind::invalidResponse:
        return prefix + "server odpověděl nesrozumitelně" + detail;
    case parlet::HubError::Kind::invalidPath:
        return prefix + "úložiště obsahuje neplatnou cestu" + detail;
    case parlet::HubError::Kind::fileSystem:
        if (error.systemError()) {
            return "Model nelze uložit na disk: " + reason(error.systemError()) + detail;
        }
        return "Model nelze uložit na disk" + detail;
    }
    return prefix + error.what();
}

std::string engineFailure(const parlet::WhisperError& error) {
    switch (error.errorCase()) {
    case parlet::WhisperError::Case::modelsUnavailable:
        return std::string("Model není k dispozici: ") + error.what();
    case parlet::WhisperError::Case::tokenizerUnavailable:
        return std::string("Tokenizér modelu nelze načíst: ") + error.what();
    default:
        return std::string("Rozpoznávání řeči selhalo: ") + error.what();
    }
}

} // namespace

std::string czechErrorDescription(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const MediaFileError& error) {
        return error.what();
    } catch (const AudioExtractorError& error) {
        return error.what();
    } catch (const korvan::CancellationError&) {
        return "Přepis byl zrušen.";
    } catch (const parlet::HubError& error) {
        return downloadFailure(error);
    } catch (const parlet::CheckpointError& error) {
        return std::string("Stažený model nelze převést: ") + error.what();
    } catch (const parlet::WhisperError& error) {
        return engineFailure(error);
    } catch (const parlet::TokenizerError& error) {
        return std::string("Tokenizér modelu nelze načíst: ") + error.what();
    } catch (const korvan::MLModelError& error) {
        return std::string("Model nelze načíst: ") + error.what();
    } catch (const korvan::SafeTensorsError& error) {
        return std::string("Soubor modelu je poškozený nebo nečitelný: ") + error.what();
    } catch (const std::filesystem::filesystem_error& error) {
        if (error.path1().empty()) {
            return "Operace se souborem selhala: " + reason(error.code());
        }
        return "Se souborem nebo složkou " + error.path1().string() +
               " nelze pracovat: " + reason(error.code());
    } catch (const std::system_error& error) {
        // The text before the system's words is our own, Czech one.
        std::string text = error.what();
        const std::string suffix = ": " + error.code().message();
        if (text.size() >= suffix.size() &&
            text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
            text.resize(text.size() - suffix.size());
        }
        return text + ": " + reason(error.code());
    } catch (const std::bad_alloc&) {
        return "Nedostatek paměti.";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "neznámá chyba";
    }
}

} // namespace vendra

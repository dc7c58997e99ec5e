/*
 * Turns any exception the program catches into one Czech message for the user.
 * czechErrorDescription rethrows the stored exception and lets its catch clauses pick the type.
 * Errors that already carry Czech text are passed through, others get a fixed Czech prefix, and
 * system and filesystem errors are rebuilt from their error code through reason and advice.
 * downloadFailure and engineFailure spell out hub and engine errors case by case, with the
 * library's own text added where it helps.
 */
#include "app/ErrorText.h"

#include "app/AudioExtractor.h"
#include "app/ModelProvisioning.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/core/Cancellation.h"
#include "engine/core/ml/MLModel.h"
#include "engine/core/ml/SafeTensors.h"
#include "engine/hub/HubApi.h"
#include "engine/records/DiskSpace.h"
#include "engine/records/WhisperError.h"
#include "engine/tokenizer/BpeTokenizer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

namespace vendra {

namespace {

// The cause of a failed system call in Czech, or the system's own words.
std::string reason(const std::error_code& code) {
    // Only codes of the generic or system category are errno values that the cases below can
    // match. Codes of any other category keep their own message.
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

// What the user can do about a failed system call.
std::string advice(const std::error_code& code) {
    // Only the value is matched, and any code not listed gets the general advice to check the
    // path.
    switch (code.value()) {
    case ENOSPC:
    case EDQUOT:
        return "Uvolněte místo na disku a zkuste to znovu.";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Zkontrolujte oprávnění ke složce, nebo zvolte jinou.";
    default:
        return "Zkontrolujte cestu a zkuste to znovu.";
    }
}

// Bytes in Czech units with one decimal: "1,6 GB", "820,4 MB".
std::string sizeText(int64_t bytes) {
    const char* unit = "MB";
    // Units are decimal, with 1 MB = 10^6 bytes. For example, 820 400 000 gives 820,4 MB, while 1
    // 600 000 000 gives 1600 MB, which is at least 1000 and so becomes 1,6 GB.
    double value = static_cast<double>(bytes) / 1e6;
    if (value >= 1000) {
        value /= 1000;
        unit = "GB";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    std::string result = text;
    // The unit names contain no point, so only the decimal point of the number becomes the Czech
    // decimal comma.
    std::replace(result.begin(), result.end(), '.', ',');
    return result;
}

std::string downloadFailure(const parlet::HubError& error) {
    // The library's own text goes last, in brackets, after the Czech explanation and advice.
    const std::string detail = std::string(" (") + error.what() + ")";
    const std::string prefix = "Model se nepodařilo stáhnout: ";
    switch (error.kind()) {
    case parlet::HubError::Kind::network:
        return prefix +
               "server neodpovídá nebo se spojení přerušilo. Zkontrolujte připojení k internetu a "
               "spusťte přepis znovu; co se už stáhlo, se použije." +
               detail;
    case parlet::HubError::Kind::httpStatus: {
        const long code = error.httpStatus();
        const std::string status = "(HTTP " + std::to_string(code) + ")";
        // 401 and 403 are split by whether a token was sent. A rejected token needs checking,
        // while a missing one needs setting.
        if ((code == 401 || code == 403) && error.tokenSent()) {
            return prefix + "server odmítl přístupový token z HF_TOKEN " + status +
                   ". Zkontrolujte, že token platí a smí číst tento model." + detail;
        }
        if (code == 401 || code == 403) {
            return prefix + "server odmítl přístup " + status +
                   ". Neveřejné úložiště potřebuje přístupový token v proměnné HF_TOKEN." + detail;
        }
        if (code == 404) {
            return prefix + "server soubor nezná " + status +
                   ". Zkontrolujte jméno modelu a adresu serveru v HF_ENDPOINT." + detail;
        }
        // 429 and every 5xx code are treated as temporary, so the advice is to retry later. Other
        // codes, for example 400, get the general message.
        if (code == 429 || code >= 500) {
            return prefix + "server je přetížený nebo mimo provoz " + status +
                   ". Zkuste to za chvíli znovu." + detail;
        }
        return prefix + "server odpověděl chybou " + status + ". Zkuste to později znovu." + detail;
    }
    case parlet::HubError::Kind::sizeMismatch:
        return prefix +
               "přenos skončil dřív, než soubor dorazil celý. Spusťte přepis znovu, stahování "
               "naváže." +
               detail;
    case parlet::HubError::Kind::checksumMismatch:
        return prefix +
               "stažený soubor je poškozený (nesouhlasí s kontrolním součtem úložiště) a byl "
               "smazán. Spusťte přepis znovu." +
               detail;
    case parlet::HubError::Kind::invalidResponse:
        return prefix +
               "server odpověděl nesrozumitelně. Zkontrolujte adresu serveru v HF_ENDPOINT." +
               detail;
    case parlet::HubError::Kind::invalidPath:
        return prefix + "úložiště obsahuje neplatnou cestu, a tak se nepoužije." + detail;
    case parlet::HubError::Kind::fileSystem:
        // An attached system error gives a specific reason and advice. For example, ENOSPC leads
        // to the advice to free disk space.
        if (error.systemError()) {
            return "Model nelze uložit na disk: " + reason(error.systemError()) + ". " +
                   advice(error.systemError()) + detail;
        }
        return "Model nelze uložit na disk. Zkontrolujte místo na disku a oprávnění ke složce "
               "Dokumenty." +
               detail;
    }
    // Reached only for a kind value that no case above names. The prefix still marks the message
    // as a download failure.
    return prefix + error.what();
}

std::string engineFailure(const parlet::WhisperError& error) {
    // Two cases get their own prefix, and every other engine case is reported as failed speech
    // recognition.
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
        // The catch clauses are tried from top to bottom, so a derived type must come before its
        // base, and std::exception and the catch-all come last.
        std::rethrow_exception(failure);
    } catch (const MediaFileError& error) {
        return error.what();
    } catch (const AudioExtractorError& error) {
        return error.what();
    } catch (const korvan::CancellationError&) {
        return "Přepis byl zrušen.";
    } catch (const parlet::HubError& error) {
        return downloadFailure(error);
    } catch (const parlet::DiskSpaceError& error) {
        // For example, needing 1 600 000 000 bytes with 820 400 000 free reads "… potřebuje 1,6
        // GB, … je volných jen 820,4 MB".
        return "Na disku není dost místa: " + error.subject() + " potřebuje " +
               sizeText(error.neededBytes()) + ", ve složce " + error.folder().string() +
               " je volných jen " + sizeText(error.freeBytes()) +
               ". Uvolněte místo a spusťte přepis znovu.";
    } catch (const ModelSourceError& error) {
        return error.what();
    } catch (const parlet::CheckpointError& error) {
        return std::string("Model nelze převést: checkpoint není úplný nebo platný model Whisper. "
                           "Zvolte jiný model, nebo u staženého modelu spusťte přepis znovu. (") +
               error.what() + ")";
    } catch (const parlet::WhisperError& error) {
        return engineFailure(error);
    } catch (const parlet::TokenizerError& error) {
        return std::string("Tokenizér modelu nelze načíst: ") + error.what();
    } catch (const korvan::MLModelError& error) {
        return std::string("Model nelze načíst: ") + error.what();
    } catch (const korvan::SafeTensorsError& error) {
        return std::string("Soubor modelu je poškozený nebo nečitelný. Smažte model (v nastavení "
                           "okna, nebo jeho složku) a spusťte přepis znovu, model se stáhne "
                           "znovu. (") +
               error.what() + ")";
    } catch (const std::filesystem::filesystem_error& error) {
        // filesystem_error derives from std::system_error, so it must be caught before it. Without
        // a path, the message gives only the cause.
        if (error.path1().empty()) {
            return "Operace se souborem selhala: " + reason(error.code()) + ". " +
                   advice(error.code());
        }
        return "Se souborem nebo složkou " + error.path1().string() +
               " nelze pracovat: " + reason(error.code()) + ". " + advice(error.code());
    } catch (const std::system_error& error) {
        // The text before the system's words is our own, Czech one.
        std::string text = error.what();
        // what() may end with ": " and the code's message, and that ending is cut off so it does
        // not sit beside the Czech reason. For example, "Nelze zapsat soubor out.srt: No space
        // left on device" becomes "Nelze zapsat soubor out.srt: na disku není dost místa. Uvolněte
        // místo na disku a zkuste to znovu."
        const std::string suffix = ": " + error.code().message();
        // The size check keeps compare within the text. A text that does not end with the suffix
        // is kept whole.
        if (text.size() >= suffix.size() &&
            text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0) {
            text.resize(text.size() - suffix.size());
        }
        return text + ": " + reason(error.code()) + ". " + advice(error.code());
    } catch (const std::bad_alloc&) {
        // Running out of memory gets a fixed Czech message.
        return "Nedostatek paměti.";
    } catch (const std::exception& error) {
        // Any other standard exception shows its what() unchanged.
        return error.what();
    } catch (...) {
        // A thrown value that is not a std::exception has no text to show.
        return "neznámá chyba";
    }
}

} // namespace vendra

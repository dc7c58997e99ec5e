#include "app/AudioExtractor.h"
#include "app/ErrorText.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/core/Cancellation.h"
#include "engine/hub/HubApi.h"
#include "engine/records/WhisperError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace vendra {
namespace {

TEST(ErrorText, SaysInCzechWhatWentWrongAndKeepsTheComponentsDetail) {
    using Kind = parlet::HubError::Kind;
    const std::string download = "Model se nepodařilo stáhnout: ";
    const std::pair<std::exception_ptr, std::string> cases[] = {
        {std::make_exception_ptr(AudioExtractorError::noAudioTrack()),
         "Video neobsahuje zvukovou stopu."},
        {std::make_exception_ptr(korvan::CancellationError()), "Přepis byl zrušen."},
        {std::make_exception_ptr(parlet::HubError(Kind::network, "Cannot reach x")),
         download + "server neodpovídá nebo se spojení přerušilo (Cannot reach x)"},
        {std::make_exception_ptr(parlet::HubError(Kind::httpStatus, "GET y: 404", 404)),
         download + "server soubor nezná (HTTP 404) (GET y: 404)"},
        {std::make_exception_ptr(parlet::HubError(Kind::httpStatus, "GET y: 401", 401)),
         download + "server odmítl přístup (HTTP 401); pro neveřejné úložiště nastavte HF_TOKEN "
                    "(GET y: 401)"},
        {std::make_exception_ptr(parlet::HubError(Kind::httpStatus, "GET y: 503", 503)),
         download + "server odpověděl chybou HTTP 503 (GET y: 503)"},
        {std::make_exception_ptr(parlet::HubError(Kind::sizeMismatch, "short")),
         download + "přenos skončil dřív, než soubor dorazil celý (short)"},
        {std::make_exception_ptr(parlet::HubError(Kind::fileSystem, "cannot rename")),
         "Model nelze uložit na disk (cannot rename)"},
        {std::make_exception_ptr(parlet::CheckpointError("Checkpoint lacks tensor a.b")),
         "Stažený model nelze převést: Checkpoint lacks tensor a.b"},
        {std::make_exception_ptr(parlet::WhisperError::modelsUnavailable("Model file not found")),
         "Model není k dispozici: Model file not found"},
        {std::make_exception_ptr(parlet::WhisperError::transcriptionFailed("boom")),
         "Rozpoznávání řeči selhalo: boom"},
        {std::make_exception_ptr(
             std::filesystem::filesystem_error("create_directories", "/models/x",
                                               std::make_error_code(std::errc::permission_denied))),
         "Se souborem nebo složkou /models/x nelze pracovat: chybí oprávnění k zápisu nebo čtení"},
        {std::make_exception_ptr(std::filesystem::filesystem_error(
             "space", std::make_error_code(std::errc::no_space_on_device))),
         "Operace se souborem selhala: na disku není dost místa"},
        {std::make_exception_ptr(
             std::system_error(EROFS, std::generic_category(), "Nelze zapsat soubor out.srt")),
         "Nelze zapsat soubor out.srt: disk je jen pro čtení"},
        {std::make_exception_ptr(std::runtime_error("plain")), "plain"},
        {std::make_exception_ptr(42), "neznámá chyba"},
    };
    for (const auto& [failure, text] : cases) {
        EXPECT_EQ(czechErrorDescription(failure), text);
    }
}

} // namespace
} // namespace vendra

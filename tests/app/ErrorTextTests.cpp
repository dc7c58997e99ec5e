/*
 * Checks that czechErrorDescription turns each kind of captured failure into the exact Czech text
 * a user sees. Each case pairs an exception_ptr with its expected string, and one loop compares
 * them all. The cases cover the audio extractor, cancellation, every hub error kind and several
 * HTTP statuses, disk space, checkpoint and whisper errors, and filesystem and system errors. They
 * also cover a plain runtime_error, whose what() text passes through unchanged, and a thrown int,
 * which gets the generic fallback.
 */
#include "app/AudioExtractor.h"
#include "app/ErrorText.h"
#include "engine/conversion/CheckpointError.h"
#include "engine/core/Cancellation.h"
#include "engine/hub/HubApi.h"
#include "engine/records/DiskSpace.h"
#include "engine/records/WhisperError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>
#include <vector>

namespace vendra {
namespace {

// Each hub download message ends with the component's own English text in parentheses, so the
// detail behind the translated advice is kept. Model-availability and transcription errors instead
// append that text after a colon.
TEST(ErrorText, SaysInCzechWhatWentWrongAndKeepsTheComponentsDetail) {
    using Kind = parlet::HubError::Kind;
    // The shared lead of every download message. The two file-system cases start differently
    // because they are about storing the model, not fetching it.
    const std::string download = "Model se nepodařilo stáhnout: ";
    // The 403 case passes a fourth argument, true, and expects the text about the token taken from
    // HF_TOKEN. The 401 case has no such flag and expects the text asking for a token. A HubError
    // built from a no_space_on_device error_code gets the disk-space wording instead of the
    // generic file-system one. DiskSpaceError byte counts come out in decimal units with one
    // decimal and a comma: 1'620'000'000 becomes 1,6 GB and 830'000'000 becomes 830,0 MB. A
    // filesystem_error names its path when it has one and falls back to a general wording without
    // one.
    const std::vector<std::pair<std::exception_ptr, std::string>> cases = {
        {std::make_exception_ptr(AudioExtractorError::noAudioTrack()),
         "Video neobsahuje zvukovou stopu."},
        {std::make_exception_ptr(korvan::CancellationError()), "Přepis byl zrušen."},
        {std::make_exception_ptr(parlet::HubError(Kind::network, "Cannot reach x")),
         download + "server neodpovídá nebo se spojení přerušilo. Zkontrolujte připojení k "
                    "internetu a spusťte přepis znovu; co se už stáhlo, se použije. (Cannot "
                    "reach x)"},
        {std::make_exception_ptr(parlet::HubError(Kind::httpStatus, "GET y: 404", 404)),
         download + "server soubor nezná (HTTP 404). Zkontrolujte jméno modelu a adresu serveru "
                    "v HF_ENDPOINT. (GET y: 404)"},
        {std::make_exception_ptr(parlet::HubError(Kind::httpStatus, "GET y: 401", 401)),
         download + "server odmítl přístup (HTTP 401). Neveřejné úložiště potřebuje přístupový "
                    "token v proměnné HF_TOKEN. (GET y: 401)"},
        {std::make_exception_ptr(parlet::HubError(Kind::httpStatus, "GET y: 403", 403, true)),
         download + "server odmítl přístupový token z HF_TOKEN (HTTP 403). Zkontrolujte, že token "
                    "platí a smí číst tento model. (GET y: 403)"},
        {std::make_exception_ptr(parlet::HubError(Kind::httpStatus, "GET y: 503", 503)),
         download + "server je přetížený nebo mimo provoz (HTTP 503). Zkuste to za chvíli znovu. "
                    "(GET y: 503)"},
        {std::make_exception_ptr(parlet::HubError(Kind::sizeMismatch, "short")),
         download + "přenos skončil dřív, než soubor dorazil celý. Spusťte přepis znovu, "
                    "stahování naváže. (short)"},
        {std::make_exception_ptr(parlet::HubError(Kind::checksumMismatch, "sum")),
         download + "stažený soubor je poškozený (nesouhlasí s kontrolním součtem úložiště) a byl "
                    "smazán. Spusťte přepis znovu. (sum)"},
        {std::make_exception_ptr(parlet::HubError(Kind::fileSystem, "cannot rename")),
         "Model nelze uložit na disk. Zkontrolujte místo na disku a oprávnění ke složce "
         "Dokumenty. (cannot rename)"},
        {std::make_exception_ptr(
             parlet::HubError("cannot write", std::make_error_code(std::errc::no_space_on_device))),
         "Model nelze uložit na disk: na disku není dost místa. Uvolněte místo na disku a zkuste "
         "to znovu. (cannot write)"},
        {std::make_exception_ptr(parlet::DiskSpaceError("the converted model", "/data/models",
                                                        1'620'000'000, 830'000'000)),
         "Na disku není dost místa: the converted model potřebuje 1,6 GB, ve složce /data/models "
         "je volných jen 830,0 MB. Uvolněte místo a spusťte přepis znovu."},
        {std::make_exception_ptr(parlet::CheckpointError("Checkpoint lacks tensor a.b")),
         "Model nelze převést: checkpoint není úplný nebo platný model Whisper. Zvolte jiný model, "
         "nebo u staženého modelu spusťte přepis znovu. (Checkpoint lacks tensor a.b)"},
        {std::make_exception_ptr(parlet::WhisperError::modelsUnavailable("Model file not found")),
         "Model není k dispozici: Model file not found"},
        {std::make_exception_ptr(parlet::WhisperError::transcriptionFailed("boom")),
         "Rozpoznávání řeči selhalo: boom"},
        {std::make_exception_ptr(
             std::filesystem::filesystem_error("create_directories", "/models/x",
                                               std::make_error_code(std::errc::permission_denied))),
         "Se souborem nebo složkou /models/x nelze pracovat: chybí oprávnění k zápisu nebo čtení. "
         "Zkontrolujte oprávnění ke složce, nebo zvolte jinou."},
        {std::make_exception_ptr(std::filesystem::filesystem_error(
             "space", std::make_error_code(std::errc::no_space_on_device))),
         "Operace se souborem selhala: na disku není dost místa. Uvolněte místo na disku a zkuste "
         "to znovu."},
        {std::make_exception_ptr(
             std::system_error(EROFS, std::generic_category(), "Nelze zapsat soubor out.srt")),
         "Nelze zapsat soubor out.srt: disk je jen pro čtení. Zkontrolujte oprávnění ke složce, "
         "nebo zvolte jinou."},
        {std::make_exception_ptr(std::runtime_error("plain")), "plain"},
        {std::make_exception_ptr(42), "neznámá chyba"},
    };
    // EXPECT_EQ, not ASSERT, so every mismatching case is reported in the same run instead of
    // stopping at the first.
    for (const auto& [failure, text] : cases) {
        EXPECT_EQ(czechErrorDescription(failure), text);
    }
}

} // namespace
} // namespace vendra

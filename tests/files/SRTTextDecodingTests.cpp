/*
 * Checks that SRTImporter::decodeText turns SRT files saved in single-byte code pages, UTF-8 or
 * UTF-16 back into the same UTF-8 text. Each test writes an SRT file as UTF-8 with srtFile,
 * converts it through ICU with encodeAs into a target charset, decodes those bytes and compares
 * the result with the original. The Czech test runs windows-1250 files of one to three cues from
 * every starting line. The control test makes sure Western European and Cyrillic text and Unicode
 * files keep their own reading.
 */
#include "files/Exporters.h"

#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unicode/ucnv.h>

namespace vendra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The text in a single-byte code page, converted with ICU; every character must exist there.
Bytes encodeAs(const std::string& utf8, const char* charset) {
    // ICU calls report failure through this status, so a failed ucnv_open also surfaces in the
    // EXPECT below.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status),
                                                                 ucnv_close);
    // Twice the UTF-8 length bounds every target used here: a single-byte page never needs more
    // bytes than UTF-8 does, and UTF-16LE needs at most two bytes per UTF-8 byte, e.g. ASCII A is
    // 1 byte in and 2 bytes out.
    std::string out(utf8.size() * 2 + 16, '\0');
    // Converts straight from UTF-8 into the opened converter's charset and returns the number of
    // bytes written into out.
    const std::int32_t length =
        ucnv_fromAlgorithmic(converter.get(), UCNV_UTF8, out.data(), std::int32_t(out.size()),
                             utf8.data(), std::int32_t(utf8.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << charset << ": " << utf8;
    out.resize(std::size_t(length));
    return {out.begin(), out.end()};
}

std::string srtFile(const std::vector<std::string>& lines) {
    std::string file;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Cue i starts at second 10 + 3i and ends 900 ms later, e.g. the third cue (i = 2) runs
        // from 00:00:16,000 to 00:00:16,900.
        const std::string second = std::to_string(10 + 3 * i);
        // Every line ends in CRLF and cues are separated by one blank line; the last cue ends in a
        // single CRLF with no blank line after it.
        file += (i > 0 ? "\r\n" : "") + std::to_string(i + 1) + "\r\n00:00:" + second +
                ",000 --> 00:00:" + second + ",900\r\n" + lines[i] + "\r\n";
    }
    return file;
}

std::string oneCueFile(const std::string& line) {
    return srtFile({line});
}

// Short lines of the kind Czech subtitle files hold; a one-cue file gives the detector the least
// to go on.
const std::vector<std::string> czechLines{
    "Čtvrtek ráno",          "Kůň běží.",
    "Půjdeme domů?",         "Děkuji, máte pravdu.",
    "Řekni mu, ať přijde.",  "Už je pozdě.",
    "To je ale překvapení!", "Kde jsi byl včera večer?",
    "Nevím, co říct.",       "Ještě chvíli počkej.",
    "Šťastnou cestu!",       "Žádný strach.",
    "Ďábel nikdy nespí.",    "Ťukej pořádně.",
    "Ňadra matky přírody.",  "Účet, prosím.",
    "Dobrou noc, zlato.",    "Proč se směješ?",
    "Musíme jít hned teď.",  "Zavolej mi zítra.",
    "Ó, jak krásné!",        "Tři sta třicet tři stříbrných stříkaček.",
    "Byl to dlouhý den.",    "Čekám na tebe už hodinu.",
    "Mám hlad jako vlk.",    "Ten film byl úžasný.",
    "Přestaň lhát!",         "Všechno bude v pořádku.",
    "Kolik je hodin?",       "Pojď sem, ty kluku.",
};

TEST(SRTTextDecoding, ShortCzechFilesInWindows1250KeepTheirLetters) {
    // Each window of 1 to 3 consecutive lines starts at every index and wraps with the modulo, so
    // each of the 30 lines opens a one-cue file once.
    for (std::size_t cues = 1; cues <= 3; ++cues) {
        int intact = 0;
        for (std::size_t first = 0; first < czechLines.size(); ++first) {
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < cues; ++i) {
                lines.push_back(czechLines[(first + i) % czechLines.size()]);
            }
            const std::string file = srtFile(lines);
            const std::string decoded = SRTImporter::decodeText(encodeAs(file, "windows-1250"));
            EXPECT_EQ(decoded, file);
            // The tally only feeds the printed summary; any mismatch has already failed the test
            // through EXPECT_EQ.
            intact += decoded == file ? 1 : 0;
        }
        std::cout << cues << "-cue files: " << intact << " of " << czechLines.size() << " intact\n";
    }
}

TEST(SRTTextDecoding, WesternAndUnicodeFilesAreNotTakenForCzech) {
    const std::vector<std::pair<std::string, const char*>> controls{
        {"Où est la gare ? Ça dépend, garçon.", "windows-1252"},
        {"Il était une fois, à la fenêtre, un château.", "windows-1252"},
        {"¿Mañana? Sí, señor, a las ocho.", "windows-1252"},
        {"Lui è già qui, però non può restare.", "windows-1252"},
        {"Não, obrigado. A reunião começa às três.", "windows-1252"},
        {"Die Straße ist schön, aber für Füße zu groß.", "windows-1252"},
        {"Bjørn så på søen, og Åse smilte.", "ISO-8859-1"},
        {"Привет, как дела? Всё хорошо, спасибо.", "windows-1251"},
    };
    // Each control is a one-cue file, the shortest input the Czech test uses too.
    for (const auto& [line, charset] : controls) {
        const std::string file = oneCueFile(line);
        EXPECT_EQ(SRTImporter::decodeText(encodeAs(file, charset)), file) << charset;
    }
    // Unicode files pass through whatever they say.
    for (const auto& line : {czechLines[0], czechLines[1], std::string("Où est la gare ?")}) {
        const std::string file = oneCueFile(line);
        // UTF-8 without a byte-order mark must come back byte for byte.
        EXPECT_EQ(SRTImporter::decodeText(Bytes(file.begin(), file.end())), file);
        // The FF FE mark is added by hand ahead of the converted little-endian units.
        Bytes utf16{0xFF, 0xFE};
        const Bytes units = encodeAs(file, "UTF-16LE");
        utf16.insert(utf16.end(), units.begin(), units.end());
        // decodeText keeps the mark, in its UTF-8 form, in front of the converted text.
        EXPECT_EQ(SRTImporter::decodeText(utf16), "\xEF\xBB\xBF" + file); // parse drops the mark
    }
}

} // namespace
} // namespace vendra

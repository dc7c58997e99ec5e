/*
 * The interface text keys are written once, as the X-macro VENDRA_TEXT_KEYS, and expanded three
 * times. They become the TextKey enum, the allTextKeys array, and the name array behind textId().
 * All three expansions walk the same list in the same order, so a key's numeric value, its
 * position in allTextKeys and the index of its name always agree. textId() and textKeyFromId()
 * depend on that agreement. Adding a key takes one X(...) line, and where that line goes sets the
 * value of every key after it.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vendra {

// Every interface text, by the key under which each language's table holds it. The keys are the
// message ids of the translation files; keys ending in "Fmt" are formats (see formatText).
#define VENDRA_TEXT_KEYS(X)                                                                        \
    X(dropTitle)                                                                                   \
    X(dropSubtitle)                                                                                \
    X(chooseFile)                                                                                  \
    X(statusReady)                                                                                 \
    X(statusDownloadingFmt)                                                                        \
    X(statusLoadingModelFmt)                                                                       \
    X(statusExtracting)                                                                            \
    X(statusTranscribingFmt)                                                                       \
    X(statusDoneFmt)                                                                               \
    X(modelPicker)                                                                                 \
    X(audioLanguage)                                                                               \
    X(autoDetect)                                                                                  \
    X(audioFollowApp)                                                                              \
    X(regenerate)                                                                                  \
    X(regenerateHelp)                                                                              \
    X(sidebarToggle)                                                                               \
    X(sidebarToggleHelp)                                                                           \
    X(exportSRT)                                                                                   \
    X(exportSRTHelp)                                                                               \
    X(appSettings)                                                                                 \
    X(openVideo)                                                                                   \
    X(openVideoHelp)                                                                               \
    X(openVideoNoTranscription)                                                                    \
    X(importSRT)                                                                                   \
    X(addCue)                                                                                      \
    X(deleteCue)                                                                                   \
    X(duplicateCue)                                                                                \
    X(setStartHere)                                                                                \
    X(setStartHereHelp)                                                                            \
    X(setEndHere)                                                                                  \
    X(setEndHereHelp)                                                                              \
    X(projectMenu)                                                                                 \
    X(saveProject)                                                                                 \
    X(saveProjectHelp)                                                                             \
    X(saveProjectAs)                                                                               \
    X(openProject)                                                                                 \
    X(openProjectHelp)                                                                             \
    X(missingVideoNote)                                                                            \
    X(unsavedBadge)                                                                                \
    X(quitSaveTitle)                                                                               \
    X(quitSaveMessage)                                                                             \
    X(saveButton)                                                                                  \
    X(dontSaveButton)                                                                              \
    X(keepSubtitlesTitle)                                                                          \
    X(keepSubtitlesMessage)                                                                        \
    X(keepSubtitlesKeep)                                                                           \
    X(keepSubtitlesDelete)                                                                         \
    X(longVideoTitle)                                                                              \
    X(longVideoMessageFmt)                                                                         \
    X(continueButton)                                                                              \
    X(rulesSection)                                                                                \
    X(maxCharsPerLineFmt)                                                                          \
    X(maxLinesFmt)                                                                                 \
    X(maxCPSFmt)                                                                                   \
    X(minDurationFmt)                                                                              \
    X(maxDurationFmt)                                                                              \
    X(pauseBreakFmt)                                                                               \
    X(rulesNote)                                                                                   \
    X(previewSizeSection)                                                                          \
    X(previewSizeNote)                                                                             \
    X(sizeBasic)                                                                                   \
    X(sizeMedium)                                                                                  \
    X(sizeLarge)                                                                                   \
    X(modelsSection)                                                                               \
    X(notDownloaded)                                                                               \
    X(deleteModelHelp)                                                                             \
    X(downloadModelHelp)                                                                           \
    X(deleteConfirmTitleFmt)                                                                       \
    X(deleteButtonFmt)                                                                             \
    X(deleteConfirmMessage)                                                                        \
    X(cancel)                                                                                      \
    X(modelSmall)                                                                                  \
    X(modelTurboCompact)                                                                           \
    X(modelTurbo)                                                                                  \
    X(modelLarge)                                                                                  \
    X(supportTab)                                                                                  \
    X(supportTitle)                                                                                \
    X(supportMessage)                                                                              \
    X(supportButton)                                                                               \
    X(donateLink)                                                                                  \
    X(checkForUpdates)                                                                             \
    X(updateAvailableFmt)                                                                          \
    X(updateDownloadButton)                                                                        \
    X(updateDismiss)                                                                               \
    X(updateUpToDateTitle)                                                                         \
    X(updateUpToDateMessageFmt)                                                                    \
    X(updateCheckFailedTitle)                                                                      \
    X(updateCheckFailedMessage)                                                                    \
    X(updatesSection)                                                                              \
    X(autoCheckToggle)                                                                             \
    X(currentVersionFmt)                                                                           \
    X(checkNowButton)                                                                              \
    X(pathsSection)                                                                                \
    X(openPathTitle)                                                                               \
    X(openPathDefault)                                                                             \
    X(exportPathTitle)                                                                             \
    X(exportPathDefault)                                                                           \
    X(resetPathHelp)                                                                               \
    X(choosePathHelp)                                                                              \
    X(chooseFolderPrompt)                                                                          \
    X(generalTab)                                                                                  \
    X(languageSection)                                                                             \
    X(langSystem)                                                                                  \
    X(langCzech)                                                                                   \
    X(langEnglish)                                                                                 \
    X(langSpanish)                                                                                 \
    X(langGerman)                                                                                  \
    X(langPolish)                                                                                  \
    X(langFrench)                                                                                  \
    X(langItalian)                                                                                 \
    X(langDutch)                                                                                   \
    X(langJapanese)                                                                                \
    X(langPortuguese)                                                                              \
    X(colStart)                                                                                    \
    X(colEnd)                                                                                      \
    X(colDuration)                                                                                 \
    X(colText)                                                                                     \
    X(cpsHelp)                                                                                     \
    X(cpsHelpHigh)                                                                                 \
    X(exportFailedFmt)                                                                             \
    X(downloadFailedFmt)                                                                           \
    X(saveProjectFailedFmt)                                                                        \
    X(openProjectFailedFmt)                                                                        \
    X(importSRTFailedFmt)                                                                          \
    X(menuFile)                                                                                    \
    X(menuEdit)                                                                                    \
    X(menuHelp)                                                                                    \
    X(quitApp)                                                                                     \
    X(undo)                                                                                        \
    X(redo)                                                                                        \
    X(aboutVendra)                                                                                 \
    X(aboutMessageFmt)                                                                             \
    X(play)                                                                                        \
    X(pause)                                                                                       \
    X(filterMedia)                                                                                 \
    X(filterSRT)                                                                                   \
    X(filterProject)                                                                               \
    X(moveCueTitle)                                                                                \
    X(startAfterEndMessageFmt)                                                                     \
    X(endBeforeStartMessageFmt)                                                                    \
    X(moveCueButton)                                                                               \
    X(pastVideoEndTitle)                                                                           \
    X(pastVideoEndMessageFmt)                                                                      \
    X(endAtVideoEndButton)                                                                         \
    X(timeFormatHint)                                                                              \
    X(replaceWorkTitle)                                                                            \
    X(replaceWorkMessage)                                                                          \
    X(restoreWorkTitle)                                                                            \
    X(restoreWorkMessageFmt)                                                                       \
    X(restoreButton)                                                                               \
    X(discardButton)                                                                               \
    X(overlapHelpFmt)                                                                              \
    X(durationHelp)                                                                                \
    X(durationShortFmt)                                                                            \
    X(durationLongFmt)                                                                             \
    X(lineTooLongFmt)                                                                              \
    X(tooManyLinesFmt)                                                                             \
    X(rulesNoteImported)                                                                           \
    X(resegmentButton)                                                                             \
    X(errNoConnection)                                                                             \
    X(errServerStatusFmt)                                                                          \
    X(errDownloadDamaged)                                                                          \
    X(errModelDamaged)                                                                             \
    X(errDiskFull)                                                                                 \
    X(errNoPermission)                                                                             \
    X(errFileMissing)                                                                              \
    X(errIsFolder)                                                                                 \
    X(errMediaMissing)                                                                             \
    X(errMediaUnreadable)                                                                          \
    X(errNoAudio)                                                                                  \
    X(errNotAProject)                                                                              \
    X(errOutOfMemory)                                                                              \
    X(errRecognition)                                                                              \
    X(errUnexpected)                                                                               \
    X(detailsButton)                                                                               \
    X(statusConnecting)                                                                            \
    X(downloadConfirmTitle)                                                                        \
    X(downloadConfirmMessageFmt)                                                                   \
    X(downloadButton)                                                                              \
    X(modelSizesFmt)                                                                               \
    X(modelOnDiskFmt)                                                                              \
    X(importWebVTT)                                                                                \
    X(exportWebVTT)                                                                                \
    X(filterWebVTT)                                                                                \
    X(importWebVTTFailedFmt)                                                                       \
    X(errNotWebVTT)                                                                                \
    X(openRecent)                                                                                  \
    X(clearRecent)                                                                                 \
    X(menuView)                                                                                    \
    X(fitTimeline)                                                                                 \
    X(menuTiming)                                                                                  \
    X(playPause)                                                                                   \
    X(playCue)                                                                                     \
    X(nextCue)                                                                                     \
    X(previousCue)                                                                                 \
    X(moveStartMenu)                                                                               \
    X(moveEndMenu)                                                                                 \
    X(moveCueMenu)                                                                                 \
    X(stepEarlier)                                                                                 \
    X(stepLater)                                                                                   \
    X(frameEarlier)                                                                                \
    X(frameLater)                                                                                  \
    X(moveRefused)                                                                                 \
    X(splitCue)                                                                                    \
    X(splitRefused)                                                                                \
    X(splitAtCursorRefused)                                                                        \
    X(mergeCues)                                                                                   \
    X(shiftTimes)                                                                                  \
    X(shiftPrompt)                                                                                 \
    X(shiftRefused)                                                                                \
    X(findReplace)                                                                                 \
    X(findLabel)                                                                                   \
    X(replaceLabel)                                                                                \
    X(matchCase)                                                                                   \
    X(wholeWords)                                                                                  \
    X(findNext)                                                                                    \
    X(replaceOne)                                                                                  \
    X(replaceAllButton)                                                                            \
    X(notFound)                                                                                    \
    X(replacedCountFmt)

// No enumerator has an initializer, so values run from 0 in list order: dropTitle is 0,
// dropSubtitle 1, and so on. textId() uses a key's value directly as an array index.
enum class TextKey {
// Each listed name becomes one enumerator. The helper macro is undefined right after, so the other
// expansions can define their own helpers freely.
#define VENDRA_TEXT_KEY_CASE(name) name,
    VENDRA_TEXT_KEYS(VENDRA_TEXT_KEY_CASE)
#undef VENDRA_TEXT_KEY_CASE
};

// The element type and count are deduced from the initializers, so the size always equals the
// number of keys. The name array takes its size from here, and textKeyFromId() turns a matched
// index back into a key through this array. Iterating it visits every key in list order.
inline constexpr std::array allTextKeys = {
#define VENDRA_TEXT_KEY_VALUE(name) TextKey::name,
    VENDRA_TEXT_KEYS(VENDRA_TEXT_KEY_VALUE)
#undef VENDRA_TEXT_KEY_VALUE
};

// The key's name, which is also its message id ("dropTitle").
std::string_view textId(TextKey key);
// The key with this name, if any (e.g. for a model's display text key).
std::optional<TextKey> textKeyFromId(std::string_view id);

} // namespace vendra

#pragma once

#include "app/TranscriptionTypes.h"
#include "localization/TextKey.h"

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vendra {

class AppState;
class UpdateChecker;

// Where the models tab measures and deletes models (ModelStore in the application).
struct ModelDisk {
    std::function<std::optional<std::int64_t>(WhisperModel)> sizeOnDisk;
    std::function<void(WhisperModel)> remove;

    static ModelDisk standard();
};

// A size on disk in the interface language's file-size style ("1.6 GB").
QString fileSizeText(std::int64_t bytes);

// One folder preference: its title, the chosen path (or the default text), a reset button
// while a folder is chosen and a button that opens the folder picker.
class FolderRow : public QWidget {
    Q_OBJECT

public:
    FolderRow(TextKey title, TextKey defaultText,
              std::function<std::optional<std::filesystem::path>()> read,
              std::function<void(const std::optional<std::filesystem::path>&)> write,
              QWidget* parent = nullptr);

    void refresh();
    QToolButton& resetButton() { return *reset_; }
    QLabel& pathLabel() { return *path_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose();

    TextKey titleKey_;
    TextKey defaultKey_;
    std::function<std::optional<std::filesystem::path>()> read_;
    std::function<void(const std::optional<std::filesystem::path>&)> write_;
    QLabel* title_;
    QLabel* path_;
    QToolButton* reset_;
    QToolButton* choose_;
};

// The models tab: one row per model with its size on disk (or "not downloaded") and a delete
// button, the running download's progress, or a download button.
class ModelsTab : public QWidget {
    Q_OBJECT

public:
    ModelsTab(AppState& state, ModelDisk disk, QWidget* parent = nullptr);

    // Measures every model again.
    void refreshSizes();
    const std::map<WhisperModel, std::int64_t>& modelSizes() const { return modelSizes_; }

    QToolButton& deleteButton(WhisperModel model) { return *rows_.at(model).remove; }
    QToolButton& downloadButton(WhisperModel model) { return *rows_.at(model).download; }
    QProgressBar& progressBar(WhisperModel model) { return *rows_.at(model).progress; }
    QToolButton& stopButton(WhisperModel model) { return *rows_.at(model).stop; }
    QLabel& sizeLabel(WhisperModel model) { return *rows_.at(model).size; }

    // Asks whether to delete the model (a dialog); answers true to go ahead. Replaceable by
    // the tests.
    std::function<bool(WhisperModel)> confirmDeletion;

    bool event(QEvent* event) override;

private:
    struct Row {
        QLabel* name;
        QLabel* size;
        QToolButton* remove;
        QToolButton* download;
        QWidget* progressBox;
        QProgressBar* progress;
        QLabel* percent;
        QToolButton* stop;
    };
    void refreshRows();
    void retranslate();
    void askToDelete(WhisperModel model);
    bool confirmWithDialog(WhisperModel model);

    AppState& state_;
    ModelDisk disk_;
    std::map<WhisperModel, std::int64_t> modelSizes_;
    std::optional<WhisperModel> modelToDelete_;
    std::map<WhisperModel, Row> rows_;
    QLabel* heading_;
};

// The settings window: General (interface language, default folders, update checks), Models
// (downloaded models) and Support.
class AppSettingsWindow : public QDialog {
    Q_OBJECT

public:
    AppSettingsWindow(AppState& state, UpdateChecker& updates, ModelDisk disk,
                      QWidget* parent = nullptr);

    QTabWidget& tabs() { return *tabs_; }
    ModelsTab& modelsTab() { return *models_; }
    QComboBox& languagePicker() { return *language_; }
    FolderRow& openFolderRow() { return *openRow_; }

    bool event(QEvent* event) override;

private:
    QWidget* makeGeneralTab();
    QWidget* makeSupportTab();
    void retranslate();
    void refreshGeneral();

    AppState& state_;
    UpdateChecker& updates_;
    QTabWidget* tabs_;
    ModelsTab* models_;
    QComboBox* language_ = nullptr;
    QLabel* languageHeading_ = nullptr;
    QLabel* pathsHeading_ = nullptr;
    QLabel* updatesHeading_ = nullptr;
    FolderRow* openRow_ = nullptr;
    FolderRow* exportRow_ = nullptr;
    QCheckBox* autoCheck_ = nullptr;
    QLabel* version_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QLabel* supportTitle_ = nullptr;
    QLabel* supportMessage_ = nullptr;
    QPushButton* supportButton_ = nullptr;
    QPushButton* siteLink_ = nullptr;
};

} // namespace vendra

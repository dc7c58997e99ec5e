#include "ui/app/WindowApplication.h"

#include "app/TranscriptionService.h"
#include "app/state/AppState.h"
#include "ui/app/InstanceChannel.h"
#include "ui/preview/MediaPlayerModel.h"
#include "ui/window/MainWindow.h"
#include "updates/UpdateChecker.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace vendra {
namespace {

// Whether Qt has a screen to open the window on: an X or Wayland display, or a platform the
// caller chose (offscreen in tests).
bool hasDisplay() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

} // namespace

void ProjectHandOver::setState(AppState* state) {
    state_ = state;
    if (state_ && pending_) {
        const std::filesystem::path file = *pending_;
        pending_.reset();
        open({file});
    }
}

void ProjectHandOver::open(const std::vector<std::filesystem::path>& files) {
    if (files.empty()) {
        return;
    }
    if (!state_) {
        pending_ = files.front();
        return;
    }
    if (state_->isBusy()) {
        return;
    }
    state_->openProjectFile(files.front());
}

int runWindowApplication(int& argc, char** argv,
                         const std::vector<std::filesystem::path>& handedOver) {
    if (!hasDisplay()) {
        // Qt would abort; a terminal user most likely wants the command line.
        std::cerr << "Okno nelze otevřít: není k dispozici žádný displej (DISPLAY ani "
                     "WAYLAND_DISPLAY). Pro příkazový řádek viz vendra --help.\n"
                  << std::flush;
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Vendra"));
    QApplication::setOrganizationName(QStringLiteral("Vendra"));
    QApplication::setDesktopFileName(QStringLiteral("vendra"));
    QApplication application(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/vendra.svg")));

    QStringList files;
    for (const std::filesystem::path& file : handedOver) {
        files << QString::fromStdString(std::filesystem::absolute(file).string());
    }
    InstanceChannel channel;
    if (const std::optional<QString> socket = InstanceChannel::socketPath()) {
        if (InstanceChannel::forward(*socket, files)) {
            return 0;
        }
        channel.listen(*socket);
    }

    AppState state(
        AppStateServices::standard(std::make_unique<TranscriptionService>(), mediaPlayerFactory()));
    UpdateChecker updates;

    ProjectHandOver handOver;
    handOver.open(handedOver);
    MainWindow window(state, updates);
    QObject::connect(&channel, &InstanceChannel::filesReceived, &window,
                     [&](const QStringList& received) {
                         std::vector<std::filesystem::path> paths;
                         for (const QString& file : received) {
                             paths.emplace_back(file.toStdString());
                         }
                         handOver.open(paths);
                         window.showNormal();
                         window.raise();
                         window.activateWindow();
                     });
    window.show();
    // Once the window is up: unsaved work left by a run that did not end cleanly is offered
    // back, the state is known to the hand-over, an automatic update check runs if due, a
    // project handed over meanwhile opens (asking first about restored work), and the list of
    // changes shows once.
    QTimer::singleShot(0, &window, [&] {
        state.offerRecovery();
        updates.checkIfDue(state.autoCheckUpdates());
        handOver.setState(&state);
        state.showWhatsNewIfUpdated();
    });
    return QApplication::exec();
}

} // namespace vendra

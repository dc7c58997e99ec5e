// Entry of the window tests: GoogleTest inside a QApplication on the offscreen platform (unless
// the caller chose another, e.g. xcb under Xvfb), with a private 0700 runtime folder and the
// preferences of this process in a private temporary folder.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir runtime;
    QTemporaryDir preferences;
    if (!runtime.isValid() || !preferences.isValid()) {
        return 2;
    }
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication application(argc, argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    return RUN_ALL_TESTS();
}

// Entry of the Qt test programs: GoogleTest inside a QCoreApplication, with the preferences
// (QSettings) of this process in a private temporary folder, so tests running side by side
// never share or touch the user's settings.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    QTemporaryDir preferences;
    if (!preferences.isValid()) {
        return 2;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, preferences.path());
    return RUN_ALL_TESTS();
}

// The widget tests' main: a QApplication on Qt's offscreen platform, with
// a screen large enough for the 720-pixel-high main window (the offscreen
// screen is 800 x 600 unless a configuration file says otherwise).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir config_dir;
    const QString config = config_dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "test-screen", "x": 0, "y": 0, "width": 1280,
                      "height": 1024, "dpi": 96, "dpr": 1}]})") < 0) {
        return EXIT_FAILURE;
    }
    file.close();
    const QByteArray platform = "offscreen:configfile=" + QFile::encodeName(config);
    qputenv("QT_QPA_PLATFORM", platform);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}

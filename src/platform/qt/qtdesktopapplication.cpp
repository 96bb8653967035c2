#include "qtdesktopapplication.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

namespace rb::platform::qt {

namespace {

QtMessageHandler g_previous_handler = nullptr;

// Qt reports a window system it cannot reach as a fatal message and then
// aborts; the tool says so in its own words and exits 1.
void startup_message_handler(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "ringblocker: cannot open the main window: %s\n",
                     message.toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(DesktopApplication::kExitNoDisplay);
    }
    if (g_previous_handler) {
        g_previous_handler(type, context, message);
    }
}

}  // namespace

struct DesktopApplication::App {
    App(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

DesktopApplication::DesktopApplication(int& argc, char** argv) {
    g_previous_handler = qInstallMessageHandler(startup_message_handler);
    app_ = std::make_unique<App>(argc, argv);
    qInstallMessageHandler(g_previous_handler);
    QApplication::setApplicationName(QStringLiteral("Kestrova Ringblocker"));
    QApplication::setDesktopFileName(QStringLiteral("ringblocker"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ringblocker/ringblocker.png")));
}

DesktopApplication::~DesktopApplication() = default;

}  // namespace rb::platform::qt

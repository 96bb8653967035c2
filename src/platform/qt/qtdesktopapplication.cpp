#include "qtdesktopapplication.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rb::platform::qt {

namespace {

QtMessageHandler g_previous_handler = nullptr;

// Qt's own messages while the application starts, held back: when it
// starts, they are passed on as they came; when it cannot reach the window
// system, the tool says so in one line of its own instead.
struct HeldMessage {
    QtMsgType type;
    QString category;
    QString text;
};
std::vector<HeldMessage>* g_held = nullptr;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return "unset";
    }
    // Appended: g++ 12 at -O3 warns falsely on "'" + std::string.
    return std::string("'").append(value).append("'");
}

// Qt reports a window system it cannot reach as a fatal message and then
// aborts; the tool says so in its own words and exits 1.
void startup_message_handler(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "ringblocker: cannot open the main window: no display could be reached "
                     "(DISPLAY %s, WAYLAND_DISPLAY %s)\n",
                     variable("DISPLAY").c_str(), variable("WAYLAND_DISPLAY").c_str());
        std::fflush(stderr);
        std::_Exit(DesktopApplication::kExitNoDisplay);
    }
    if (g_held != nullptr) {
        g_held->push_back(
            {type, QString::fromUtf8(context.category ? context.category : ""), message});
    } else if (g_previous_handler) {
        g_previous_handler(type, context, message);
    }
}

}  // namespace

struct DesktopApplication::App {
    App(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

DesktopApplication::DesktopApplication(int& argc, char** argv) {
    std::vector<HeldMessage> held;
    g_held = &held;
    g_previous_handler = qInstallMessageHandler(startup_message_handler);
    app_ = std::make_unique<App>(argc, argv);
    qInstallMessageHandler(g_previous_handler);
    g_held = nullptr;
    for (const HeldMessage& message : held) {
        const QByteArray category = message.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(message.type, context, message.text);
    }
    QApplication::setApplicationName(QStringLiteral("Kestrova Ringblocker"));
    QApplication::setDesktopFileName(QStringLiteral("ringblocker"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ringblocker/ringblocker.png")));
}

DesktopApplication::~DesktopApplication() = default;

}  // namespace rb::platform::qt

#include "qtguisession.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace rb::platform::qt {

namespace {
const char* const kPlatformVariable = "QT_QPA_PLATFORM";
const QByteArray kOffscreenPlatform = QByteArrayLiteral("offscreen");
char kProgramName[] = "ringblocker";

// Qt notes on stderr that a batch run has no XDG_RUNTIME_DIR, which only
// matters to programs that keep files there; this one keeps none, so the
// note is dropped and every other message goes on as before.
const QString kRuntimeDirNote = QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set");
QtMessageHandler previous_handler = nullptr;

void quiet_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(kRuntimeDirNote)) {
        return;
    }
    if (previous_handler != nullptr) {
        previous_handler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
}  // namespace

struct GuiSession::App {
    // QGuiApplication keeps references to argc and argv for its lifetime.
    int argc = 1;
    char* argv[2] = {kProgramName, nullptr};
    std::unique_ptr<QGuiApplication> app;
    bool handler_installed = false;
};

GuiSession::GuiSession() : app_(std::make_unique<App>()) {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty(kPlatformVariable)) {
        qputenv(kPlatformVariable, kOffscreenPlatform);
    }
    previous_handler = qInstallMessageHandler(quiet_handler);
    app_->app = std::make_unique<QGuiApplication>(app_->argc, app_->argv);
    app_->handler_installed = true;
}

GuiSession::~GuiSession() {
    if (app_->handler_installed) {
        app_->app.reset();
        qInstallMessageHandler(previous_handler);
        previous_handler = nullptr;
    }
}

}  // namespace rb::platform::qt

// The Qt main window's keys for the shell and its drops under the
// offscreen platform: the arrows and Return queued as key events whatever
// has the focus (and no button acting on them), a dropped file queued with
// its path's exact bytes, a drop that names no local file refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <vector>

#include "platform/qt/qtshellplatform.h"
#include "polledevents.h"
#include "shell/shellevents.h"
#include "shell/windowlayout.h"

namespace rb::platform::qt {
namespace {

using shell::PolledEvent;
using Events = std::vector<PolledEvent>;

PolledEvent drop_event(std::string path) {
    return {shell::kEventDrop, 0, 0, -1, -1, false, std::move(path)};
}

// A URI list as a drag from another program hands it over: its bytes as
// they are (a QMimeData made with setData would tidy them as URLs).
class RawUriList final : public QMimeData {
public:
    explicit RawUriList(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& type) const override {
        return type == QStringLiteral("text/uri-list");
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        return hasFormat(type) ? QVariant(bytes_) : QVariant();
    }

private:
    QByteArray bytes_;
};

QByteArray this_host() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray(host);
}

class QtOutsideInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform.open_main_window(shell::kMainWindow));
        for (const shell::ControlSpec& spec : shell::kControls) {
            platform.create_control(spec);
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->findChild<QWidget*>(QStringLiteral("control-1"))) {
                window = top;
            }
        }
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        drain();
    }
    void TearDown() override { platform.destroy_main_window(); }

    QWidget* control(int number) const {
        return window->findChild<QWidget*>(QStringLiteral("control-%1").arg(number));
    }
    std::vector<PolledEvent> drain() { return drain_events(platform); }
    // A drop of this URI list at a point of the map; whether the drag was
    // taken when it entered.
    bool drop(const QByteArray& uri_list) {
        RawUriList mime(uri_list);
        return drop(mime);
    }
    // Qt delivers a drop to the widget that took the drag when it entered.
    bool drop(const QMimeData& mime) {
        const QPoint at(100, 100);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        return enter.isAccepted();
    }

    QtShellPlatform platform;
    QWidget* window = nullptr;
};

TEST_F(QtOutsideInputTest, ArrowsAndReturnAreKeyEventsWhateverHasTheFocus) {
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        PolledEvent event;
    };
    const std::vector<Press> presses = {
        {Qt::Key_Left, Qt::NoModifier, {shell::kEventKey, 0, shell::kKeyLeft, -1, -1, false}},
        {Qt::Key_Right, Qt::ShiftModifier, {shell::kEventKey, 0, shell::kKeyRight, -1, -1, true}},
        {Qt::Key_Up, Qt::NoModifier, {shell::kEventKey, 0, shell::kKeyUp, -1, -1, false}},
        {Qt::Key_Down, Qt::ShiftModifier, {shell::kEventKey, 0, shell::kKeyDown, -1, -1, true}},
        {Qt::Key_Return, Qt::NoModifier, {shell::kEventKey, 0, shell::kKeyReturn, -1, -1, false}},
        {Qt::Key_Enter,
         Qt::KeypadModifier,
         {shell::kEventKey, 0, shell::kKeyReturn, -1, -1, false}},
    };
    QWidget* load = control(shell::kLoadButton);
    QWidget* save = control(shell::kSaveButton);
    for (QWidget* focused : std::vector<QWidget*>{nullptr, load, save}) {
        if (focused) {
            focused->setFocus(Qt::TabFocusReason);
        }
        for (const Press& p : presses) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
            QTest::keyClick(target, p.key, p.modifiers);
            EXPECT_EQ(drain(), std::vector<PolledEvent>{p.event})
                << "key " << p.key << " with focus on " << (focused ? "a button" : "nothing");
            EXPECT_EQ(QApplication::focusWidget(), focused) << "the focus stays";
        }
    }
    // Other keys are not the shell's; Space still presses the button.
    QTest::keyClick(save, Qt::Key_Space);
    const Events pressed = {{shell::kEventControl, shell::kSaveButton, 0}};
    EXPECT_EQ(drain(), pressed);
    QTest::keyClick(save, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_TRUE(drain().empty());
}

TEST_F(QtOutsideInputTest, ADroppedFileIsADropEventWithItsPathsExactBytes) {
    struct Case {
        QByteArray uri_list;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"file:///tmp/alpine.trk\r\n", "/tmp/alpine.trk"},
        {"file:///tmp/with%20space/%E4.trk\r\n", "/tmp/with space/\xe4.trk"},
        {"file://localhost/tmp/x.trk\r\n", "/tmp/x.trk"},
        {"file://" + this_host() + "/tmp/here.trk\n", "/tmp/here.trk"},
        {"# a comment\r\nfile:///tmp/first.trk\r\nfile:///tmp/second.trk\r\n", "/tmp/first.trk"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(drop(c.uri_list)) << c.uri_list.constData();
        EXPECT_EQ(drain(), Events{drop_event(c.path)}) << c.uri_list.constData();
    }
    // A file: URI that names no local file, or names it badly: the drag is
    // taken, and the drop is refused for the shell to say so.
    for (const QByteArray& refused :
         {QByteArray("file://otherhost.example/tmp/desert.trk\r\n"),
          QByteArray("file:///tmp/desert.trk%00.evil\r\n"), QByteArray("file:///tmp/%zz.trk\n")}) {
        EXPECT_TRUE(drop(refused)) << refused.constData();
        EXPECT_EQ(drain(), (Events{{shell::kEventDrop, 0, shell::kDropRefused}}))
            << refused.constData();
    }
    EXPECT_FALSE(drop("https://example.org/a.trk\r\n")) << "only files are taken";
    EXPECT_TRUE(drain().empty());
    EXPECT_FALSE(drop(""));
    EXPECT_TRUE(drain().empty());
}

TEST_F(QtOutsideInputTest, TheWindowTakesDropsThroughQtsOwnUrls) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Grüne Hügel.trk"))});
    EXPECT_TRUE(drop(mime));
    EXPECT_EQ(drain(), Events{drop_event("/tmp/Gr\xc3\xbcne H\xc3\xbcgel.trk")});
    EXPECT_TRUE(window->acceptDrops());
}

}  // namespace
}  // namespace rb::platform::qt

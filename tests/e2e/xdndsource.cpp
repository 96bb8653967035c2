// A drag source for the end-to-end tests: drops a URI list onto an X window
// by the XDND protocol, as a file manager does, and says what the target
// answered. The window must take drops (XdndAware); the list's bytes are
// handed over exactly as given.
//   xdndsource WINDOW ROOT_X ROOT_Y URI_LIST
// Prints "accepted" or "refused" (the target's last status, and its finish
// where it sends one); exit status 0 when the protocol ran to its end, 1
// when the target did not answer in time or cannot take drops, 2 usage.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long kXdndVersion = 5;
constexpr auto kAnswerTime = std::chrono::seconds(10);

struct Atoms {
    Atom aware, enter, position, status, leave, drop, finished, selection, action_copy, uri_list;
};

Atoms intern(Display* display) {
    const auto a = [display](const char* name) { return XInternAtom(display, name, False); };
    return {a("XdndAware"),      a("XdndEnter"),    a("XdndPosition"), a("XdndStatus"),
            a("XdndLeave"),      a("XdndDrop"),     a("XdndFinished"), a("XdndSelection"),
            a("XdndActionCopy"), a("text/uri-list")};
}

void send(Display* display, Window target, Atom type, const long (&data)[5]) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) {
        event.xclient.data.l[i] = data[i];
    }
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Waits for a client message of this type to source, answering requests
// for the selection's data meanwhile; false when none came in time.
bool wait_for(Display* display, Window source, const Atoms& atoms, Atom type,
              const std::string& uri_list, XClientMessageEvent& got) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = request.selection;
                reply.xselection.target = request.target;
                reply.xselection.time = request.time;
                reply.xselection.property = None;
                if (request.target == atoms.uri_list) {
                    XChangeProperty(display, request.requestor, request.property, atoms.uri_list, 8,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(uri_list.data()),
                                    static_cast<int>(uri_list.size()));
                    reply.xselection.property = request.property;
                }
                XSendEvent(display, request.requestor, False, NoEventMask, &reply);
                XFlush(display);
            } else if (event.type == ClientMessage && event.xclient.window == source &&
                       event.xclient.message_type == type) {
                got = event.xclient;
                return true;
            }
        }
        struct timespec pause {
            0, 5'000'000
        };
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: xdndsource WINDOW ROOT_X ROOT_Y URI_LIST\n");
        return 2;
    }
    const auto target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const long x = std::strtol(argv[2], nullptr, 10);
    const long y = std::strtol(argv[3], nullptr, 10);
    const std::string uri_list = argv[4];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xdndsource: no display\n");
        return 1;
    }
    const Atoms atoms = intern(display);
    const Window source =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, target, atoms.aware, 0, 1, False, XA_ATOM, &type, &format,
                           &count, &after, &value) != Success ||
        count == 0) {
        std::fprintf(stderr, "xdndsource: window 0x%lx takes no drops\n", target);
        return 1;
    }
    const long version = std::min(kXdndVersion, *reinterpret_cast<long*>(value));
    XFree(value);

    const long s = static_cast<long>(source);
    send(display, target, atoms.enter, {s, version << 24, static_cast<long>(atoms.uri_list), 0, 0});
    send(display, target, atoms.position,
         {s, 0, (x << 16) | (y & 0xFFFF), CurrentTime, static_cast<long>(atoms.action_copy)});
    XClientMessageEvent status{};
    if (!wait_for(display, source, atoms, atoms.status, uri_list, status)) {
        std::fprintf(stderr, "xdndsource: no status from the target\n");
        return 1;
    }
    if ((status.data.l[1] & 1) == 0) {
        send(display, target, atoms.leave, {s, 0, 0, 0, 0});
        std::printf("refused\n");
        return 0;
    }
    send(display, target, atoms.drop, {s, 0, CurrentTime, 0, 0});
    XClientMessageEvent finished{};
    if (!wait_for(display, source, atoms, atoms.finished, uri_list, finished)) {
        std::fprintf(stderr, "xdndsource: the target did not finish the drop\n");
        return 1;
    }
    std::printf("%s\n", (finished.data.l[1] & 1) != 0 ? "accepted" : "refused");
    XCloseDisplay(display);
    return 0;
}

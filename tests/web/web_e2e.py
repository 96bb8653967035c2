#!/usr/bin/env python3
"""The browser test of the page (dist's ringblocker.html, or the one the
build makes) in Debian's headless Chromium, driven over the DevTools
protocol with the page's real input events.

Opened from file://: a track loaded through the file chooser, the preview
read from the canvas against `ringblocker-cli render` pixel for pixel
(caption included), hover (the red disk and the coordinates), a click's
block, keyboard placement, undo and redo, a save where the browser has no
save picker (the download, its name and bytes against `ringblocker-cli
place`, and the log saying it went to the browser), a refused track that
changes nothing but the log, the unsaved-changes question with its three
answers, a drop, the browser's own question before an unsaved page is left,
and no network request after the page loaded. Served from 127.0.0.1 (the
origin-private file system needs an origin): a save through a stand-in save
picker that writes into that file system with the same writable-stream
calls, "gespeichert" and the bytes against `place`. A failure leaves a
screenshot of the page and says what it last saw.
"""

import argparse
import base64
import functools
import http.server
import os
import subprocess
import sys
import threading
import time
import traceback

here = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [here, os.path.join(os.path.dirname(here), "e2e")]
from cdpclient import Browser, ProtocolError  # noqa: E402
# The desktop's end-to-end test: the same window, pictures and disks.
from desktop_e2e import (LOAD_BUTTON, PREVIEW_AT, SAVE_BUTTON, TITLE,  # noqa: E402
                         Failure, Picture, placement_radius, read_bmp, with_disk)

OFF_MAP = (80, 700)            # client point in the window, off the map
LOG = "control-8"
COORDINATES = "control-9"
WAIT_SECONDS = 20
QUESTION_ANSWERS = ["Speichern", "Nicht speichern", "Abbrechen"]

# The keys as Chromium's input takes them: key, code, Windows key code.
KEYS = {
    "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39),
    "ArrowUp": ("ArrowUp", 38), "ArrowDown": ("ArrowDown", 40),
    "Enter": ("Enter", 13), "Escape": ("Escape", 27), "Tab": ("Tab", 9),
    "z": ("KeyZ", 90), "y": ("KeyY", 89), "o": ("KeyO", 79), "s": ("KeyS", 83),
    " ": ("Space", 32),
}
SHIFT, CONTROL = 8, 2

# Stand-in save picker of the served run: the file system's own handle,
# written through createWritable as a picked file is.
# Its close takes a while, so that a page which said "gespeichert" before
# the write was closed is caught.
OPFS_PICKER = """
window.rbPickerCalls = 0;
window.showSaveFilePicker = async (options) => {
    window.rbPickerCalls++;
    window.rbPickerOptions = options;
    const root = await navigator.storage.getDirectory();
    const file = await root.getFileHandle(options.suggestedName, {create: true});
    return {
        kind: file.kind,
        name: file.name,
        async createWritable() {
            const stream = await file.createWritable();
            return {
                write: data => stream.write(data),
                abort: () => stream.abort(),
                async close() {
                    await new Promise(done => setTimeout(done, 400));
                    await stream.close();
                    window.rbWriteClosed = true;
                },
            };
        },
    };
};
"""
# The saved file in the origin-private file system, as base64.
READ_OPFS = """(async () => {
    const root = await navigator.storage.getDirectory();
    const file = await (await root.getFileHandle("alpine_x.trk")).getFile();
    const bytes = new Uint8Array(await file.arrayBuffer());
    let s = "";
    for (let i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return btoa(s);
})()"""
NO_SAVE_PICKER = "delete window.showSaveFilePicker;"


# --- pictures ------------------------------------------------------------------

def differing(shot, expected):
    """The pixels where two pictures of one size differ."""
    wrong = []
    for y in range(min(shot.height, expected.height)):
        if shot.rows[y] != expected.rows[y]:
            wrong += [(x, y) for x in range(shot.width) if shot.pixel(x, y) != expected.pixel(x, y)]
    return wrong


def with_disks(picture, centres, radius):
    """The picture with the red disk the tool draws at each centre."""
    for x, y in centres:
        picture = with_disk(picture, x, y, radius)
    return picture


# --- the page --------------------------------------------------------------------

class Page:
    def __init__(self, browser, url, start_script, downloads):
        self.browser = browser
        target = browser.call("Target.createTarget", {"url": "about:blank"})
        self.session = browser.call("Target.attachToTarget",
                                    {"targetId": target["targetId"], "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Network", "DOM"):
            self.call(f"{domain}.enable")
        self.call("Page.setInterceptFileChooserDialog", {"enabled": True})
        if start_script:
            self.call("Page.addScriptToEvaluateOnNewDocument", {"source": start_script})
        if downloads:
            browser.call("Browser.setDownloadBehavior",
                         {"behavior": "allow", "downloadPath": downloads, "eventsEnabled": True})
        self.call("Page.navigate", {"url": url})
        browser.wait_event("Page.loadEventFired", WAIT_SECONDS)
        self.url = url
        wait_for("the window and its log", lambda: "ready..." in self.text(LOG))
        box = self.evaluate("""(() => { const a = document.getElementById("window");
            const b = a.getBoundingClientRect();
            return [b.left + a.clientLeft, b.top + a.clientTop]; })()""")
        self.origin = box

    def call(self, method, params=None, wait=True):
        return self.browser.call(method, params, self.session, wait)

    def evaluate(self, expression, await_promise=False):
        reply = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                               "awaitPromise": await_promise})
        if "exceptionDetails" in reply:
            raise Failure(f"the page threw on {expression[:60]!r}: {reply['exceptionDetails']}")
        return reply["result"].get("value")

    def requests(self):
        return [e["params"]["request"]["url"] for e in self.browser.events
                if e["method"] == "Network.requestWillBeSent" and e.get("sessionId") == self.session]

    def text(self, control):
        return self.evaluate(f'(document.getElementById("{control}") || {{}}).textContent || ""')

    def log_lines(self):
        return [line for line in self.text(LOG).split("\n") if line]

    def at(self, x, y):
        return self.origin[0] + x + 0.5, self.origin[1] + y + 0.5

    def move(self, x, y):
        px, py = self.at(x, y)
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": px, "y": py})

    def click(self, x, y, button="left", clicks=1):
        """A click; with clicks=2 a double click (its second press counted 2)."""
        px, py = self.at(x, y)
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": px, "y": py})
        for count in range(1, clicks + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", {"type": kind, "x": px, "y": py,
                                                       "button": button, "clickCount": count})

    def key(self, name, modifiers=0):
        code, number = KEYS[name]
        key = name.upper() if (modifiers & SHIFT and len(name) == 1) else name
        # A key that types (Space) comes down with its text, as a keyboard's does.
        down = {"type": "keyDown", "text": key} if key == " " else {"type": "rawKeyDown"}
        for event in (down, {"type": "keyUp"}):
            self.call("Input.dispatchKeyEvent", {**event, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": number,
                                                 "modifiers": modifiers})

    def focused(self):
        return self.evaluate("document.activeElement && document.activeElement.id")

    def canvas(self):
        data = self.evaluate("""(() => {
            const c = document.getElementById("control-1");
            const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            let s = "";
            for (let i = 0; i < d.length; i += 4) {
                s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            }
            return [c.width, c.height, btoa(s)];
        })()""")
        width, height, rgb = data[0], data[1], base64.b64decode(data[2])
        return Picture(width, height, [rgb[3 * width * y:3 * width * (y + 1)]
                                       for y in range(height)])

    def question(self):
        return self.evaluate("""(() => { const q = document.getElementById("question");
            return q.open ? [document.getElementById("question-title").textContent,
                             document.getElementById("question-text").textContent,
                             [0, 1, 2].map(i => document.getElementById("question-" + i)
                                                 .textContent)] : null; })()""")

    def choose_file(self, path):
        """Answers the file chooser the page opens with path."""
        opened = self.browser.wait_event("Page.fileChooserOpened", WAIT_SECONDS)
        self.call("DOM.setFileInputFiles", {"files": [path],
                                            "backendNodeId": opened["backendNodeId"]})

    def screenshot(self, path, window_only=False):
        params = {"format": "png"}
        if window_only:
            # The window area with its border.
            params["clip"] = {"x": self.origin[0] - 1, "y": self.origin[1] - 1,
                              "width": 552, "height": 722, "scale": 1}
        shot = self.call("Page.captureScreenshot", params)
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))


def wait_for(what, probe, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.03)


def wait_for_canvas(page, expected, what):
    last = [None]

    def matches():
        last[0] = page.canvas()
        return last[0].rows == expected.rows
    try:
        wait_for(what, matches)
    except Failure:
        wrong = differing(last[0], expected) if last[0] else []
        raise Failure(f"the canvas never showed {what}: {len(wrong)} pixels differ, "
                      f"first {wrong[:5]}")


def wait_for_log(page, line):
    wait_for(f"the log line {line!r} (log: {page.log_lines()[-3:]})",
             lambda: page.log_lines()[-1:] == [line])


# --- the runs ----------------------------------------------------------------------

class Tracks:
    def __init__(self, args):
        self.cli = args.cli
        self.work = os.path.abspath(args.work)
        self.samples = os.path.abspath(args.samples)

    def sample(self, name):
        return os.path.join(self.samples, name)

    def render(self, name):
        out = os.path.join(self.work, name + ".bmp")
        run([self.cli, "render", self.sample(name), out])
        return read_bmp(out)

    def placed(self, name, points):
        out = os.path.join(self.work, "expected-" + name)
        run([self.cli, "place", self.sample(name),
             *[str(v) for point in points for v in point], "-o", out])
        return open(out, "rb").read()

    def refused(self):
        """A track of another version: the page must refuse it."""
        data = bytearray(open(self.sample("harbour.trk"), "rb").read())
        data[0] ^= 0xFF
        path = os.path.join(self.work, "other-version.trk")
        open(path, "wb").write(data)
        return path


def run(command):
    done = subprocess.run(command, capture_output=True)
    if done.returncode != 0:
        raise Failure(f"{command[:2]} failed ({done.returncode}): {done.stderr.decode()}")


def check_no_requests_after_load(page):
    """The page itself is all it fetched: its WebAssembly comes from a data:
    URL inside it, a download is a blob: URL of its own bytes; nothing else,
    whenever asked, may reach the network."""
    page.browser.drain()
    sent = [url for url in page.requests()
            if url != page.url and not url.startswith(("data:", "blob:"))]
    if sent:
        raise Failure(f"the page made network requests: {[url[:80] for url in sent]}")


def wait_for_download(browser, downloads, name):
    begun = browser.wait_event("Browser.downloadWillBegin", WAIT_SECONDS)
    if begun["suggestedFilename"] != name:
        raise Failure(f"the download is named {begun['suggestedFilename']!r}, not {name!r}")
    browser.wait_event("Browser.downloadProgress", WAIT_SECONDS,
                       lambda p: p["guid"] == begun["guid"] and p["state"] == "completed")
    path = os.path.join(downloads, name)
    data = open(path, "rb").read()
    os.remove(path)
    return data


def file_run(browser, args, tracks, phase):
    downloads = os.path.join(args.work, "downloads")
    os.makedirs(downloads, exist_ok=True)
    page = Page(browser, "file://" + os.path.abspath(args.page), NO_SAVE_PICKER, downloads)
    phase.page = page
    alpine = open(tracks.sample("alpine.trk"), "rb").read()
    radius = placement_radius(alpine)
    reference = tracks.render("alpine.trk")

    phase.name = "the focus among the buttons"
    for key, modifiers, button in (("Tab", 0, "control-11"), ("Tab", 0, "control-13"),
                                   ("Tab", 0, "control-11"), ("Tab", SHIFT, "control-13"),
                                   ("Tab", SHIFT, "control-11")):
        page.key(key, modifiers)
        wait_for(f"the focus on {button} (it is on {page.focused()!r})",
                 lambda: page.focused() == button)

    phase.name = "load through the file chooser, by Space on the focused load button"
    page.key(" ")
    page.choose_file(tracks.sample("alpine.trk"))
    wait_for_canvas(page, reference, "the CLI's render of alpine.trk")

    phase.name = "hover"
    for x, y in ((200, 150), (300, 300)):
        page.move(PREVIEW_AT[0] + x, PREVIEW_AT[1] + y)
        wait_for_canvas(page, with_disks(reference, [(x, y)], radius), f"the disk at {x}, {y}")
        wait_for(f"the coordinates {x} , {y}", lambda: page.text(COORDINATES) == f"{x} , {y}")
        if args.shots:
            os.makedirs(args.shots, exist_ok=True)
            page.screenshot(os.path.join(args.shots, "manual-web-hover.png"), window_only=True)
    page.move(*OFF_MAP)
    wait_for_canvas(page, reference, "the map without the disk once the pointer left it")
    wait_for("the coordinates off the map", lambda: page.text(COORDINATES) == "0 , 0")

    phase.name = "idle"
    # Once the last input is handled the loop waits for the next: no poll
    # runs while nothing happens.
    time.sleep(0.2)
    polls = page.evaluate("RbPage.polls")
    time.sleep(0.5)
    if page.evaluate("RbPage.polls") != polls:
        raise Failure(f"the idle page polled {page.evaluate('RbPage.polls') - polls} times in 0.5 s")

    phase.name = "click and keyboard placement"
    clicked = (120, 140)
    page.click(PREVIEW_AT[0] + clicked[0], PREVIEW_AT[1] + clicked[1])
    page.move(*OFF_MAP)
    wait_for_canvas(page, with_disks(reference, [clicked], radius), "the clicked block's mark")
    for key, modifiers in (("ArrowRight", 0), ("ArrowRight", 0), ("ArrowRight", 0),
                           ("ArrowDown", SHIFT)):
        page.key(key, modifiers)
    keyed = (259, 266)
    wait_for_canvas(page, with_disks(reference, [clicked, keyed], radius),
                    "the keyboard's disk at 259, 266")
    page.key("Enter")
    # The pointer takes the disk back over the map, and leaves it.
    page.move(PREVIEW_AT[0] + 400, PREVIEW_AT[1] + 400)
    page.move(*OFF_MAP)
    both = with_disks(reference, [clicked, keyed], radius)
    wait_for_canvas(page, both, "both blocks' marks")

    phase.name = "undo and redo"
    page.key("z", CONTROL)
    wait_for_canvas(page, with_disks(reference, [clicked], radius), "the keyed block undone")
    page.key("y", CONTROL)
    wait_for_canvas(page, both, "the keyed block redone by Ctrl+Y")
    page.key("z", CONTROL)
    page.key("z", CONTROL | SHIFT)
    wait_for_canvas(page, both, "the keyed block redone by Ctrl+Shift+Z")
    if page.evaluate("RbPage.unsaved") is not True:
        raise Failure("the page does not know of the unsaved blocks")

    phase.name = "save as a download, by a double click on save"
    # The double click's second press presses nothing: one download.
    page.click(*SAVE_BUTTON, clicks=2)
    saved = wait_for_download(browser, downloads, "alpine_x.trk")
    time.sleep(0.3)
    browser.drain()
    if any(e["method"] == "Browser.downloadWillBegin" for e in browser.events):
        raise Failure("a double click on save saved twice")
    wait_for_log(page, "alpine_x.trk an den Browser übergeben")
    if saved != tracks.placed("alpine.trk", [clicked, keyed]):
        raise Failure("the downloaded bytes differ from ringblocker-cli place at the same points")
    if page.evaluate("RbPage.unsaved") is not False:
        raise Failure("the page still counts the handed-over blocks as unsaved")

    phase.name = "the unsaved-changes question"
    third = (60, 60)
    page.click(PREVIEW_AT[0] + third[0], PREVIEW_AT[1] + third[1])
    page.move(*OFF_MAP)
    three = with_disks(reference, [clicked, keyed, third], radius)
    wait_for_canvas(page, three, "the third block's mark")
    log_before = page.log_lines()
    page.click(*LOAD_BUTTON)
    shown = wait_for("the question", page.question)
    expected = [TITLE, "Änderungen an alpine.trk speichern?", QUESTION_ANSWERS]
    if shown != expected:
        raise Failure(f"the question says {shown}, not {expected}")
    page.key("Escape")
    wait_for("the question to close on Escape", lambda: page.question() is None)
    time.sleep(0.3)
    browser.drain()
    if any(e["method"] == "Page.fileChooserOpened" for e in browser.events):
        raise Failure("a cancelled question still opened the file chooser")
    if page.log_lines() != log_before or page.canvas().rows != three.rows:
        raise Failure("a cancelled question changed the log or the map")

    phase.name = "a refused track after \"Nicht speichern\""
    page.click(*LOAD_BUTTON)
    wait_for("the question", page.question)
    page.evaluate('document.getElementById("question-1").click()')
    page.choose_file(tracks.refused())
    wait_for_log(page, "Problem: falsche Version")
    if page.canvas().rows != three.rows:
        raise Failure("a refused track changed the map")

    phase.name = "\"Speichern\" in the question, then another track"
    page.click(*LOAD_BUTTON)
    wait_for("the question", page.question)
    page.evaluate('document.getElementById("question-0").click()')
    saved = wait_for_download(browser, downloads, "alpine_x.trk")
    if saved != tracks.placed("alpine.trk", [clicked, keyed, third]):
        raise Failure("the bytes saved from the question differ from ringblocker-cli place")
    page.choose_file(tracks.sample("harbour.trk"))
    wait_for_canvas(page, tracks.render("harbour.trk"), "the CLI's render of harbour.trk")

    phase.name = "a drop"
    page.call("Input.dispatchDragEvent", {
        "type": "dragEnter", "x": page.at(200, 200)[0], "y": page.at(200, 200)[1],
        "data": {"items": [], "files": [tracks.sample("desert.trk")], "dragOperationsMask": 1}})
    for kind in ("dragOver", "drop"):
        page.call("Input.dispatchDragEvent", {
            "type": kind, "x": page.at(200, 200)[0], "y": page.at(200, 200)[1],
            "data": {"items": [], "files": [tracks.sample("desert.trk")],
                     "dragOperationsMask": 1}})
    page.move(*OFF_MAP)
    wait_for_canvas(page, tracks.render("desert.trk"), "the CLI's render of the dropped desert.trk")

    phase.name = "leaving the page with an unsaved block"
    page.click(PREVIEW_AT[0] + 100, PREVIEW_AT[1] + 100)
    wait_for("the unsaved block", lambda: page.evaluate("RbPage.unsaved") is True)
    page.call("Page.navigate", {"url": "about:blank"}, wait=False)
    dialog = browser.wait_event("Page.javascriptDialogOpening", WAIT_SECONDS)
    if dialog.get("type") != "beforeunload":
        raise Failure(f"leaving the page asked {dialog}, not the browser's leave question")
    page.call("Page.handleJavaScriptDialog", {"accept": False})
    wait_for("the page to stay", lambda: page.evaluate("typeof RbPage") == "object")

    phase.name = "no network after load"
    check_no_requests_after_load(page)


def served_run(browser, args, tracks, phase):
    folder = os.path.dirname(os.path.abspath(args.page))
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/{os.path.basename(args.page)}"
        page = Page(browser, url, OPFS_PICKER, None)
        phase.page = page
        phase.name = "served: load and click"
        page.click(*LOAD_BUTTON)
        page.choose_file(tracks.sample("alpine.trk"))
        reference = tracks.render("alpine.trk")
        wait_for_canvas(page, reference, "the CLI's render of alpine.trk (served)")
        point = (333, 222)
        page.click(PREVIEW_AT[0] + point[0], PREVIEW_AT[1] + point[1])
        page.move(*OFF_MAP)

        phase.name = "served: save through the save picker"
        page.click(*SAVE_BUTTON)
        wait_for_log(page, "alpine_x.trk gespeichert")
        if page.evaluate("window.rbWriteClosed") is not True:
            raise Failure('the page said "gespeichert" before the write was closed')
        offered = page.evaluate("window.rbPickerOptions && window.rbPickerOptions.suggestedName")
        if offered != "alpine_x.trk":
            raise Failure(f"the save picker proposed {offered!r}, not 'alpine_x.trk'")
        written = page.evaluate(READ_OPFS, await_promise=True)
        if base64.b64decode(written) != tracks.placed("alpine.trk", [point]):
            raise Failure("the file written through the picker differs from ringblocker-cli place")

        phase.name = "served: the editor keys"
        second = (111, 444)
        page.click(PREVIEW_AT[0] + second[0], PREVIEW_AT[1] + second[1])
        page.move(*OFF_MAP)
        page.evaluate("window.rbWriteClosed = false")
        page.key("s", CONTROL)
        wait_for("Ctrl+S's write", lambda: page.evaluate("window.rbWriteClosed") is True)
        if page.evaluate("window.rbPickerCalls") != 1:
            raise Failure("Ctrl+S asked for a file again")
        if base64.b64decode(page.evaluate(READ_OPFS, await_promise=True)) != \
                tracks.placed("alpine.trk", [point, second]):
            raise Failure("Ctrl+S wrote other bytes than ringblocker-cli place")
        page.key("s", CONTROL | SHIFT)
        wait_for("the save picker of Ctrl+Shift+S",
                 lambda: page.evaluate("window.rbPickerCalls") == 2)
        # A dialog came between: the double click's second press on save is
        # a first press of its own, and saves with the picker again.
        page.click(*SAVE_BUTTON, clicks=2)
        wait_for("two saves with the picker from a double click with a dialog between",
                 lambda: page.evaluate("window.rbPickerCalls") == 4)
        page.key("o", CONTROL)
        page.choose_file(tracks.sample("desert.trk"))
        wait_for_canvas(page, tracks.render("desert.trk"), "the track Ctrl+O loaded")
        check_no_requests_after_load(page)
    finally:
        server.shutdown()
        server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Phase:
    name = "start"
    page = None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    parser.add_argument("--work", required=True)
    parser.add_argument("--shots", help="where to leave the manual's picture of the page")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    if not os.path.isfile(args.page):
        print(f"FAILED: there is no page at {args.page} (tools/build-web.sh builds one)",
              file=sys.stderr)
        return 1
    tracks = Tracks(args)
    for run_page in (file_run, served_run):
        phase = Phase()
        browser = Browser(args.chromium)
        try:
            run_page(browser, args, tracks, phase)
        except (Failure, ProtocolError, OSError) as error:
            shot = os.path.join(args.work, "web-failure.png")
            seen = ""
            if phase.page:
                try:
                    phase.page.screenshot(shot)
                    seen = f"\nlog: {phase.page.log_lines()}\nscreenshot: {shot}"
                except (Failure, ProtocolError, OSError) as late:
                    seen = f"\n(no screenshot: {late})"
            traceback.print_exc()
            print(f"FAILED in {run_page.__name__}, {phase.name}: {error}{seen}", file=sys.stderr)
            print("browser output:\n" + browser.output()[-3000:], file=sys.stderr)
            return 1
        finally:
            browser.close()
    print("the page passed in Chromium from file:// and from 127.0.0.1")
    return 0


if __name__ == "__main__":
    sys.exit(main())

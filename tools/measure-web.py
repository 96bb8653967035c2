#!/usr/bin/env python3
"""The page's first paint, measured in Debian's headless Chromium: opens
dist/ringblocker.html (or --page) from file:// RUNS times, each in a fresh
tab of one browser, and prints the browser's own paint timings (first
paint, first contentful paint: the window with its texts) and the time
until the log shows "ready...", in milliseconds from the start of the
navigation, as the median, minimum and maximum. A figure, not a test.
Usage: tools/measure-web.py [--page PAGE] [--runs RUNS]"""

import argparse
import os
import statistics
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "web"))
from cdpclient import Browser  # noqa: E402

TIMINGS = """(() => {
    const paint = Object.fromEntries(performance.getEntriesByType("paint")
        .map(entry => [entry.name, entry.startTime]));
    const log = document.getElementById("control-8");
    return [paint["first-paint"], paint["first-contentful-paint"],
            log && log.textContent.includes("ready...") ? performance.now() : null];
})()"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", default=os.path.join(root, "dist", "ringblocker.html"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    args = parser.parse_args()
    url = "file://" + os.path.abspath(args.page)
    rows = []
    browser = Browser(args.chromium)
    try:
        for _ in range(args.runs):
            target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            session = browser.call("Target.attachToTarget",
                                   {"targetId": target, "flatten": True})["sessionId"]
            browser.call("Page.enable", session=session)
            browser.call("Page.navigate", {"url": url}, session=session)
            deadline = time.monotonic() + 20
            while True:
                reply = browser.call("Runtime.evaluate", {"expression": TIMINGS,
                                                          "returnByValue": True}, session)
                values = reply["result"].get("value") or [None, None, None]
                if all(v is not None for v in values):
                    break
                if time.monotonic() > deadline:
                    sys.exit(f"measure-web: no paint timings from {url}: {values}")
                time.sleep(0.01)
            rows.append(values)
            browser.call("Target.closeTarget", {"targetId": target})
    finally:
        browser.close()
    print(f"{os.path.getsize(args.page)} bytes, {args.runs} runs, ms from navigation start:")
    for index, name in enumerate(("first paint", "first contentful paint", "ready... shown by")):
        values = [row[index] for row in rows]
        print(f"  {name:24} median {statistics.median(values):7.1f}  "
              f"min {min(values):7.1f}  max {max(values):7.1f}")


if __name__ == "__main__":
    main()

"""A small client of the DevTools protocol over one websocket, for the
browser test: Debian's headless Chromium started with a fresh profile and
no network of its own, its browser endpoint reached on 127.0.0.1, the pages
through flat sessions. Only the standard library: the websocket framing is
the few lines a client needs (masked text frames out, text, continuation,
ping and close frames in)."""

import base64
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time


class ProtocolError(Exception):
    pass


class WebSocket:
    def __init__(self, host, port, path, timeout):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ProtocolError("the browser closed the websocket handshake")
            head += chunk
        head, self.pending = head.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ProtocolError(f"websocket refused: {head.decode(errors='replace')}")

    def _read(self, count):
        while len(self.pending) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ProtocolError("the browser closed the websocket")
            self.pending += chunk
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        head = bytearray([0x81])
        if len(payload) < 126:
            head.append(0x80 | len(payload))
        elif len(payload) < 1 << 16:
            head.append(0x80 | 126)
            head += struct.pack(">H", len(payload))
        else:
            head.append(0x80 | 127)
            head += struct.pack(">Q", len(payload))
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes(head) + mask + masked)

    def receive(self):
        """The next whole text message."""
        message = b""
        while True:
            first, second = self._read(2)
            opcode, length = first & 0x0F, second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            if second & 0x80:
                mask = self._read(4)
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(self._read(length)))
            else:
                data = self._read(length)
            if opcode == 0x8:
                raise ProtocolError("the browser closed the websocket")
            if opcode == 0x9:
                continue
            if opcode in (0x0, 0x1):
                message += data
                if first & 0x80:
                    return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Browser:
    """Chromium, headless, with a profile of its own that is removed when it ends."""

    FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--disable-default-apps",
             "--no-default-browser-check", "--remote-debugging-port=0",
             "--remote-debugging-address=127.0.0.1", "--window-size=800,900"]

    def __init__(self, binary, timeout=30):
        self.profile = tempfile.mkdtemp(prefix="rb-chromium-")
        flags = list(self.FLAGS)
        if os.geteuid() == 0:
            # Chromium's sandbox refuses to run as root.
            flags.append("--no-sandbox")
        self.log = open(os.path.join(self.profile, "chromium.log"), "wb")
        self.process = subprocess.Popen(
            [binary, *flags, f"--user-data-dir={self.profile}", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True)
        self.timeout = timeout
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + timeout
        while not (os.path.exists(port_file) and len(open(port_file).read().split()) >= 2):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise ProtocolError("Chromium did not open its DevTools port: " +
                                    self.output()[-2000:])
            time.sleep(0.05)
        port, path = open(port_file).read().split()[:2]
        self.socket = WebSocket("127.0.0.1", int(port), path, timeout)
        self.next_id = 0
        self.events = []

    def output(self):
        try:
            return open(os.path.join(self.profile, "chromium.log"), "rb").read().decode(
                errors="replace")
        except OSError:
            return ""

    def call(self, method, params=None, session=None, wait=True):
        """The command's result; with wait=False only sent (for a command
        that answers after a dialog it opens)."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        if not wait:
            return {}
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            reply = json.loads(self.socket.receive())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise ProtocolError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)
        raise ProtocolError(f"{method}: no answer")

    def wait_event(self, method, seconds, match=lambda params: True):
        """The first event of this method (seen or to come) whose parameters
        match; taken out of the list."""
        deadline = time.monotonic() + seconds
        while True:
            for index, event in enumerate(self.events):
                if event["method"] == method and match(event.get("params", {})):
                    return self.events.pop(index).get("params", {})
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise ProtocolError(f"no {method} within {seconds} s")
            self.socket.sock.settimeout(remaining)
            try:
                event = json.loads(self.socket.receive())
            except socket.timeout:
                continue
            finally:
                self.socket.sock.settimeout(self.timeout)
            if "method" in event:
                self.events.append(event)

    def drain(self):
        """Reads the events that have arrived, without waiting."""
        self.socket.sock.settimeout(0.05)
        try:
            while True:
                event = json.loads(self.socket.receive())
                if "method" in event:
                    self.events.append(event)
        except (socket.timeout, BlockingIOError):
            pass
        finally:
            self.socket.sock.settimeout(self.timeout)

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

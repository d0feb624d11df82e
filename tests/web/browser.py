# Serves the built page on 127.0.0.1 and drives it in Debian's headless Chromium over the DevTools protocol.
#
# The protocol runs over a pipe (--remote-debugging-pipe): no debugging port to pick or to leave open, and no client
# library beyond Python's own. puppeteer-core was the other way; it would bring npm and a second language into the
# tests for what a hundred lines do here.
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

from pictures import decode_picture
from xserver import Failure, die_with_parent, wait_until

WIDTH, HEIGHT = 1000, 720
CHROMIUM = "/usr/bin/chromium"
# Without the networking switches the browser keeps trying services that a closed network refuses.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-default-apps", "--mute-audio", "--hide-scrollbars", "--force-color-profile=srgb",
         "--force-device-scale-factor=1", f"--window-size={WIDTH},{HEIGHT}"]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


class Server:
    """A static web server for one folder on 127.0.0.1, on a port that the system picks, in a thread."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """Chromium with a fresh profile, and one page in it, driven through the protocol."""

    def __init__(self, log_path, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="kelvora-chromium-")
        to_browser = os.pipe()
        from_browser = os.pipe()

        self.log = open(log_path, "wb")
        # The protocol's pipe must be file descriptors 3 (commands) and 4 (replies) of the browser: a shell puts the
        # two pipe ends there just before it becomes the browser.
        command = [CHROMIUM, *FLAGS, *extra_flags, "--remote-debugging-pipe", f"--user-data-dir={self.profile}",
                   "about:blank"]
        shell = f'exec "$@" 3<&{to_browser[0]} 4>&{from_browser[1]}'
        self.proc = subprocess.Popen(["/bin/sh", "-c", shell, "sh", *command], stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log, pass_fds=(to_browser[0], from_browser[1]),
                                     preexec_fn=die_with_parent, start_new_session=True)
        os.close(to_browser[0])
        os.close(from_browser[1])
        self.out = to_browser[1]
        self.inp = from_browser[0]
        self.next_id = 0
        self.replies = {}
        self.events = []
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.session = None

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self.inp, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self.lock:
                    self.replies[None] = "closed"
                    self.lock.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                message, buffer = buffer.split(b"\0", 1)
                data = json.loads(message)
                with self.lock:
                    if "id" in data:
                        self.replies[data["id"]] = data
                    else:
                        self.events.append(data)
                    self.lock.notify_all()

    def send(self, method, params=None, session=True, timeout=60):
        """Sends a command (to the page's session unless session is False) and returns its result."""
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.out, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.replies:
                if None in self.replies:
                    raise Failure(f"the browser closed while waiting for {method}")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise Failure(f"the browser did not answer {method} within {timeout} s")
                self.lock.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise Failure(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def open_page(self):
        """Attaches to a new page of the browser's size and returns self, ready for navigate()."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Page.enable")
        self.send("Runtime.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 2})
        return self

    def add_script(self, source):
        """JavaScript that runs in the page before any of its own, at every load."""
        self.send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise Failure(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def screenshot(self):
        data = self.send("Page.captureScreenshot", {"format": "png", "clip": {
            "x": 0, "y": 0, "width": WIDTH, "height": HEIGHT, "scale": 1}})["data"]
        return decode_picture(base64.b64decode(data))

    def console_errors(self):
        with self.lock:
            return [e["params"] for e in self.events if e.get("method") == "Runtime.exceptionThrown"]

    def processes(self):
        """The browser's process and all of its children (renderer, GPU, utilities), as process ids."""
        found, todo = [], [self.proc.pid]
        while todo:
            pid = todo.pop()
            found.append(pid)
            try:
                with open(f"/proc/{pid}/task/{pid}/children") as f:
                    todo += [int(p) for p in f.read().split()]
            except OSError:
                pass
        return found

    def cpu_seconds(self):
        """User and system CPU time of the browser's processes so far."""
        total = 0
        for pid in self.processes():
            try:
                with open(f"/proc/{pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                total += int(fields[11]) + int(fields[12])
            except OSError:
                pass
        return total / os.sysconf("SC_CLK_TCK")

    def close(self):
        try:
            if self.proc.poll() is None:
                try:
                    self.send("Browser.close", session=False, timeout=10)
                except Failure:
                    pass
                try:
                    self.proc.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(self.proc.pid, 9)
                    self.proc.wait(10)
        finally:
            for fd in (self.out, self.inp):
                try:
                    os.close(fd)
                except OSError:
                    pass
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)


__all__ = ["Browser", "Server", "Failure", "wait_until", "WIDTH", "HEIGHT"]

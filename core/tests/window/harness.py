"""Helpers for driving the real window inside with-desktop.sh."""
import http.server
import os
import re
import signal
import sqlite3
import subprocess
import tempfile
import threading
import time
from pathlib import Path

IDENTIFIER = "com.razide.dudador"
TITLE = "Varuvi Careers"


class QuietHandler(http.server.BaseHTTPRequestHandler):
    """A request handler that keeps the test output free of access logs."""

    def log_message(self, *args):
        pass


class LoopbackServer:
    """A fake outside service: an HTTP server on 127.0.0.1 answering from a thread of its own."""

    def __init__(self, handler):
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def test_home() -> Path:
    return Path(os.environ["TEST_HOME"])


def data_folder() -> Path:
    return Path(os.environ["XDG_DATA_HOME"]) / IDENTIFIER


def wait_for(predicate, timeout=30.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out waiting for {what}")


class App:
    """One run of an application binary, its output captured in files."""

    def __init__(self, binary, env=None, umask=-1):
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen([binary], stdout=self.out, stderr=self.err,
                                        env={**os.environ, **(env or {})}, start_new_session=True, umask=umask)

    def stderr(self) -> str:
        self.err.seek(0)
        return self.err.read().decode(errors="replace")

    def wait(self, timeout=30):
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # The web and network processes end with the application; make sure.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.out.close()
        self.err.close()


def windows_named(name):
    found = subprocess.run(["xdotool", "search", "--name", f"^{re.escape(name)}$"],
                           capture_output=True, text=True)
    return [w for w in found.stdout.split()]


def wait_for_window(name, timeout=60):
    return wait_for(lambda: windows_named(name), timeout, what=f"a window named {name!r}")[0]


def geometry(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=True).stdout
    width = int(re.search(r"Width: (\d+)", info).group(1))
    height = int(re.search(r"Height: (\d+)", info).group(1))
    return width, height


def xprop(window, prop):
    return subprocess.run(["xprop", "-id", window, prop], capture_output=True, text=True, check=True).stdout


def mode_of(path) -> int:
    return os.stat(path).st_mode & 0o7777


DATABASE_FILES = ("razide_dudador.db", "razide_dudador.db-wal", "razide_dudador.db-shm")


def tables_and_journal(db_path):
    connection = sqlite3.connect(f"file:{db_path}?mode=ro", uri=True)
    try:
        tables = {row[0] for row in connection.execute(
            "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")}
        journal = connection.execute("PRAGMA journal_mode").fetchone()[0]
        return tables, journal
    finally:
        connection.close()


def screenshot(path):
    subprocess.run(["import", "-window", "root", str(path)], check=True)


def distinct_colours(path, region):
    """Number of distinct colours in a WxH+X+Y region of an image."""
    out = subprocess.run(["convert", str(path), "-crop", region, "+repage", "-format", "%k", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return int(out.strip())

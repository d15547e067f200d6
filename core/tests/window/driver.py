"""WebKitWebDriver driving the test build's own window."""
import socket
import time

from selenium import webdriver
from selenium.webdriver.webkitgtk.options import Options

# The name the application gives its automation sessions.
BROWSER_NAME = "razide-dudador"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(binary, timeout=120):
    options = Options()
    options.binary_location = binary
    options.set_capability("browserName", BROWSER_NAME)
    driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", port=free_port(), options=options)
    driver.set_script_timeout(timeout)
    return driver


def invoke(driver, command, args=None):
    """Calls a command through the page's bridge; {'ok': result} or {'error': message}."""
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "window.__RAZIDE__.invoke(arguments[0], arguments[1])"
        "  .then((value) => done({ok: value}), (message) => done({error: message}));",
        command, args if args is not None else {})


def wait_until(predicate, timeout=30, what="condition"):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")

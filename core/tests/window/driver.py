"""WebKitWebDriver driving the test build's own window."""
import socket
import time

from selenium import webdriver
from selenium.webdriver.common.by import By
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


def sign_up(driver, username, password):
    """Creates a local account through the sign-in screen and waits for the dashboard."""
    def register_mode():
        # The list of accounts may appear under the pointer, so click until the mode switches.
        links = driver.find_elements(By.XPATH, "//button[contains(., 'Create a local account')]")
        if links:
            links[0].click()
        return driver.find_elements(By.XPATH, "//button[normalize-space()='Create account']")

    wait_until(register_mode, what="the registration form")
    inputs = driver.find_elements(By.TAG_NAME, "input")
    inputs[0].send_keys(username)
    inputs[1].send_keys(password)
    driver.find_element(By.XPATH, "//button[normalize-space()='Create account']").click()
    wait_until(lambda: driver.find_elements(By.XPATH, "//h1[normalize-space()='Jobs ready for you']"),
               what="the dashboard")

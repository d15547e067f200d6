// The first paint waits neither for the web-font service nor for the page's
// script: the sign-in picture in the page is painted first, and the script
// replaces it with the working sign-in screen and applies the web fonts.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { bridgeInitScript, launchBrowser, startDevbridge } from "./harness.js";

let bridge;
let browser;

before(async () => {
  bridge = await startDevbridge();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await bridge?.stop();
});

function firstContentfulPaint(page) {
  return page.evaluate(() => performance.getEntriesByName("first-contentful-paint").length > 0);
}

test("the sign-in picture is painted while the font service and the script are still loading", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.addInitScript(bridgeInitScript(bridge.key));
  // The font service never answers until the end; the script is held until released.
  const heldFonts = [];
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => heldFonts.push(route));
  let releaseScript;
  const scriptReleased = new Promise((resolve) => {
    releaseScript = resolve;
  });
  await context.route(/\/assets\/.*\.js$/, async (route) => {
    await scriptReleased;
    await route.continue();
  });
  const page = await context.newPage();
  try {
    await page.goto(`${bridge.url}/`, { waitUntil: "commit" });
    await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0, null, {
      timeout: 15000,
    });
    assert.equal(await page.locator("#root h1").textContent(), "Varuvi_Careers");
    // The picture offers nothing to type into or press.
    assert.equal(await page.locator("#root input, #root button").count(), 0);
    assert.equal(await page.getByRole("button", { name: "Sign in" }).count(), 0);

    releaseScript();
    await page.getByRole("button", { name: "Sign in" }).waitFor();
    assert.equal(await page.locator("#root [aria-hidden]").count(), 0, "the picture is gone");
    assert.equal(await page.locator("#root h1").count(), 1);
    await page.getByLabel("Username").fill("ann");
    assert.equal(await page.getByLabel("Username").inputValue(), "ann");
    assert.equal(await page.locator("link[data-web-fonts]").evaluate((link) => link.media), "all");
    assert.ok(await firstContentfulPaint(page));
  } finally {
    for (const route of heldFonts) await route.abort().catch(() => {});
    await context.close();
  }
});

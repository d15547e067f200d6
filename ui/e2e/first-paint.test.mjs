// The first paint does not wait for the web-font service: the sign-in screen
// is painted and usable while the font style sheet is still loading, and the
// style sheet applies to the screen once the page's script has run.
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

test("the sign-in screen is painted while the font service has not answered", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.addInitScript(bridgeInitScript(bridge.key));
  // The font service never answers while the page is checked.
  const heldFonts = [];
  await context.route(/fonts\.(googleapis|gstatic)\.com/, (route) => heldFonts.push(route));
  const page = await context.newPage();
  try {
    await page.goto(`${bridge.url}/`, { waitUntil: "commit" });
    await page.waitForFunction(() => performance.getEntriesByName("first-contentful-paint").length > 0, null, {
      timeout: 15000,
    });
    await page.getByLabel("Username").fill("ann");
    assert.equal(await page.getByLabel("Username").inputValue(), "ann");
    assert.equal(heldFonts.length, 1, "the font style sheet was asked for and is still waiting");
    assert.equal(await page.locator("link[data-web-fonts]").evaluate((link) => link.media), "all");
  } finally {
    for (const route of heldFonts) await route.abort().catch(() => {});
    await context.close();
  }
});

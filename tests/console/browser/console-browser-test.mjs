// Drives the operator console in Debian's chromium, headless, against a tarrowin-server of its own:
// a player made by a headless autoplay (with a cash-out) is found and its ledger shown, a payout is
// settled, a message is sent that the game's next start shows, and "isLive" switched off makes the
// game's next start show the servers-down screen. Fails, never skips, when the browser cannot start.
//
//   node console-browser-test.mjs            (TARROWIN_SERVER, TARROWIN_GAME: the two programs;
//                                             CHROMIUM: the browser, default /usr/bin/chromium;
//                                             SCREENSHOTS: a folder for players.png and payouts.png)
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const serverProgram = process.env.TARROWIN_SERVER;
const gameProgram = process.env.TARROWIN_GAME;
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const screenshots = process.env.SCREENSHOTS || "";
// Well under ctest's timeout for the test, so a hang reports where it was.
const overallSeconds = 150;

let step = "starting";
const cleanups = [];

function fail(message) {
  console.error(`console-browser-test: FAILED while ${step}: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

function check(condition, message) {
  if (!condition) fail(message);
}

// Runs a program to its end (at most `seconds`), answering its exit status and output.
function run(program, args, seconds) {
  return new Promise((resolve) => {
    const child = spawn(program, args, { stdio: ["ignore", "pipe", "pipe"] });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (chunk) => (stdout += chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const timer = setTimeout(() => child.kill("SIGKILL"), seconds * 1000);
    child.on("error", (error) => { clearTimeout(timer); resolve({ status: -1, stdout, stderr: String(error) }); });
    child.on("exit", (status, signal) => {
      clearTimeout(timer);
      resolve({ status: signal ? `killed by ${signal} (over ${seconds} s?)` : status, stdout, stderr });
    });
  });
}

// Starts tarrowin-server on a free port of 127.0.0.1; answers its address and the token it printed.
function startServer(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn(serverProgram, [
      "--host", "127.0.0.1", "--port", "0", "--db", join(folder, "server.db"),
      "--config-dir", join(folder, "config"), "--content-dir", join(folder, "content"),
      "--settings", join(folder, "settings.json"), "--token-file", join(folder, "operator-token"),
      "--signing-key", join(folder, "signing-key"),
      "--sync", "normal", "--seed", "1",
    ], { stdio: ["ignore", "pipe", "pipe"] });
    cleanups.push(() => server.kill("SIGTERM"));
    let output = "";
    let token = "";
    const timer = setTimeout(() => reject(new Error("the server did not start within 20 s:\n" + output)), 20000);
    server.stdout.on("data", (chunk) => {
      output += chunk;
      token = token || (output.match(/operator token .*: (\S+)\n/) || [])[1] || "";
      const serving = output.match(/serving (http:\/\/127\.0\.0\.1:\d+)/);
      if (serving && token) {
        clearTimeout(timer);
        resolve({ url: serving[1], token });
      }
    });
    server.stderr.on("data", (chunk) => (output += chunk));
    server.on("exit", (status) => reject(new Error(`the server stopped (status ${status}):\n${output}`)));
  });
}

async function main() {
  check(serverProgram && existsSync(serverProgram), "TARROWIN_SERVER must name the built tarrowin-server");
  check(gameProgram && existsSync(gameProgram), "TARROWIN_GAME must name the built tarrowin");
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch (error) {
    fail("puppeteer-core is not installed beside this test (scripts/install-deps.sh runs npm ci in " +
         "tests/console/browser): " + error.message);
  }

  const folder = mkdtempSync(join(tmpdir(), "tarrowin-console-"));
  cleanups.push(() => rmSync(folder, { recursive: true, force: true }));
  // Low thresholds, so that a new player's day reaches both cash-outs.
  writeFileSync(join(folder, "settings.json"), JSON.stringify({ minimumCashoutAmount: 0.05, coinsPerVoucher: 5 }));

  step = "starting tarrowin-server";
  const { url, token } = await startServer(folder);
  const gameFolder = join(folder, "game");

  step = "making a player with the cash-out autoplay";
  const day = await run(gameProgram, ["--autoplay", "--headless", "--cash-out", "--seed", "1", "--backend", url,
                                      "--data-dir", gameFolder], 90);
  check(day.status === 0, `the autoplay ended with ${day.status}:\n${day.stdout}\n${day.stderr}`);
  check(/cash-out money requested/.test(day.stdout), "the autoplay requested no money payout:\n" + day.stdout);

  step = "starting the browser";
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath: chromium, headless: true,
                                       args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"] });
  } catch (error) {
    fail(`the browser ${chromium} cannot start (install Debian's chromium; scripts/install-deps.sh does): ` +
         error.message);
  }
  cleanups.unshift(() => browser.close());
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 900 });
  page.setDefaultTimeout(15000);
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  const noticeSays = async (pattern) => {
    await page.waitForFunction((source) => new RegExp(source).test(document.querySelector("#notice").textContent),
                               {}, pattern.source);
  };

  step = "signing in with a wrong token";
  await page.goto(url + "/admin/");
  await page.type("#token", "not-the-token");
  await page.click("#sign-in");
  await noticeSays(/not the operator token/);

  step = "signing in with the token";
  await page.$eval("#token", (input) => (input.value = ""));
  await page.type("#token", token);
  await page.type("#operator", "browser test");
  await page.click("#sign-in");
  await page.waitForSelector("#pages:not([hidden])");

  step = "finding the autoplay's player and its ledger";
  await page.waitForSelector("#player-results tbody tr");
  const userId = await page.$eval("#player-results tbody tr", (row) => row.dataset.user);
  await page.$eval("#player-search", (input) => (input.value = ""));
  await page.type("#player-search", userId.slice(0, 10));
  await page.click("#player-search-button");
  await page.waitForFunction((id) => document.querySelector("#player-results tbody tr")?.dataset.user === id, {}, userId);
  // Clicked in the page: a list drawn again meanwhile would detach a handle taken before.
  await page.$eval("#player-results tbody tr .open-player", (open) => open.click());
  await page.waitForSelector("#ledger tbody tr");
  const ledger = await page.$$eval("#ledger tbody tr", (rows) => rows.map((row) => row.textContent));
  check(ledger.some((row) => /token win/.test(row)), "the ledger shows no token win:\n" + ledger.join("\n"));
  check(ledger.some((row) => /cash/i.test(row)), "the ledger shows no cash-out:\n" + ledger.join("\n"));
  if (screenshots) {
    mkdirSync(screenshots, { recursive: true });
    await page.screenshot({ path: join(screenshots, "console-players.png"), fullPage: true });
  }

  step = "settling the payouts";
  await page.click('nav button[data-page="payouts"]');
  await page.waitForSelector("#payout-list tbody tr .pay");
  const pending = await page.$$eval("#payout-list tbody tr", (rows) => rows.map((row) => row.dataset.id));
  check(pending.length === 2, `expected a money and a token payout pending, found ${pending.length}`);
  await page.click(`#payout-list tbody tr[data-id="${pending[0]}"] .pay`);
  await noticeSays(new RegExp(`payout ${pending[0]} marked paid`));
  await page.waitForFunction(() => document.querySelectorAll("#payout-list tbody tr").length === 1);
  await page.type(`#payout-list tbody tr[data-id="${pending[1]}"] .refuse-reason`, "address bounced");
  await page.click(`#payout-list tbody tr[data-id="${pending[1]}"] .refuse`);
  await noticeSays(new RegExp(`payout ${pending[1]} refused`));
  await page.select("#payout-state", "all");
  await page.waitForFunction(() => document.querySelectorAll("#payout-list tbody tr").length === 2 &&
                                   document.querySelectorAll("#payout-totals tbody tr").length === 2);
  const settled = await page.$eval("#payout-list tbody", (body) => body.textContent);
  check(/paid/.test(settled) && /refused \(address bounced\)/.test(settled), "the payouts show as:\n" + settled);
  if (screenshots) await page.screenshot({ path: join(screenshots, "console-payouts.png"), fullPage: true });

  step = "sending the player a full-screen message";
  await page.click('nav button[data-page="inbox"]');
  await page.select("#message-type", "fullscreen");
  await page.type("#message-to", userId);
  await page.type("#message-title", "Double tokens weekend");
  await page.type("#message-body", "Every token win counts twice until Sunday.");
  await page.type("#button-1-text", "Play now");
  await page.click("#message-send");
  await noticeSays(/message \d+ sent to player/);

  step = "starting the game, which should show the message";
  const shots = join(folder, "shots");
  const start = await run(gameProgram, ["--headless", "--frames", "1500", "--backend", url, "--data-dir", gameFolder,
                                        "--screenshots", shots], 90);
  check(start.status === 0, `the game ended with ${start.status}:\n${start.stderr}`);
  const taken = existsSync(shots) ? readdirSync(shots) : [];
  check(taken.some((name) => /FullScreenMessage/.test(name)),
        "the game showed no full-screen message; its screens were:\n" + taken.join("\n"));

  step = "switching isLive off";
  await page.click('nav button[data-page="config"]');
  await page.waitForFunction(() => document.querySelector("#config-file").value === "config1.0.0.json" &&
                                   document.querySelector("#config-isLive").checked);
  await page.click("#config-isLive");
  await page.click("#config-save");
  await noticeSays(/config1\.0\.0\.json saved/);

  step = "refusing a configuration the game could not read";
  const refused = await page.evaluate(async (base) => {
    const response = await fetch(base + "/admin/api/config/config1.0.0.json", {
      method: "POST",
      headers: { Authorization: "Bearer " + sessionStorage.getItem("operatorToken"), "Content-Type": "application/json" },
      body: JSON.stringify({ config: { isLive: "0", mustUpdate: "0", useAdTriggers: "yes" } }),
    });
    return { status: response.status, message: (await response.json()).message };
  }, url);
  check(refused.status === 400 && /useAdTriggers/.test(refused.message),
        `a configuration with "useAdTriggers": "yes" was answered ${refused.status}: ${refused.message}`);

  step = "starting the game, which should show that the servers are down";
  const down = await run(gameProgram, ["--autoplay", "--headless", "--backend", url, "--data-dir", gameFolder], 90);
  check(down.status === 1 && /ServersDown/.test(down.stderr),
        `the autoplay ended with ${down.status}, not at the servers-down screen:\n${down.stdout}\n${down.stderr}`);

  step = "reading the events, the health figures and the support messages";
  await page.click('nav button[data-page="events"]');
  await page.type("#events-user", userId);
  await page.click("#events-filter");
  await page.waitForSelector("#events-daily tbody tr");
  await page.waitForFunction((id) => [...document.querySelectorAll("#events-list tbody tr")].length > 0 &&
                                     [...document.querySelectorAll("#events-list tbody tr")]
                                       .every((row) => row.cells[1].textContent === id), {}, userId);
  await page.click('nav button[data-page="health"]');
  await page.waitForFunction(() => [...document.querySelectorAll("#health-functions tbody tr")]
                                     .some((row) => row.cells[0].textContent === "Korvane-ClaimRewards"));
  await page.click('nav button[data-page="support"]');
  await page.waitForFunction(() => document.querySelector("#support-list").textContent === "No messages.");

  step = "reading the audit";
  await page.click('nav button[data-page="audit"]');
  await page.waitForFunction(() => document.querySelectorAll("#audit-list tbody tr").length >= 4);
  const audit = await page.$eval("#audit-list tbody", (body) => body.textContent);
  for (const action of ["pay payout", "refuse payout", "add inbox message", "write configuration"]) {
    check(audit.includes(action) && audit.includes("console (browser test)"), `the audit lacks "${action}":\n${audit}`);
  }
  check(pageErrors.length === 0, "the console's scripts failed: " + pageErrors.join("; "));
  console.log("console-browser-test: 1 passed, 0 failed");
}

const watchdog = setTimeout(() => {
  console.error(`console-browser-test: FAILED: still ${step} after ${overallSeconds} s`);
  process.exit(1);
}, overallSeconds * 1000);

try {
  await main();
} catch (error) {
  if (!process.exitCode) console.error(`console-browser-test: FAILED while ${step}: ${error.stack || error}`);
  process.exitCode = 1;
} finally {
  for (const cleanup of cleanups) {
    try { await cleanup(); } catch { /* already gone */ }
  }
  clearTimeout(watchdog);
}

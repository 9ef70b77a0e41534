// The operator console: plain DOM over the JSON admin API. The token lives in this tab's session
// storage and goes out in the Authorization header of every API request; nothing is kept in a cookie.
"use strict";

const $ = (selector) => document.querySelector(selector);
const session = {
  get token() { return sessionStorage.getItem("operatorToken") || ""; },
  get operator() { return sessionStorage.getItem("operatorName") || ""; },
};

function notice(text, isError) {
  const line = $("#notice");
  line.textContent = text;
  line.classList.toggle("error", Boolean(isError));
}

class SignedOut extends Error {}

async function api(path, body) {
  const headers = { Authorization: "Bearer " + session.token };
  if (session.operator) headers["X-Operator"] = session.operator;
  const options = { headers, cache: "no-store" };
  if (body !== undefined) {
    options.method = "POST";
    headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  let response;
  try {
    response = await fetch("/admin/api/" + path, options);
  } catch (error) {
    throw new Error("the server cannot be reached: " + error.message);
  }
  let answer = null;
  try {
    answer = await response.json();
  } catch (error) {
    throw new Error("the server answered " + response.status + " without JSON");
  }
  if (response.status === 401) {
    signOut();
    throw new SignedOut(answer.message);
  }
  if (!response.ok) throw new Error(answer.message || "the server answered " + response.status);
  return answer;
}

// Runs an action, showing its failure (or `done`) in the notice line.
async function attempt(action, done) {
  try {
    await action();
    if (done) notice(done);
  } catch (error) {
    notice(error.message, true);
  }
}

function cell(row, text, className) {
  const td = document.createElement("td");
  td.textContent = text === undefined || text === null ? "" : String(text);
  if (className) td.className = className;
  row.appendChild(td);
  return td;
}

function jsonCell(row, value) {
  const td = cell(row, "");
  if (value !== null && value !== undefined) {
    const pre = document.createElement("pre");
    pre.textContent = JSON.stringify(value, null, 1);
    td.appendChild(pre);
  }
  return td;
}

function button(parent, text, className, onClick) {
  const b = document.createElement("button");
  b.type = "button";
  b.textContent = text;
  if (className) b.className = className;
  b.addEventListener("click", onClick);
  parent.appendChild(b);
  return b;
}

function rows(table) {
  const body = $(table + " tbody");
  body.replaceChildren();
  return body;
}

const time = (ms) => (ms ? new Date(ms).toISOString().replace("T", " ").slice(0, 19) : "");
const day = (days) => new Date(days * 86400000).toISOString().slice(0, 10);
function amount(asset, value, currency) {
  return asset === "money_cents" ? (value / 100).toFixed(2) + " " + (currency || "(no currency)") : value + " tokens";
}

// Players ---------------------------------------------------------------------------------------
let openPlayer = null;
let ledgerNext = null;

async function searchPlayers() {
  const q = $("#player-search").value.trim();
  const answer = await api("players?q=" + encodeURIComponent(q));
  const body = rows("#player-results");
  for (const player of answer.players) {
    const row = body.insertRow();
    row.dataset.user = player.userId;
    cell(row, player.userId);
    cell(row, player.signIn);
    cell(row, player.name);
    cell(row, player.email);
    cell(row, player.coins, "number");
    cell(row, amount("money_cents", player.moneyCents, player.currency), "number");
    button(cell(row, ""), "Open", "open-player", () => attempt(() => showPlayer(player.userId)));
  }
  notice(answer.players.length ? answer.players.length + " players" : "no player matches");
}

async function showPlayer(userId) {
  const player = await api("players/" + encodeURIComponent(userId));
  openPlayer = userId;
  $("#player-detail").hidden = false;
  $("#player-title").textContent = "Player " + player.userId;
  const facts = $("#player-facts");
  facts.replaceChildren();
  const facts_ = [
    ["Sign-in", player.signIn], ["Name", player.name || "-"], ["E-mail", player.email || "-"],
    ["Tokens", player.coins], ["Money", amount("money_cents", player.moneyCents, player.currency)],
    ["Currency", player.currency || "(not chosen)"], ["Since", time(player.createdAt)],
  ];
  for (const [name, value] of facts_) {
    const dt = document.createElement("dt");
    dt.textContent = name;
    const dd = document.createElement("dd");
    dd.textContent = value;
    facts.append(dt, dd);
  }
  const cards = rows("#player-cards");
  for (const card of player.cards) {
    const row = cards.insertRow();
    cell(row, card.name);
    cell(row, card.spins, "number");
    cell(row, card.spinsClaimed, "number");
  }
  rows("#ledger");
  ledgerNext = 0;
  await moreLedger();
}

async function moreLedger() {
  const page = await api("players/" + encodeURIComponent(openPlayer) + "/ledger?limit=50" +
                         (ledgerNext ? "&before=" + ledgerNext : ""));
  const body = $("#ledger tbody");
  for (const entry of page.entries) {
    const row = body.insertRow();
    cell(row, entry.id, "number");
    cell(row, time(entry.createdAt));
    cell(row, entry.function);
    cell(row, entry.detail);
    const change = entry.asset === "money_cents" ? (entry.change / 100).toFixed(2) + " money" : entry.change + " tokens";
    cell(row, (entry.change > 0 ? "+" : "") + change, "number" + (entry.change < 0 ? " negative" : ""));
    cell(row, entry.asset === "money_cents" ? (entry.balanceAfter / 100).toFixed(2) : entry.balanceAfter, "number");
  }
  ledgerNext = page.next;
  $("#ledger-more").hidden = !page.next;
}

// Payouts ---------------------------------------------------------------------------------------
async function showPayouts() {
  const answer = await api("payouts?state=" + $("#payout-state").value);
  const body = rows("#payout-list");
  for (const payout of answer.payouts) {
    const row = body.insertRow();
    row.dataset.id = payout.id;
    cell(row, payout.id, "number");
    cell(row, payout.state + (payout.reason ? " (" + payout.reason + ")" : ""));
    cell(row, payout.kind + (payout.prize ? ": " + payout.prize : ""));
    cell(row, amount(payout.asset, payout.amount, payout.currency), "number");
    cell(row, payout.email);
    cell(row, payout.userId);
    cell(row, time(payout.createdAt));
    const actions = cell(row, "");
    if (payout.state === "pending") {
      button(actions, "Paid", "pay", () => attempt(async () => {
        await api("payouts/" + payout.id + "/pay", {});
        await showPayouts();
      }, "payout " + payout.id + " marked paid"));
      const reason = document.createElement("input");
      reason.className = "refuse-reason";
      reason.placeholder = "reason";
      reason.maxLength = 200;
      actions.appendChild(reason);
      button(actions, "Refuse", "refuse", () => attempt(async () => {
        await api("payouts/" + payout.id + "/refuse", { reason: reason.value });
        await showPayouts();
      }, "payout " + payout.id + " refused; its amount is back on the player's balance"));
    } else {
      actions.textContent = "settled " + time(payout.settledAt);
    }
  }
  const totals = rows("#payout-totals");
  for (const total of answer.totals) {
    const row = totals.insertRow();
    cell(row, total.state);
    cell(row, total.asset === "money_cents" ? total.currency || "(no currency)" : "tokens");
    cell(row, total.count, "number");
    cell(row, amount(total.asset, total.amount, total.currency), "number");
  }
}

// Support ---------------------------------------------------------------------------------------
async function showSupport() {
  const answer = await api("support?all=" + ($("#support-all").checked ? "true" : "false"));
  const list = $("#support-list");
  list.replaceChildren();
  if (!answer.messages.length) list.textContent = "No messages.";
  for (const message of answer.messages) {
    const box = document.createElement("div");
    box.className = "message" + (message.answered ? " answered" : "");
    const head = document.createElement("h4");
    head.textContent = "#" + message.id + " " + message.subject;
    const from = document.createElement("div");
    from.textContent = "From " + message.replyAddress + " (player " + message.userId + "), " + time(message.createdAt) +
                       (message.answered ? ", answered" : "");
    const text = document.createElement("p");
    text.textContent = message.body;
    box.append(head, from, text);
    if (!message.answered) {
      button(box, "Mark answered", "answered", () => attempt(async () => {
        await api("support/" + message.id + "/answered", {});
        await showSupport();
      }, "message " + message.id + " marked answered"));
    }
    list.appendChild(box);
  }
}

// Inbox -----------------------------------------------------------------------------------------
async function showMessages() {
  const answer = await api("messages");
  const body = rows("#message-list");
  for (const message of answer.messages) {
    const row = body.insertRow();
    cell(row, message.id, "number");
    cell(row, message.type);
    cell(row, message.to || "everyone");
    cell(row, message.title + (message.body ? " - " + message.body : ""));
    cell(row, time(message.createdAt));
    const actions = cell(row, message.withdrawn ? "withdrawn" : "");
    if (!message.withdrawn) {
      button(actions, "Withdraw", "withdraw", () => attempt(async () => {
        await api("messages/" + message.id + "/withdraw", {});
        await showMessages();
      }, "message " + message.id + " withdrawn"));
    }
  }
}

async function sendMessage() {
  const buttons = [];
  for (const n of [1, 2]) {
    const text = $("#button-" + n + "-text").value.trim();
    if (text) buttons.push({ type: $("#button-" + n + "-type").value, text, link: $("#button-" + n + "-link").value.trim() });
  }
  const sent = await api("messages", {
    type: $("#message-type").value,
    title: $("#message-title").value,
    body: $("#message-body").value,
    imageUrl: $("#message-image").value.trim(),
    to: $("#message-to").value.trim(),
    buttons,
  });
  await showMessages();
  notice("message " + sent.id + " sent to " + (sent.to ? "player " + sent.to : "everyone"));
}

// Live configuration ----------------------------------------------------------------------------
let config = null;

async function showConfigFiles() {
  const answer = await api("config");
  const select = $("#config-file");
  const chosen = select.value;
  select.replaceChildren();
  for (const name of answer.files) select.add(new Option(name, name));
  if (answer.files.includes(chosen)) select.value = chosen;
  if (select.value) await showConfig();
}

async function showConfig() {
  const answer = await api("config/" + encodeURIComponent($("#config-file").value));
  config = answer.config;
  $("#config-isLive").checked = config.isLive === "1";
  $("#config-mustUpdate").checked = config.mustUpdate === "1";
  $("#config-useAdTriggers").checked = config.useAdTriggers === true;
  $("#config-awsQualifier").value = config.awsQualifier || "";
  $("#config-promos").value = JSON.stringify(config.promos || [], null, 2);
}

async function saveConfig() {
  let promos;
  try {
    promos = JSON.parse($("#config-promos").value);
  } catch (error) {
    throw new Error("the promotions are not JSON: " + error.message);
  }
  const edited = Object.assign({}, config, {
    isLive: $("#config-isLive").checked ? "1" : "0",
    mustUpdate: $("#config-mustUpdate").checked ? "1" : "0",
    useAdTriggers: $("#config-useAdTriggers").checked,
    awsQualifier: $("#config-awsQualifier").value.trim(),
    promos,
  });
  const name = $("#config-file").value;
  await api("config/" + encodeURIComponent(name), { config: edited });
  await showConfig();
  notice(name + " saved; games fetching it from now on read the change");
}

// Events, health, audit -------------------------------------------------------------------------
async function showEvents() {
  const user = encodeURIComponent($("#events-user").value.trim());
  const description = encodeURIComponent($("#events-description").value.trim());
  const [latest, daily] = await Promise.all([
    api("events?limit=200&user=" + user + "&description=" + description),
    api("events/daily?days=14&user=" + user),
  ]);
  const body = rows("#events-list");
  for (const event of latest.events) {
    const row = body.insertRow();
    cell(row, time(event.receivedAt));
    cell(row, event.userId);
    cell(row, event.location);
    cell(row, event.description);
    jsonCell(row, event.event);
  }
  const counts = rows("#events-daily");
  const wanted = $("#events-description").value.trim();
  for (const count of daily.counts) {
    if (wanted && count.description !== wanted) continue;
    const row = counts.insertRow();
    cell(row, day(count.day));
    cell(row, count.description);
    cell(row, count.count, "number");
  }
}

async function showHealth() {
  const health = await api("health");
  $("#health-db").textContent = health.store + (health.databaseBytes === null ? "" : ", " +
                                (health.databaseBytes / 1048576).toFixed(1) + " MB");
  const body = rows("#health-functions");
  for (const f of health.functions) {
    const row = body.insertRow();
    cell(row, f.function);
    cell(row, f.calls, "number");
    cell(row, f.errors, "number" + (f.errors ? " negative" : ""));
    cell(row, f.p50Ms.toFixed(2), "number");
    cell(row, f.p99Ms.toFixed(2), "number");
    cell(row, f.perMinute[f.perMinute.length - 2], "number");
    cell(row, f.perMinute.reduce((a, b) => a + b, 0), "number");
  }
}

async function showAudit() {
  const answer = await api("audit?limit=200");
  const body = rows("#audit-list");
  for (const entry of answer.entries) {
    const row = body.insertRow();
    cell(row, entry.id, "number");
    cell(row, time(entry.createdAt));
    cell(row, entry.actor);
    cell(row, entry.action);
    cell(row, entry.target);
    jsonCell(row, entry.before);
    jsonCell(row, entry.after);
  }
}

// Pages and signing in --------------------------------------------------------------------------
const pages = {
  players: searchPlayers, payouts: showPayouts, support: showSupport, inbox: showMessages,
  config: showConfigFiles, events: showEvents, health: showHealth, audit: showAudit,
};

function showPage(name) {
  for (const section of document.querySelectorAll(".page")) section.hidden = section.id !== "page-" + name;
  for (const b of document.querySelectorAll("nav button")) b.classList.toggle("current", b.dataset.page === name);
  notice("");
  location.hash = name;
  attempt(pages[name]);
}

function signedIn(actor) {
  $("#sign-in-page").hidden = true;
  $("#pages").hidden = false;
  $("#sign-out").hidden = false;
  $("#signed-in").hidden = false;
  $("#signed-in").textContent = "signed in as " + actor;
  const wanted = location.hash.slice(1);
  showPage(pages[wanted] ? wanted : "players");
}

function signOut() {
  sessionStorage.removeItem("operatorToken");
  for (const section of document.querySelectorAll(".page")) section.hidden = true;
  $("#pages").hidden = true;
  $("#sign-out").hidden = true;
  $("#signed-in").hidden = true;
  $("#sign-in-page").hidden = false;
}

async function signIn() {
  sessionStorage.setItem("operatorToken", $("#token").value.trim());
  sessionStorage.setItem("operatorName", $("#operator").value.trim());
  try {
    const answer = await api("session");
    $("#token").value = "";
    signedIn(answer.actor);
  } catch (error) {
    notice(error instanceof SignedOut ? "that token is not the operator token" : error.message, true);
  }
}

document.addEventListener("DOMContentLoaded", () => {
  $("#sign-in-form").addEventListener("submit", (event) => { event.preventDefault(); signIn(); });
  $("#sign-out").addEventListener("click", () => { signOut(); notice("signed out"); });
  for (const b of document.querySelectorAll("nav button")) b.addEventListener("click", () => showPage(b.dataset.page));
  $("#player-search-form").addEventListener("submit", (event) => { event.preventDefault(); attempt(searchPlayers); });
  $("#ledger-more").addEventListener("click", () => attempt(moreLedger));
  $("#payout-state").addEventListener("change", () => attempt(showPayouts));
  $("#support-all").addEventListener("change", () => attempt(showSupport));
  $("#message-form").addEventListener("submit", (event) => { event.preventDefault(); attempt(sendMessage); });
  $("#config-file").addEventListener("change", () => attempt(showConfig));
  $("#config-form").addEventListener("submit", (event) => { event.preventDefault(); attempt(saveConfig); });
  $("#events-form").addEventListener("submit", (event) => { event.preventDefault(); attempt(showEvents); });
  if (session.token) {
    api("session").then((answer) => signedIn(answer.actor)).catch((error) => notice(error.message, true));
  }
});

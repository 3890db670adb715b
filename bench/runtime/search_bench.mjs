// The map search on 10,000 overlays: the time from a keystroke to its results, typing a few
// queries letter by letter (each keystroke narrows the previous results, deleting starts over),
// in node on the search index the page uses, and in headless Chromium on a page with 10,000
// markers, from the input event to the drawn list. Prints the median and the 95th percentile of
// each; the goal is a median within one frame (16 ms).
// Usage: node search_bench.mjs [--no-page]   (PF_INSTALL_DIR / PF_SOURCE_DIR as for the tests)
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = process.env.PF_SOURCE_DIR || path.resolve(here, '../..');
const { SearchIndex } = await import(pathToFileURL(path.join(sourceDir, 'runtime/src/search_index.js')).href);

const N = 10000;
const WORDS = ['Acme', 'Müller', 'Café', 'Straße', 'Booth', 'Hall', 'Nord', 'Süd', 'Tools', 'Garden', 'Zürich', 'Lounge'];
const CATEGORIES = ['Exhibitors', 'Food', 'Services', 'Halls', 'Sponsors'];
export function records(n = N) {
  const out = [];
  for (let i = 1; i <= n; i++) {
    const a = WORDS[i % WORDS.length];
    const b = WORDS[(i * 7) % WORDS.length];
    out.push({
      id: i,
      name: `${a} ${b} ${i}`,
      label: i % 3 ? `Stand ${i}` : '',
      category: CATEGORIES[i % CATEGORIES.length],
      info: `<p><b>${a} ${b}</b></p><p>Hall ${i % 12}, stand ${i}. Opening hours 9&ndash;18, ${b.toLowerCase()} and more.</p>`,
    });
  }
  return out;
}

// Keystrokes: each query typed letter by letter, the box cleared between them.
export const QUERIES = ['acme', 'cafe zur', 'strasse 12', 'booth 4711', 'x', 'lounge sud 99', 'stand 9999', 'hours'];
export function keystrokes() {
  const out = [];
  for (const q of QUERIES) for (let i = 1; i <= q.length; i++) out.push(q.slice(0, i));
  return out;
}

const stats = (times) => {
  const s = [...times].sort((a, b) => a - b);
  return { median: s[Math.floor(s.length / 2)], p95: s[Math.floor(s.length * 0.95)], max: s[s.length - 1], n: s.length };
};
const ms = (v) => `${v.toFixed(2)} ms`;

function nodeRun() {
  const recs = records().map((r) => ({ ...r, ref: r.id }));
  const t0 = performance.now();
  const index = new SearchIndex(recs);
  const build = performance.now() - t0;
  const times = [];
  for (let round = 0; round < 5; round++) {
    for (const typed of keystrokes()) {
      const t = performance.now();
      index.query(typed, 10);
      times.push(performance.now() - t);
    }
    index.query('', 10);
  }
  const s = stats(times);
  console.log(`search index, node, ${N} overlays: built in ${ms(build)}; a keystroke: median ${ms(s.median)}, `
    + `95% ${ms(s.p95)}, max ${ms(s.max)} over ${s.n} keystrokes (goal: median <= 16 ms)`);
}

async function pageRun() {
  const { launch, makeSite, sampleDoc } = await import(pathToFileURL(path.join(sourceDir, 'tests/runtime/harness.mjs')).href);
  const doc = sampleDoc();
  doc.map.zoom_setting.search = true;
  doc.map.zoom_setting.cluster = true;
  const proto = doc.map.marker['5'];
  doc.map.marker = {};
  for (const r of records()) {
    doc.map.marker[String(r.id)] = {
      ...proto, name: r.name, y: -70 + ((r.id * 37) % 140), x: -170 + ((r.id * 53) % 340),
      label: { ...proto.label, text: r.label }, infobox: r.info,
    };
  }
  const site = makeSite(doc);
  const browser = await launch();
  try {
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await page.goto(site.url());
    await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
    await page.waitForSelector('.zc-search-input');
    // From the input event to the list drawn on screen (after the next frame's layout).
    const result = await page.evaluate(async (typedList) => {
      const input = document.querySelector('.zc-search-input');
      input.focus();
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const times = [];
      let first = null;
      for (let round = 0; round < 3; round++) {
        for (const typed of typedList) {
          const t = performance.now();
          input.value = typed;
          input.dispatchEvent(new Event('input', { bubbles: true }));
          void document.querySelector('.zc-search-list').offsetHeight;
          const dt = performance.now() - t;
          if (first === null) first = dt;
          else times.push(dt);
          await frame();
        }
        input.value = '';
        input.dispatchEvent(new Event('input', { bubbles: true }));
        await frame();
      }
      return { times, first };
    }, keystrokes());
    const s = stats(result.times);
    console.log(`search box, headless Chromium, ${N} markers: first keystroke (builds the index) ${ms(result.first)}; `
      + `then median ${ms(s.median)}, 95% ${ms(s.p95)}, max ${ms(s.max)} over ${s.n} keystrokes (goal: median <= 16 ms)`);
  } finally {
    await browser.close();
    site.cleanup();
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  nodeRun();
  if (!process.argv.includes('--no-page')) await pageRun();
}

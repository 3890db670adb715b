// Opens a published page in headless Chromium, shows the infobox of one marker and reports, as
// one JSON line, what the infobox HTML did: dialogs it opened (alert), event-handler attributes
// in the infobox, the pictures it shows and whether they loaded, and script errors.
//   node infobox_inert.mjs <page address> <marker id>
import { launch, openMap } from '../runtime/harness.mjs';

const [url, markerId] = process.argv.slice(2);
const browser = await launch();
const report = { dialogs: [], handlers: [], pictures: [], links: [], errors: [] };
try {
  const { page, errors } = await openMap(browser, url);
  page.on('dialog', async (d) => {
    report.dialogs.push(d.message());
    await d.dismiss();
  });
  const at = await page.evaluate((id) => {
    // The icon itself, not its label beside it.
    const icon = window.zorvocustom.getMap().entries.marker.get(Number(id)).layer._icon;
    const r = (icon.firstElementChild || icon).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, markerId);
  await page.mouse.move(at.x, at.y);
  await page.mouse.click(at.x, at.y);
  await page.waitForFunction(() => {
    const box = document.querySelector('.zc-infobox');
    return box && !box.hidden && box.querySelector('img');
  });
  // Every picture of the infobox has loaded or failed by now.
  await page.waitForFunction(() => [...document.querySelectorAll('.zc-infobox img')].every((i) => i.complete));
  await new Promise((r) => setTimeout(r, 300));
  Object.assign(report, await page.evaluate(() => {
    const box = document.querySelector('.zc-infobox');
    const handlers = [];
    for (const el of box.querySelectorAll('*')) {
      for (const a of el.attributes) if (a.name.startsWith('on')) handlers.push(`${el.tagName}.${a.name}`);
    }
    return {
      handlers,
      pictures: [...box.querySelectorAll('img')].map((i) => ({ src: i.getAttribute('src'), loaded: i.naturalWidth > 0 })),
      links: [...box.querySelectorAll('a')].map((a) => ({ href: a.getAttribute('href'), target: a.getAttribute('target') })),
      fonts: [...box.querySelectorAll('span')].map((s) => s.style.fontFamily),
    };
  }));
  report.errors = errors;
} finally {
  await browser.close();
}
console.log(JSON.stringify(report));

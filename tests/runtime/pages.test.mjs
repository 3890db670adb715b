// The page templates: layouts, the responsive page, the export page, the share pages, the embed
// code, and the small panel pages of the editor.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, makeSite, openMap, sampleDoc, fillTemplate, systemDir, PROJECT_ID } from './harness.mjs';

let browser;
let site;

const PAGES = [
  'zorvocustom.html', 'zorvocustom_left.html', 'zorvocustom_center.html', 'zorvocustom_right.html',
  'zorvocustom_responsive.html', 'zorvocustom_export.html',
];

before(async () => {
  browser = await launch();
  site = makeSite(sampleDoc(), { pages: PAGES });
});

after(async () => {
  await browser?.close();
  site?.cleanup();
});

const frameBox = (page) => page.evaluate(() => {
  const r = document.querySelector('.zc-frame').getBoundingClientRect();
  return { x: r.left, y: r.top, w: r.width, h: r.height };
});

test('every page template names the core, the data file and the container by the project id', () => {
  for (const p of [...PAGES, 'zorvocustom_share.html', 'zorvocustom_share_responsive.html']) {
    const t = fs.readFileSync(path.join(systemDir, p), 'utf8');
    assert.match(t, /<script src="%_BASE_%zorvocustomcore\.js"><\/script>/, p);
    assert.match(t, /<script src="%_BASE_%zorvocustomusermap_%_PROJECT_ID_%\.js"><\/script>/, p);
    assert.match(t, /id="zorvocustom_%_PROJECT_ID_%"/, p);
    assert.match(t, /data-base="%_BASE_%"/, p);
    assert.doesNotMatch(t, /zorvocustomedit\.js/, `${p} never loads the edit script by itself`);
  }
});

const layouts = [
  ['zorvocustom.html', 'left', 0],
  ['zorvocustom_left.html', 'left', 8],
  ['zorvocustom_center.html', 'center', null],
  ['zorvocustom_right.html', 'right', null],
];
for (const [page, where, x] of layouts) {
  test(`${page} puts the map at its publish size on the ${where}`, async () => {
    const v = await openMap(browser, site.url(page), { viewport: { width: 1200, height: 600 } });
    const b = await frameBox(v.page);
    assert.equal(b.w, 806);
    assert.equal(b.h, 406);
    if (where === 'center') assert.ok(Math.abs(b.x + b.w / 2 - 600) <= 1, `centred (${b.x})`);
    else if (where === 'right') assert.ok(Math.abs(b.x + b.w - 1192) <= 1, `right (${b.x})`);
    else assert.equal(b.x, x);
    await v.context.close();
  });
}

test('the export page shows the map with its border 8 pixels from the top and left, without buttons', async () => {
  const v = await openMap(browser, site.url('zorvocustom_export.html'), { viewport: { width: 822, height: 422 } });
  const b = await frameBox(v.page);
  assert.deepEqual(b, { x: 8, y: 8, w: 806, h: 406 });
  const r = await v.page.evaluate(() => ({
    buttons: getComputedStyle(document.querySelector('.zc-controls')).display,
    scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
  }));
  assert.equal(r.buttons, 'none');
  assert.deepEqual(r.scroll, [822, 422], 'nothing else on the page');
  await v.page.screenshot({ path: path.join(site.dir, 'export.png') });
  await v.context.close();
});

// The map box inside the 3 px border keeps the designed 800 x 400 proportions.
const boxHeight = (frameW) => Math.round(((frameW - 6) * 400) / 800) + 6;

test('the responsive page resizes the map to its container width, keeping the aspect ratio', async () => {
  const v = await openMap(browser, site.url('zorvocustom_responsive.html'), { viewport: { width: 403, height: 700 } });
  let b = await frameBox(v.page);
  assert.ok(Math.abs(b.w - 403) < 0.5, `width ${b.w}`);
  assert.ok(Math.abs(b.h - boxHeight(403)) < 0.5, `height ${b.h}`);
  // The pointer still finds the overlays on the resized map.
  const p = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const c = m.map.latLngToContainerPoint([-10, -40]);
    const r = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: r.left + c.x * m.scale, y: r.top + c.y * m.scale };
  });
  await v.page.mouse.move(p.x, p.y);
  const open = await v.page.evaluate(() => !document.querySelector('.zc-infobox').hidden);
  assert.equal(open, true);
  await v.page.setViewportSize({ width: 1000, height: 700 });
  await v.page.waitForFunction(() => Math.abs(document.querySelector('.zc-frame').getBoundingClientRect().width - 1000) < 0.5);
  b = await frameBox(v.page);
  assert.ok(Math.abs(b.h - boxHeight(1000)) < 0.5);
  const hostH = await v.page.evaluate(() => document.querySelector('.zorvocustom').getBoundingClientRect().height);
  assert.ok(Math.abs(hostH - b.h) < 0.5, 'the page flows below the resized map');
  await v.context.close();
});

test('share pages carry the share texts in their meta tags and one-click share links', async () => {
  const values = {
    '%_BASE_%': '',
    '%_SHARE_TITLE_%': 'A &amp; B &lt;C&gt;',
    '%_SHARE_DESC_%': 'See &quot;it&quot;',
    '%_SHARE_URL_%': 'http://127.0.0.1:9/view/7/abc/zorvocustom.html',
    '%_SHARE_IMAGE_%': 'http://127.0.0.1:9/view/7/abc/mapmedia/social.png',
    '%_SHARE_IMAGE_WIDTH_%': '640',
    '%_SHARE_IMAGE_HEIGHT_%': '320',
  };
  for (const name of ['zorvocustom_share.html', 'zorvocustom_share_responsive.html']) {
    fs.writeFileSync(path.join(site.dir, name), fillTemplate(name, values));
    const v = await openMap(browser, site.url(name));
    const r = await v.page.evaluate(() => {
      const meta = (p) => document.querySelector(`meta[property="${p}"]`)?.getAttribute('content');
      return {
        title: document.title, ogTitle: meta('og:title'), desc: meta('og:description'), url: meta('og:url'),
        image: meta('og:image'), w: meta('og:image:width'), h: meta('og:image:height'),
        twitter: document.querySelector('meta[name="twitter:card"]').getAttribute('content'),
        links: [...document.querySelectorAll('.zc-share a')].map((a) => a.href),
        responsive: document.querySelector('.zorvocustom').classList.contains('zc-responsive'),
      };
    });
    assert.equal(r.title, 'A & B <C>');
    assert.equal(r.ogTitle, 'A & B <C>');
    assert.equal(r.desc, 'See "it"');
    assert.equal(r.url, values['%_SHARE_URL_%']);
    assert.equal(r.image, values['%_SHARE_IMAGE_%']);
    assert.deepEqual([r.w, r.h], ['640', '320']);
    assert.equal(r.twitter, 'summary_large_image');
    const enc = encodeURIComponent(values['%_SHARE_URL_%']);
    assert.ok(r.links.some((l) => l.startsWith('https://www.facebook.com/sharer/sharer.php?u=') && l.includes(enc)), r.links.join(' '));
    assert.ok(r.links.some((l) => l.includes('twitter.com/intent/tweet') && l.includes(encodeURIComponent('A & B <C>'))));
    assert.ok(r.links.some((l) => l.startsWith('mailto:')));
    assert.equal(r.responsive, name.includes('responsive'));
    assert.deepEqual(v.errors, []);
    await v.context.close();
  }
});

test('the embed code puts the published map into another page, from a base folder', async () => {
  const blogDir = path.join(site.dir, 'blog pages');
  fs.mkdirSync(blogDir, { recursive: true });
  const code = fs.readFileSync(path.join(systemDir, 'code.txt'), 'utf8')
    .split('%_PROJECT_ID_%').join(String(PROJECT_ID)).split('%_BASE_%').join('../')
    .split('%_RESPONSIVEMAP_%').join('true');
  fs.writeFileSync(path.join(blogDir, 'post.html'), `<!DOCTYPE html><html><head><meta charset="utf-8"><title>My post</title></head>
<body style="margin:0"><h1>My post</h1><div style="width:500px">${code}</div><p id="after">After the map</p></body></html>`);
  const v = await openMap(browser, pathToFileURL(path.join(blogDir, 'post.html')).href);
  const r = await v.page.evaluate(() => {
    const img = document.querySelector('.leaflet-image-layer');
    const frame = document.querySelector('.zc-frame').getBoundingClientRect();
    return {
      picture: img.complete && img.naturalWidth > 0, icon: document.querySelector('.zc-marker img').complete,
      width: frame.width, title: document.title,
      after: document.getElementById('after').getBoundingClientRect().top >= frame.bottom,
    };
  });
  assert.equal(r.picture, true);
  assert.equal(r.icon, true);
  assert.ok(Math.abs(r.width - 500) < 0.5, `responsive embed fills its 500 px column (${r.width})`);
  assert.equal(r.title, 'My post', 'the embedding page keeps its title');
  assert.equal(r.after, true);
  const p = await v.page.evaluate(() => {
    const m = window.zorvocustom.getMap();
    const c = m.map.latLngToContainerPoint([10, -40]);
    const b = document.querySelector('.zc-map').getBoundingClientRect();
    return { x: b.left + c.x * m.scale, y: b.top + (c.y - 12) * m.scale };
  });
  await v.page.mouse.move(p.x, p.y);
  const media = await v.page.evaluate(() => document.querySelector('.zc-infobox img')?.getAttribute('src'));
  assert.equal(media, '../mapmedia/photo.svg', 'infobox media come from the base');
  assert.deepEqual(v.errors, []);
  await v.context.close();
});

async function panelPage(name, values) {
  let t = fs.readFileSync(path.join(systemDir, name), 'utf8');
  for (const [k, v] of Object.entries(values)) t = t.split(k).join(v);
  const file = path.join(site.dir, name.replace('.txt', '.htm'));
  fs.writeFileSync(file, `\ufeff${t}`);
  const context = await browser.newContext({ viewport: { width: 300, height: 200 } });
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(pathToFileURL(file).href);
  return { page, context, lines };
}

test('infobox preview: content with the infobox font, a click writes "focused"', async () => {
  const { page, context, lines } = await panelPage('infobox.txt', {
    '%_FONTCOLOR_%': '#FF0000', '%_FONTSIZE_%': '17', '%_FONTFAMILY_%': 'Georgia, serif',
    '%_CONTENT_%': '<p id="c">Hello <a href="https://example.invalid/">link</a></p>',
  });
  const r = await page.evaluate(() => {
    const cs = getComputedStyle(document.getElementById('c'));
    return [cs.color, cs.fontSize, cs.fontFamily];
  });
  assert.deepEqual(r, ['rgb(255, 0, 0)', '17px', 'Georgia, serif']);
  await page.click('a');
  await page.waitForTimeout(50);
  assert.deepEqual(lines, ['focused']);
  assert.equal(page.url().startsWith('file:'), true, 'a link in the preview goes nowhere');
  await context.close();
});

test('marker preview: the icon at its size; a click writes "iconclicked"', async () => {
  const { page, context, lines } = await panelPage('marker.txt', {
    '%_PATH_%': path.join(site.dir, 'mapicons/pin.svg'), '%_WIDTH_%': '24px', '%_HEIGHT_%': '20px',
  });
  await page.waitForFunction(() => document.getElementById('zorvoicon').complete);
  const r = await page.evaluate(() => {
    const i = document.getElementById('zorvoicon');
    return [i.naturalWidth > 0, i.getBoundingClientRect().width, i.getBoundingClientRect().height];
  });
  assert.deepEqual(r, [true, 24, 20]);
  // The editor's size boxes resize the preview by script, without a reload.
  const resized = await page.evaluate(() => {
    document.getElementById("zorvoicon").width="30";document.getElementById("zorvoicon").height="30";
    const b = document.getElementById('zorvoicon').getBoundingClientRect();
    return [b.width, b.height];
  });
  assert.deepEqual(resized, [30, 30]);
  await page.click('#zorvoicon');
  assert.deepEqual(lines, ['iconclicked']);
  await context.close();
});

test('icon chooser: a grid of the listed icons; a click writes the icon name', async () => {
  const dir = path.join(site.dir, 'mapicons');
  const list = ['pin.svg', 'dot.svg'].map((n) => `<li id="${n}" onclick="testAction(this.id);"><div><img src="${dir}/${n}"/></div></li>`).join('\r\n');
  const { page, context, lines } = await panelPage('markerlist.txt', {
    '%_PAGE_WIDTH_%': '290', '%_ICON_WIDTH_%': '32', '%_ICON_HEIGHT_%': '32', '%_ICON_LIST_%': list,
  });
  const n = await page.evaluate(() => document.querySelectorAll('li').length);
  assert.equal(n, 2);
  await page.click('li#dot\\.svg');
  assert.deepEqual(lines, ['dot.svg']);
  await page.focus('li#pin\\.svg');
  await page.keyboard.press('Enter');
  assert.deepEqual(lines, ['dot.svg', 'pin.svg']);
  await context.close();
});

// A project published by plotforge-cli into a folder whose name has blanks: the folder holds what
// the map uses, opens from file:// without script errors, and its embed code shows the map in
// another page served on 127.0.0.1 (beside the published files, and from a full address).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openMap, sampleDoc, sourceDir, systemDir, PROJECT_ID } from './harness.mjs';

const installDir = path.dirname(path.dirname(systemDir));
const cli = path.join(installDir, 'plotforge-cli');
let browser;
let work;
let published;
let server;
let port;

// A project file made the way the editor leaves its working copy: data file, picture, template
// scripts, the project's own icons and media (one of them unused), the editing script.
function makeProject(dir) {
  const tree = path.join(dir, 'tree');
  fs.mkdirSync(path.join(tree, 'mapicons'), { recursive: true });
  fs.mkdirSync(path.join(tree, 'mapmedia'), { recursive: true });
  const fx = path.join(sourceDir, 'tests/runtime/fixtures');
  fs.copyFileSync(path.join(fx, 'picture.svg'), path.join(tree, 'picture.svg'));
  fs.copyFileSync(path.join(fx, 'pin.svg'), path.join(tree, 'mapicons/pin.svg'));
  fs.copyFileSync(path.join(fx, 'dot.svg'), path.join(tree, 'mapicons/dot.svg'));
  fs.copyFileSync(path.join(fx, 'dot.svg'), path.join(tree, 'mapmedia/photo.svg'));
  fs.copyFileSync(path.join(fx, 'dot.svg'), path.join(tree, 'mapmedia/unused.svg'));
  for (const f of ['zorvocustommap_0.js', 'zorvocustommapdata_0.js']) {
    fs.copyFileSync(path.join(sourceDir, 'data/content/maps/0', f), path.join(tree, f));
  }
  fs.copyFileSync(path.join(systemDir, 'zorvocustomedit.js'), path.join(tree, 'zorvocustomedit.js'));
  const doc = sampleDoc();
  doc.map.zoom_setting.editing = { zoom: 4, y: 1, x: 2 };
  fs.writeFileSync(path.join(tree, `zorvocustomusermap_${PROJECT_ID}.js`), `zorvocustom.initUserMap(${JSON.stringify(doc)});`);
  const file = path.join(dir, 'harbour walk.pf5');
  execFileSync('python3', ['-c', `
import os, sys, zipfile
root, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    for base, dirs, files in os.walk(root):
        for f in files:
            p = os.path.join(base, f)
            z.write(p, os.path.relpath(p, root))
`, tree, file]);
  return file;
}

function embedCode(base, responsive) {
  return fs.readFileSync(path.join(systemDir, 'code.txt'), 'utf8')
    .split('%_PROJECT_ID_%').join(String(PROJECT_ID)).split('%_BASE_%').join(base)
    .split('%_RESPONSIVEMAP_%').join(String(responsive));
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.svg': 'image/svg+xml' };

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'pf publish '));
  const project = makeProject(work);
  published = path.join(work, 'web root', 'my published map');
  const printed = execFileSync(cli, ['publish', project, published], {
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, encoding: 'utf8',
  });
  assert.equal(printed.trim(), `${published}/`);
  const root = path.join(work, 'web root');
  server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  port = server.address().port;
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// What the page shows once it says it is drawn.
async function drawnState(page) {
  return page.evaluate(() => {
    const img = document.querySelector('.leaflet-image-layer');
    const icons = [...document.querySelectorAll('.zc-marker img')];
    return {
      picture: !!img && img.complete && img.naturalWidth > 0,
      icons: icons.length,
      iconsLoaded: icons.every((i) => i.complete && i.naturalWidth > 0),
      title: document.querySelector('.zc-title')?.textContent,
    };
  });
}

test('the published folder holds the pages, the runtime and only what the map uses', () => {
  const list = (d) => fs.readdirSync(path.join(published, d)).sort();
  assert.deepEqual(list('.'), [
    '.plotforge-publication', 'mapicons', 'mapmedia', 'picture.svg', 'zorvocustom.html', 'zorvocustom_responsive.html',
    'zorvocustomcore.js', 'zorvocustommap_0.js', 'zorvocustommapdata_0.js', `zorvocustomusermap_${PROJECT_ID}.js`,
    'zorvocustomvisitor.js',
  ]);
  assert.deepEqual(list('mapicons'), ['dot.svg', 'pin.svg']);
  assert.deepEqual(list('mapmedia'), ['photo.svg']);
  const data = fs.readFileSync(path.join(published, `zorvocustomusermap_${PROJECT_ID}.js`), 'utf8');
  assert.doesNotMatch(data, /"editing"/, 'the published map opens at its own view');
});

for (const page of ['zorvocustom.html', 'zorvocustom_responsive.html']) {
  test(`${page} of the published folder opens from file:// without script errors`, async () => {
    const url = pathToFileURL(path.join(published, page)).href;
    assert.match(url, /my%20published%20map/);
    const v = await openMap(browser, url);
    const s = await drawnState(v.page);
    assert.equal(s.picture, true);
    assert.equal(s.icons, 2);
    assert.equal(s.iconsLoaded, true);
    assert.deepEqual(v.errors, []);
    await v.context.close();
  });
}

const embeds = [
  ['beside the published files', '/my published map/post.html', '', false],
  ['from its full address', '/blog/post.html', null, true],
];
for (const [name, pagePath, base, responsive] of embeds) {
  test(`the embed code shows the map in a page served on 127.0.0.1, ${name}`, async () => {
    const fullBase = base ?? `http://127.0.0.1:${port}/my%20published%20map/`;
    const file = path.join(work, 'web root', pagePath);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, `<!DOCTYPE html><html><head><meta charset="utf-8"><title>Post</title></head>
<body><h1>Post</h1><div style="width:520px">${embedCode(fullBase, responsive)}</div></body></html>`);
    const url = `http://127.0.0.1:${port}${pagePath.split('/').map(encodeURIComponent).join('/')}`;
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    const failed = [];
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('requestfailed', (r) => failed.push(r.url()));
    page.on('response', (r) => {
      if (r.status() >= 400 && !r.url().endsWith('/favicon.ico')) failed.push(`${r.status()} ${r.url()}`);
    });
    await page.goto(url);
    await page.waitForFunction(() => document.querySelector('[data-zc-ready="1"]'));
    const v = { page, context, errors };
    const s = await drawnState(v.page);
    assert.equal(s.picture, true);
    assert.equal(s.iconsLoaded, true);
    assert.equal(s.icons, 2);
    assert.deepEqual(v.errors, []);
    assert.deepEqual(failed, []);
    if (responsive) {
      const width = await v.page.evaluate(() => document.querySelector('.zc-frame').getBoundingClientRect().width);
      assert.ok(Math.abs(width - 520) < 0.5, `responsive embed fills its column (${width})`);
    }
    await v.context.close();
  });
}

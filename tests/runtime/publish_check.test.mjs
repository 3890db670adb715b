// plotforge-cli publish --check: every installed sample is checked (findings listed one a line,
// then their count, exit status 0), a project with one fault of each kind gets each reported, and
// with an output folder the findings go to standard error while the map is published all the
// same.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { sampleDoc, sourceDir, systemDir, PROJECT_ID } from './harness.mjs';

const installDir = path.dirname(path.dirname(systemDir));
const cli = path.join(installDir, 'plotforge-cli');
const env = { ...process.env, QT_QPA_PLATFORM: 'offscreen' };
const LINE = /^(name|alt|target|contrast|link) [a-z]+(-\d+)?( "[^"]*")?: .+$/;
let work;

before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'pf check '));
});

after(() => {
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

function check(...args) {
  return spawnSync(cli, ['publish', ...args], { env, encoding: 'utf8' });
}

const samples = fs.readdirSync(path.join(systemDir, 'samples')).filter((f) => f.endsWith('.pf5')).sort();

test('every sample is checked: findings one a line, then their count', () => {
  assert.ok(samples.length >= 10, samples.join(' '));
  const summary = [];
  for (const sample of samples) {
    const r = check(path.join(systemDir, 'samples', sample), '--check');
    assert.equal(r.status, 0, `${sample}: ${r.stderr}`);
    assert.equal(r.stderr, '', sample);
    const lines = r.stdout.trimEnd().split('\n');
    const count = lines.pop();
    assert.match(count, /^\d+ findings?$/, sample);
    assert.equal(Number.parseInt(count, 10), lines.length, sample);
    for (const l of lines) assert.match(l, LINE, `${sample}: ${l}`);
    summary.push(`${sample}: ${count}`);
  }
  console.log(summary.join('\n'));
});

// One fault of each kind in the test document, each on its own overlay.
function faultyProject() {
  const doc = sampleDoc();
  doc.map.zoom_setting.search = true;
  doc.map.marker['3'].infobox = '<p>Cafe</p><img src="%_BASE_%mapmedia/photo.svg">';
  doc.map.maplabel['2'].label.text = '';
  doc.map.maplabel['2'].name = '';
  doc.map.mapcircle['9'].link = 'javascript:alert(1)';
  doc.map.maprect['7'].points = '0,0 0,2 2,2 2,0';
  doc.map.maprect['7'].infobox = '<p>Tiny</p>';
  doc.map.maplegend['1'].style.color = '#BBBBBB';
  const tree = path.join(work, 'tree');
  fs.mkdirSync(path.join(tree, 'mapicons'), { recursive: true });
  fs.mkdirSync(path.join(tree, 'mapmedia'), { recursive: true });
  const fx = path.join(sourceDir, 'tests/runtime/fixtures');
  fs.copyFileSync(path.join(fx, 'picture.svg'), path.join(tree, 'picture.svg'));
  fs.copyFileSync(path.join(fx, 'pin.svg'), path.join(tree, 'mapicons/pin.svg'));
  fs.copyFileSync(path.join(fx, 'dot.svg'), path.join(tree, 'mapicons/dot.svg'));
  fs.copyFileSync(path.join(fx, 'dot.svg'), path.join(tree, 'mapmedia/photo.svg'));
  fs.writeFileSync(path.join(tree, `zorvocustomusermap_${PROJECT_ID}.js`), `zorvocustom.initUserMap(${JSON.stringify(doc)});`);
  const file = path.join(work, 'faulty map.pf5');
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

test('each kind of finding is reported, naming its overlay', () => {
  const project = faultyProject();
  const r = check(project, '--check');
  assert.equal(r.status, 0, r.stderr);
  const lines = r.stdout.trimEnd().split('\n');
  const expected = [
    /^alt marker-3 "Cafe <i>Blue<\/i>": infobox picture "mapmedia\/photo.svg" without alt text$/,
    /^name maplabel-2: no name or label$/,
    /^target maprect-7 "Block": [\d.]+ x [\d.]+ px at the start view, under 24 x 24$/,
    /^link mapcircle-9 "Pond": link "javascript:alert\(1\)"$/,
    /^contrast maplegend-1 "Legend 1": text #BBBBBB on #FFFFFF: 1.9\d:1, under 4.5:1$/,
  ];
  for (const re of expected) assert.ok(lines.some((l) => re.test(l)), `${re} in\n${lines.join('\n')}`);
  for (const kind of ['name', 'alt', 'target', 'contrast', 'link']) {
    assert.ok(lines.some((l) => l.startsWith(`${kind} `)), kind);
  }
  assert.equal(lines.at(-1), `${lines.length - 1} findings`);
});

test('with an output folder the findings go to standard error and the map is published', () => {
  const project = faultyProject();
  const out = path.join(work, 'published map');
  const r = check(project, out, '--check');
  assert.equal(r.status, 0, r.stderr);
  assert.equal(r.stdout.trim(), `${out}/`);
  assert.match(r.stderr, /^link mapcircle-9 /m);
  assert.match(r.stderr, /^\d+ findings\n$/m);
  assert.ok(fs.existsSync(path.join(out, 'zorvocustom.html')));
  assert.ok(fs.existsSync(path.join(out, 'zorvocustomvisitor.js')), 'the search box goes with the map');
});

const BAD = [
  [['--check'], 2, /give a project file/],
  [[path.join(os.tmpdir(), 'no such project.pf5'), '--check'], 1, /publish: /],
  [['--check', '--bogus', 'x.pf5'], 2, /unexpected argument "--bogus"/],
];
test('bad arguments and missing projects are refused with a message', () => {
  for (const [args, status, message] of BAD) {
    const r = check(...args);
    assert.equal(r.status, status, args.join(' '));
    assert.match(r.stderr, message, args.join(' '));
    assert.equal(r.stdout, '', args.join(' '));
  }
  // Not a project at all.
  const junk = path.join(work, 'junk.pf5');
  fs.writeFileSync(junk, 'not a zip');
  const r = check(junk, '--check');
  assert.equal(r.status, 1);
  assert.notEqual(r.stderr, '');
});

// What a published page downloads, gzip level 9: the core script (our code, Leaflet and the
// styles, which travel inside it) against Leaflet's own dist script and style sheet, measured in
// the same run from the same node_modules. Sizes do not vary between runs: one measurement.
// Usage: node payload.mjs   (PF_INSTALL_DIR / PF_SOURCE_DIR as for the tests)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const gz = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
// kB of 1000 bytes, as the figures this is compared with.
const kb = (n) => `${(n / 1000).toFixed(1)} kB`;

export function measurePayload(sourceDir, systemDir) {
  const require = createRequire(path.join(sourceDir, 'runtime/package.json'));
  const leafletDir = path.dirname(require.resolve('leaflet/dist/leaflet.js'));
  const core = gz(path.join(systemDir, 'zorvocustomcore.js'));
  const leaflet = gz(path.join(leafletDir, 'leaflet.js')) + gz(path.join(leafletDir, 'leaflet.css'));
  const page = gz(path.join(systemDir, 'zorvocustom.html'));
  const templates = ['zorvocustommap_0.js', 'zorvocustommapdata_0.js']
    .reduce((s, f) => s + gz(path.join(sourceDir, 'data/content/maps/0', f)), 0);
  const edit = gz(path.join(systemDir, 'zorvocustomedit.js'));
  const visitorFile = path.join(systemDir, 'zorvocustomvisitor.js');
  const visitor = fs.existsSync(visitorFile) ? gz(visitorFile) : 0;
  return { core, leaflet, page, templates, edit, visitor };
}

export function reportPayload(p) {
  console.log(`published page payload, gzip -9: zorvocustomcore.js (scripts and styles) ${kb(p.core)}, `
    + `Leaflet dist leaflet.js + leaflet.css ${kb(p.leaflet)}; ratio ${(p.core / p.leaflet).toFixed(2)} (goal <= 52 kB)`);
  console.log(`  with the page ${kb(p.page)} and the template scripts ${kb(p.templates)}: ${kb(p.core + p.page + p.templates)} (goal < 100 kB)`);
  if (p.visitor) console.log(`  fetched only by maps with a search box or full-screen button: zorvocustomvisitor.js ${kb(p.visitor)}`);
  console.log(`  editor only (never published): zorvocustomedit.js ${kb(p.edit)}`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const sourceDir = process.env.PF_SOURCE_DIR || path.resolve(here, '../..');
  const systemDir = process.env.PF_INSTALL_DIR
    ? path.join(process.env.PF_INSTALL_DIR, 'files/system')
    : path.join(sourceDir, 'build/Plotforge/files/system');
  reportPayload(measurePayload(sourceDir, systemDir));
}

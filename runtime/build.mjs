// Builds the page runtime: zorvocustomcore.js (the Leaflet it needs, our drawing code and its styles),
// zorvocustomvisitor.js (search box and full-screen button, loaded only by maps that have one) and zorvocustomedit.js
// (the editing tools, loaded only by the editor's edit mode).
// Usage: node build.mjs <output folder>
import * as esbuild from 'esbuild';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundledParts, corePartsPlugin, leafletSourceDir, sharedLeafletPlugin } from './leaflet_parts.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(process.argv[2] || path.join(here, 'dist'));
const target = ['chrome102', 'firefox102', 'safari15'];

const css = await esbuild.build({
  entryPoints: [path.join(here, 'src/core.css')],
  bundle: true,
  minify: true,
  write: false,
  external: ['images/*'],
  target,
  logLevel: 'warning',
});

// Leaflet's drag cursor hangs on a class it puts on the page body while the map is dragged
// ('.leaflet-dragging .leaflet-grab'): every such change makes the browser look through all of the
// page's elements, thousands of markers included, at the start and end of each drag. Those rules
// go; the map sets its own cursor (core.css, .zc-grabbing).
const coreCss = css.outputFiles[0].text.replace(/(^|\})[^{}]*\.leaflet-dragging [^{}]*\{[^}]*\}/g, '$1');

const coreOptions = {
  entryPoints: [path.join(here, 'src/index.js')],
  outfile: path.join(out, 'zorvocustomcore.js'),
  bundle: true,
  minify: true,
  format: 'iife',
  target,
  legalComments: 'eof',
  define: { __ZC_CSS__: JSON.stringify(coreCss) },
  logLevel: 'warning',
};
// First find which Leaflet modules the core holds, then build it publishing them.
const leafletSrc = leafletSourceDir(here);
const probe = await esbuild.build({
  ...coreOptions, write: false, metafile: true, plugins: [corePartsPlugin(leafletSrc, [])],
});
const parts = bundledParts(leafletSrc, probe.metafile);
await esbuild.build({ ...coreOptions, plugins: [corePartsPlugin(leafletSrc, parts)] });

// The search box and the full-screen button: a script of their own, fetched only by maps that
// have one of them.
const visitorCss = await esbuild.build({
  entryPoints: [path.join(here, 'src/visitor.css')],
  bundle: true,
  minify: true,
  write: false,
  target,
  logLevel: 'warning',
});
await esbuild.build({
  entryPoints: [path.join(here, 'src/visitor_entry.js')],
  outfile: path.join(out, 'zorvocustomvisitor.js'),
  bundle: true,
  minify: true,
  format: 'iife',
  target,
  define: { __ZC_VISITOR_CSS__: JSON.stringify(visitorCss.outputFiles[0].text) },
  logLevel: 'warning',
});

const editCss = await esbuild.build({
  entryPoints: [path.join(here, 'src/edit/edit.css')],
  bundle: true,
  minify: true,
  write: false,
  external: ['images/*', '*.svg'],
  loader: { '.svg': 'dataurl' },
  target,
  logLevel: 'warning',
});

await esbuild.build({
  entryPoints: [path.join(here, 'src/edit/index.js')],
  outfile: path.join(out, 'zorvocustomedit.js'),
  bundle: true,
  minify: true,
  format: 'iife',
  target,
  legalComments: 'eof',
  define: { __ZC_EDIT_CSS__: JSON.stringify(editCss.outputFiles[0].text) },
  plugins: [await sharedLeafletPlugin(leafletSrc, parts)],
  logLevel: 'warning',
});

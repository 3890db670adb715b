// The core bundles only the Leaflet modules the page uses; the edit bundle brings the rest of
// Leaflet for the drawing library. Both must share one copy of every module (one Map class, one
// id counter), so the core publishes the modules it holds (window.L._modules) and the edit bundle
// reads those instead of bundling them again.
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';

const PARTS_ID = 'zc:leaflet-parts';
const SHARED_NS = 'zc-core-leaflet';

export function leafletSourceDir(here) {
  return path.join(here, 'node_modules/leaflet/src');
}

// Leaflet's sources import without extensions ('./Layer').
function resolveFile(file) {
  if (fs.existsSync(file) && fs.statSync(file).isFile()) return file;
  if (fs.existsSync(`${file}.js`)) return `${file}.js`;
  if (fs.existsSync(path.join(file, 'index.js'))) return path.join(file, 'index.js');
  return null;
}

const keyOf = (srcDir, file) => path.relative(srcDir, file).split(path.sep).join('/');

// Core build: 'zc:leaflet-parts' becomes an object of the listed modules' namespaces
// (empty while the list is being found).
export function corePartsPlugin(srcDir, parts) {
  return {
    name: 'zc-leaflet-parts',
    setup(build) {
      build.onResolve({ filter: /^zc:leaflet-parts$/ }, () => ({ path: PARTS_ID, namespace: 'zc-parts' }));
      build.onLoad({ filter: /.*/, namespace: 'zc-parts' }, () => {
        const lines = parts.map((k, i) => `import * as p${i} from ${JSON.stringify(path.join(srcDir, k))};`);
        const members = parts.map((k, i) => `${JSON.stringify(k)}: p${i}`).join(', ');
        return { contents: `${lines.join('\n')}\nexport default { ${members} };\n`, resolveDir: srcDir, loader: 'js' };
      });
    },
  };
}

// The Leaflet modules a core build's metafile shows it bundled.
export function bundledParts(srcDir, metafile) {
  return Object.keys(metafile.inputs)
    .map((f) => path.resolve(f))
    .filter((f) => f.startsWith(srcDir + path.sep) && f.endsWith('.js'))
    .map((f) => keyOf(srcDir, f))
    .sort();
}

// The names each module exports, read by esbuild itself.
async function exportNames(srcDir, parts) {
  const names = {};
  const res = await esbuild.build({
    entryPoints: parts.map((k) => path.join(srcDir, k)),
    outdir: '/zc-exports',
    bundle: false,
    format: 'esm',
    write: false,
    metafile: true,
    logLevel: 'warning',
  });
  for (const out of Object.values(res.metafile.outputs)) {
    if (out.entryPoint) names[keyOf(srcDir, path.resolve(out.entryPoint))] = out.exports;
  }
  return names;
}

// Edit build: a Leaflet module the core holds is read from the core's copy.
export async function sharedLeafletPlugin(srcDir, parts) {
  const names = await exportNames(srcDir, parts);
  const shared = new Set(parts);
  return {
    name: 'zc-shared-leaflet',
    setup(build) {
      build.onResolve({ filter: /.*/ }, (args) => {
        let file = null;
        if (args.path.startsWith('leaflet/src/')) file = resolveFile(path.join(srcDir, args.path.slice('leaflet/src/'.length)));
        else if (args.path.startsWith('.') && path.resolve(args.resolveDir).startsWith(srcDir)) file = resolveFile(path.resolve(args.resolveDir, args.path));
        if (!file || !file.startsWith(srcDir + path.sep)) return undefined;
        const key = keyOf(srcDir, file);
        return shared.has(key) ? { path: key, namespace: SHARED_NS } : { path: file };
      });
      build.onLoad({ filter: /.*/, namespace: SHARED_NS }, (args) => {
        const list = names[args.path] || [];
        const plain = list.filter((n) => n !== 'default');
        let code = `const m = window.L._modules[${JSON.stringify(args.path)}];\n`;
        if (list.includes('default')) code += 'export default m.default;\n';
        if (plain.length) code += `export const { ${plain.join(', ')} } = m;\n`;
        return { contents: code, loader: 'js' };
      });
    },
  };
}

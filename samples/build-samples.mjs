// Builds the sample projects of the New dialog from their definitions in this folder:
// each sample module draws its pictures (SVG, rendered by plotforge-cli) or renders its map
// from a shapefile (plotforge-cli shp2png), describes its overlays, and the project is made
// with `plotforge-cli build`; the thumbnail is an export of the finished project.
//
//   node build-samples.mjs --cli PLOTFORGE-CLI --out SAMPLES-FOLDER --work WORK-FOLDER
//                          --modules NODE_MODULES [--no-thumbnails] [--only NAME,...]
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SAMPLES = [
  'exhibition-trade-show-map',
  'convention-center-map',
  'house-plans-with-photos',
  'office-floor-plan-map',
  'category-filters-in-floor-plan',
  'world-map',
  'united-states-map',
  'europe-map',
  'company-structure',
  'dynamic-flow-chart',
];

const here = path.dirname(fileURLToPath(import.meta.url));

function options(argv) {
  const o = { thumbnails: true, only: null };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--no-thumbnails') o.thumbnails = false;
    else if (['--cli', '--out', '--work', '--modules', '--only'].includes(a) && i + 1 < argv.length) o[a.slice(2)] = argv[++i];
    else throw new Error(`unexpected argument ${a}`);
  }
  for (const k of ['cli', 'out', 'work', 'modules'])
    if (!o[k]) throw new Error(`--${k} is required`);
  return o;
}

// Runs plotforge-cli; its chatter (the browser's start-up lines) is shown only when it fails.
function run(cli, args) {
  const r = spawnSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  if (r.status !== 0) {
    const said = `${r.stdout ?? ''}${r.stderr ?? ''}`.split('\n').filter((l) => /plotforge-cli|rror/.test(l)).join('\n');
    throw new Error(`plotforge-cli ${args[0]} failed (${r.error?.message ?? `exit ${r.status}`}):\n${said}`);
  }
  return r.stdout;
}

async function buildOne(name, index, o) {
  const work = path.join(o.work, name);
  rmSync(work, { recursive: true, force: true });
  mkdirSync(work, { recursive: true });
  const ctx = {
    name, work, cli: o.cli, modules: o.modules,
    // Writes a file of the sample's sources into its work folder; returns its path.
    write(file, content) {
      const p = path.join(work, file);
      writeFileSync(p, content);
      return p;
    },
  };
  const module = await import(path.join(here, `${name}.mjs`));
  // imports: spreadsheets beside the definition whose rows become overlays of the built project.
  const { width, imports = [], ...definition } = await module.default(ctx);
  // Fixed ids keep the built files the same from build to build.
  definition.projectId = 43200000 + index + 1;
  const definitionPath = ctx.write('definition.json', JSON.stringify(definition, null, 1));
  const project = path.join(o.out, `${name}.pf5`);
  run(o.cli, ['build', definitionPath, project]);
  for (const file of imports) run(o.cli, ['import', project, path.join(here, file)]);
  if (o.thumbnails) {
    const scale = Math.max(0.25, Math.min(1, 360 / width));
    const thumb = path.join(o.out, `${name}.png`);
    try {
      run(o.cli, ['export', project, thumb, '--scale', scale.toFixed(3)]);
    } catch (e) {
      // A missing thumbnail only costs the picture in the New dialog, never the sample.
      process.stderr.write(`samples: no thumbnail for ${name}: ${e.message}\n`);
      if (existsSync(thumb)) rmSync(thumb);
    }
  }
  process.stdout.write(`samples: ${name}\n`);
}

async function main() {
  const o = options(process.argv.slice(2));
  mkdirSync(o.out, { recursive: true });
  mkdirSync(o.work, { recursive: true });
  const wanted = o.only ? o.only.split(',') : SAMPLES;
  for (const name of wanted) {
    const index = SAMPLES.indexOf(name);
    if (index < 0) throw new Error(`no sample called ${name}`);
    await buildOne(name, index, o);
  }
}

main().catch((e) => {
  process.stderr.write(`samples: ${e.stack || e}\n`);
  process.exit(1);
});

// Public-domain geodata (Natural Earth through world-atlas, the Census Bureau's states through
// us-atlas) turned into a polygon shapefile that our converter renders, and into the regions'
// outlines in picture pixels for the clickable polygons.
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

export function loadTopology(modulesFolder, file) {
  const require = createRequire(path.join(path.resolve(modulesFolder), 'noop.js'));
  const topojson = require('topojson-client');
  return { topojson, topology: require(file) };
}

// Features of one object of a topology as {name, id, rings: [[[x, y], ...], ...]} with rings
// of all its polygons; `project` maps [lon, lat] to plane coordinates (y up).
export function regions(modulesFolder, file, objectName, project = (p) => p) {
  const { topojson, topology } = loadTopology(modulesFolder, file);
  const collection = topojson.feature(topology, topology.objects[objectName]);
  const out = [];
  for (const f of collection.features) {
    const g = f.geometry;
    if (!g) continue;
    const polygons = g.type === 'Polygon' ? [g.coordinates] : g.type === 'MultiPolygon' ? g.coordinates : [];
    out.push({
      name: f.properties?.name ?? String(f.id),
      id: f.id,
      polygons: polygons.map((rings) => rings.map((ring) => ring.map(project))),
    });
  }
  return out;
}

// Keeps the parts of polygons inside a box (Sutherland-Hodgman on each ring); rings that fall
// outside vanish.
export function clipRegions(list, [minX, minY, maxX, maxY]) {
  const clipRing = (ring) => {
    const edges = [
      (p) => p[0] >= minX, (p) => p[0] <= maxX, (p) => p[1] >= minY, (p) => p[1] <= maxY,
    ];
    const cut = [
      (a, b) => [minX, a[1] + ((b[1] - a[1]) * (minX - a[0])) / (b[0] - a[0])],
      (a, b) => [maxX, a[1] + ((b[1] - a[1]) * (maxX - a[0])) / (b[0] - a[0])],
      (a, b) => [a[0] + ((b[0] - a[0]) * (minY - a[1])) / (b[1] - a[1]), minY],
      (a, b) => [a[0] + ((b[0] - a[0]) * (maxY - a[1])) / (b[1] - a[1]), maxY],
    ];
    let pts = ring;
    for (let e = 0; e < 4 && pts.length; e++) {
      const next = [];
      for (let i = 0; i < pts.length; i++) {
        const a = pts[(i + pts.length - 1) % pts.length];
        const b = pts[i];
        const ina = edges[e](a);
        const inb = edges[e](b);
        if (inb) {
          if (!ina) next.push(cut[e](a, b));
          next.push(b);
        } else if (ina) {
          next.push(cut[e](a, b));
        }
      }
      pts = next;
    }
    return pts.length >= 3 ? pts : null;
  };
  return list
    .map((r) => ({
      ...r,
      polygons: r.polygons
        .map((rings) => {
          const outer = clipRing(rings[0]);
          if (!outer) return null;
          return [outer, ...rings.slice(1).map(clipRing).filter(Boolean)];
        })
        .filter(Boolean),
    }))
    .filter((r) => r.polygons.length);
}

// Rings that cross the date line (longitudes jumping by more than 180 degrees) are made
// continuous and cut into their parts east and west of it.
export function splitAtDateLine(list) {
  return list.map((r) => ({
    ...r,
    polygons: r.polygons.flatMap((rings) => {
      const outer = rings[0];
      let jumps = false;
      for (let i = 1; i < outer.length; i++) if (Math.abs(outer[i][0] - outer[i - 1][0]) > 180) jumps = true;
      if (!jumps) return [rings];
      const unwrapped = [outer[0]];
      for (let i = 1; i < outer.length; i++) {
        let [lon, lat] = outer[i];
        const prev = unwrapped[i - 1][0];
        while (lon - prev > 180) lon -= 360;
        while (prev - lon > 180) lon += 360;
        unwrapped.push([lon, lat]);
      }
      const parts = [];
      for (const shift of [-360, 0, 360]) {
        const moved = [{ polygons: [[unwrapped.map(([lon, lat]) => [lon + shift, lat])]] }];
        for (const c of clipRegions(moved, [-180, -90, 180, 90])) parts.push(...c.polygons);
      }
      return parts;
    }),
  }));
}

export function extent(list) {
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (const r of list)
    for (const rings of r.polygons)
      for (const ring of rings)
        for (const [x, y] of ring) {
          minX = Math.min(minX, x); maxX = Math.max(maxX, x);
          minY = Math.min(minY, y); maxY = Math.max(maxY, y);
        }
  return { minX, minY, maxX, maxY };
}

// Ring orientation as shapefiles want it: outer rings clockwise, holes counter-clockwise (y up).
function signedArea(ring) {
  let s = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) s += (ring[j][0] - ring[i][0]) * (ring[j][1] + ring[i][1]);
  return s / 2; // positive for clockwise
}

function oriented(ring, clockwise) {
  const closed = ring[0][0] === ring[ring.length - 1][0] && ring[0][1] === ring[ring.length - 1][1] ? ring : [...ring, ring[0]];
  return (signedArea(closed) > 0) === clockwise ? closed : [...closed].reverse();
}

// A polygon shapefile (.shp, .shx, .dbf with one NAME field) of the regions.
export function writeShapefile(basePath, list) {
  const records = list.map((r) => {
    const parts = [];
    for (const rings of r.polygons) rings.forEach((ring, i) => parts.push(oriented(ring, i === 0)));
    return { name: r.name, parts };
  });
  const box = extent(list);
  const header = (buffer, fileLength) => {
    buffer.writeInt32BE(9994, 0);
    buffer.writeInt32BE(fileLength / 2, 24);
    buffer.writeInt32LE(1000, 28);
    buffer.writeInt32LE(5, 32);
    buffer.writeDoubleLE(box.minX, 36);
    buffer.writeDoubleLE(box.minY, 44);
    buffer.writeDoubleLE(box.maxX, 52);
    buffer.writeDoubleLE(box.maxY, 60);
  };
  const contents = records.map((rec) => {
    const points = rec.parts.flat();
    const b = extent([{ polygons: [rec.parts] }]);
    const buf = Buffer.alloc(44 + 4 * rec.parts.length + 16 * points.length);
    buf.writeInt32LE(5, 0);
    buf.writeDoubleLE(b.minX, 4); buf.writeDoubleLE(b.minY, 12);
    buf.writeDoubleLE(b.maxX, 20); buf.writeDoubleLE(b.maxY, 28);
    buf.writeInt32LE(rec.parts.length, 36);
    buf.writeInt32LE(points.length, 40);
    let offset = 44, index = 0;
    for (const part of rec.parts) {
      buf.writeInt32LE(index, offset); offset += 4; index += part.length;
    }
    for (const [x, y] of points) {
      buf.writeDoubleLE(x, offset); buf.writeDoubleLE(y, offset + 8); offset += 16;
    }
    return buf;
  });
  const shpLength = 100 + contents.reduce((n, c) => n + 8 + c.length, 0);
  const shp = Buffer.alloc(shpLength);
  const shx = Buffer.alloc(100 + 8 * contents.length);
  header(shp, shpLength);
  header(shx, shx.length);
  let offset = 100;
  contents.forEach((c, i) => {
    shp.writeInt32BE(i + 1, offset);
    shp.writeInt32BE(c.length / 2, offset + 4);
    c.copy(shp, offset + 8);
    shx.writeInt32BE(offset / 2, 100 + 8 * i);
    shx.writeInt32BE(c.length / 2, 104 + 8 * i);
    offset += 8 + c.length;
  });
  // dBASE III table with one character field.
  const fieldLength = 60;
  const dbf = Buffer.alloc(32 + 32 + 1 + records.length * (1 + fieldLength) + 1, 0x20);
  dbf.fill(0, 0, 65);
  dbf.writeUInt8(3, 0);
  dbf.writeUInt8(126, 1); dbf.writeUInt8(1, 2); dbf.writeUInt8(1, 3);
  dbf.writeUInt32LE(records.length, 4);
  dbf.writeUInt16LE(65, 8);
  dbf.writeUInt16LE(1 + fieldLength, 10);
  dbf.write('NAME', 32, 'latin1');
  dbf.write('C', 43, 'latin1');
  dbf.writeUInt8(fieldLength, 48);
  dbf.writeUInt8(0x0d, 64);
  records.forEach((rec, i) => {
    const at = 65 + i * (1 + fieldLength);
    dbf.write(' ', at, 'latin1');
    dbf.write(rec.name.normalize('NFD').replace(/[^\x20-\x7e]/g, '').slice(0, fieldLength).padEnd(fieldLength), at + 1, 'latin1');
  });
  dbf.writeUInt8(0x1a, dbf.length - 1);
  writeFileSync(`${basePath}.shp`, shp);
  writeFileSync(`${basePath}.shx`, shx);
  writeFileSync(`${basePath}.dbf`, dbf);
}

// Renders the shapefile with our converter, as a user's import does.
export function renderShapefile(cli, shp, png, width, height, { region, border }) {
  const r = spawnSync(cli, ['shp2png', shp, png, '--width', String(width), '--height', String(height),
    '--region', region, '--border', border], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`plotforge-cli shp2png failed: ${r.stderr}`);
}

// The converter's fit of plane coordinates into the picture (a margin of 2 pixels for its
// one-pixel outline), so that the clickable outlines lie on the drawn regions.
export function pictureFit(list, width, height, margin = 2) {
  const { minX, minY, maxX, maxY } = extent(list);
  const bw = maxX - minX, bh = maxY - minY;
  const scale = Math.min((width - 2 * margin) / bw, (height - 2 * margin) / bh);
  const offsetX = (width - bw * scale) / 2, offsetY = (height - bh * scale) / 2;
  return ([x, y]) => [offsetX + (x - minX) * scale, offsetY + (maxY - y) * scale];
}

// Fewer vertices for the clickable outlines: Douglas-Peucker with a tolerance in pixels. A
// closed ring is cut at its vertex farthest from the first, so that no span starts and ends on
// the same point.
export function simplify(ring, tolerance) {
  if (ring.length <= 4) return ring;
  const [fx, fy] = ring[0];
  const [lx, ly] = ring[ring.length - 1];
  if (fx === lx && fy === ly) {
    let far = 1;
    for (let i = 1; i < ring.length; i++)
      if (Math.hypot(ring[i][0] - fx, ring[i][1] - fy) > Math.hypot(ring[far][0] - fx, ring[far][1] - fy)) far = i;
    return [...simplifyOpen(ring.slice(0, far + 1), tolerance).slice(0, -1), ...simplifyOpen(ring.slice(far), tolerance)];
  }
  return simplifyOpen(ring, tolerance);
}

function simplifyOpen(ring, tolerance) {
  if (ring.length <= 2) return ring;
  const keep = new Uint8Array(ring.length);
  keep[0] = keep[ring.length - 1] = 1;
  const stack = [[0, ring.length - 1]];
  while (stack.length) {
    const [a, b] = stack.pop();
    const [ax, ay] = ring[a], [bx, by] = ring[b];
    const dx = bx - ax, dy = by - ay;
    const len = Math.hypot(dx, dy) || 1;
    let worst = -1, at = -1;
    for (let i = a + 1; i < b; i++) {
      const d = Math.abs(dy * ring[i][0] - dx * ring[i][1] + bx * ay - by * ax) / len;
      if (d > worst) { worst = d; at = i; }
    }
    if (worst > tolerance) {
      keep[at] = 1;
      stack.push([a, at], [at, b]);
    }
  }
  return ring.filter((_, i) => keep[i]);
}

// Area of a ring in pixels (any orientation).
export function ringArea(ring) {
  return Math.abs(signedArea(ring));
}

// A territory map: regions written as a shapefile, rendered by our converter into the
// background picture, and laid over it again as polygons that open an infobox and a link.
import path from 'node:path';
import { SampleDoc, infobox } from './doc.mjs';
import { writeShapefile, renderShapefile, pictureFit, simplify, ringArea } from './geo.mjs';

export const PALETTE = ['#F4A259', '#5B8E7D', '#8CB369', '#BC4B51', '#6C8EBF', '#E9C46A', '#9C89B8'];

// Colours for neighbouring regions: a greedy colouring over regions whose boxes touch, so
// that neighbours rarely share a colour.
function colours(list) {
  const boxes = list.map((r) => {
    let a = Infinity, b = Infinity, c = -Infinity, d = -Infinity;
    for (const rings of r.pixels) for (const [x, y] of rings[0]) {
      a = Math.min(a, x); b = Math.min(b, y); c = Math.max(c, x); d = Math.max(d, y);
    }
    return [a - 2, b - 2, c + 2, d + 2];
  });
  const given = [];
  list.forEach((r, i) => {
    const used = new Set();
    for (let j = 0; j < i; j++) {
      const [a, b, c, d] = boxes[i], [e, f, g, h] = boxes[j];
      if (a <= g && e <= c && b <= h && f <= d) used.add(given[j]);
    }
    let k = 0;
    while (used.has(k) && k < PALETTE.length - 1) k++;
    given.push(k);
  });
  return given.map((k) => PALETTE[k]);
}

// regions: [{name, polygons}] in plane coordinates (y up); describe(region) gives the infobox
// lines and link, or null for a region that is drawn but not clickable.
export function territoryMap(ctx, { regions, width, height, sea, land, border, title, subtitle, describe,
  tolerance = 0.8, minArea = 6, legend, fillOpacity = 0.55, titleAnchor = 2 }) {
  const base = path.join(ctx.work, ctx.name);
  writeShapefile(base, regions);
  const png = `${base}.png`;
  renderShapefile(ctx.cli, `${base}.shp`, png, width, height, { region: land, border });
  const fit = pictureFit(regions, width, height);
  const doc = new SampleDoc(width, height);
  const clickable = [];
  for (const r of regions) {
    const about = describe(r);
    if (!about) continue;
    const pixels = r.polygons.map((rings) => rings.map((ring) => simplify(ring.map(fit), tolerance)));
    clickable.push({ region: r, about, pixels });
  }
  const fills = colours(clickable);
  clickable.forEach(({ region, about, pixels }, i) => {
    // One polygon per part; islands too small to point at are left to the picture.
    const parts = pixels.filter((rings) => ringArea(rings[0]) >= minArea);
    parts.forEach((rings, p) => {
      doc.poly(parts.length > 1 ? `${region.name} (${p + 1})` : region.name, rings[0], {
        fill: fills[i], fillOpacity, highlight: '#FFE082', highlightOpacity: 0.85,
        outline: { stroke: '#FFFFFF', width: 0.8, opacity: 0.9 },
        link: about.link, target: about.link ? '_blank' : undefined,
        infobox: infobox({ title: region.name, lines: about.lines }),
      });
    });
  });
  doc.setTitle(title, { anchor: titleAnchor, size: 22, color: '#1F2A38' });
  doc.setInfobox({ width: 220 });
  if (legend) doc.legend(legend.name, legend.keys, legend.options);
  doc.setShare(title, subtitle);
  return {
    width,
    picture: png,
    pictureBackground: sea,
    document: doc.toDocument(title, subtitle),
  };
}

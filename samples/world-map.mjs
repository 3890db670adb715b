// The world's countries from Natural Earth (world-atlas), rendered by our shapefile converter
// in Miller's projection, each country a polygon with an infobox and a link.
import { regions, splitAtDateLine } from './lib/geo.mjs';
import { territoryMap } from './lib/territory.mjs';

const RAD = Math.PI / 180;
const miller = ([lon, lat]) => [lon * RAD, 1.25 * Math.log(Math.tan(Math.PI / 4 + 0.4 * lat * RAD))];

// A country's continent from the middle of its largest outline (good enough for a caption).
function continent(lon, lat) {
  if (lat < -50) return 'Antarctica';
  if (lon < -25) return lat > 13 ? 'North America' : lat > 7 && lon < -77 ? 'North America' : 'South America';
  if (lon > 110 && lat < -8) return 'Oceania';
  if (lon > 140) return lat < 0 ? 'Oceania' : 'Asia';
  if (lon < 60 && lat > 36 && !(lon > 26 && lat < 42)) return lon > 45 && lat < 45 ? 'Asia' : 'Europe';
  if (lon < 52 && lat < 37 && !(lon > 34 && lat > 12)) return 'Africa';
  return 'Asia';
}

export const searchLink = (name) => `https://en.wikipedia.org/w/index.php?search=${encodeURIComponent(name)}`;

export default function build(ctx) {
  const geo = regions(ctx.modules, 'world-atlas/countries-110m.json', 'countries');
  const list = splitAtDateLine(geo.filter((r) => r.name !== 'Antarctica'));
  const middle = new Map(geo.map((r) => {
    const ring = r.polygons.map((p) => p[0]).sort((a, b) => b.length - a.length)[0];
    const lon = ring.reduce((s, p) => s + p[0], 0) / ring.length;
    const lat = ring.reduce((s, p) => s + p[1], 0) / ring.length;
    return [r.name, continent(lon, lat)];
  }));
  const projected = list.map((r) => ({ ...r, polygons: r.polygons.map((rings) => rings.map((ring) => ring.map(miller))) }));
  return territoryMap(ctx, {
    regions: projected, width: 1600, height: 800, sea: '#CFE3F2', land: '#E8E2D0', border: '#FFFFFF',
    title: 'Countries of the World', titleAnchor: 7, subtitle: 'Natural Earth country outlines; point at a country, click to read more',
    describe: (r) => ({ lines: [middle.get(r.name), 'Click to look it up in the encyclopedia.'], link: searchLink(r.name) }),
  });
}

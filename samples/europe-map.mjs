// Europe from Natural Earth (world-atlas, 1:50m), cut to the continent and drawn in a
// Lambert azimuthal equal-area projection by our shapefile converter; each European country a
// polygon with its capital in the infobox and a link. Neighbours outside Europe are drawn but
// not clickable.
import { regions, clipRegions, splitAtDateLine } from './lib/geo.mjs';
import { territoryMap } from './lib/territory.mjs';
import { searchLink } from './world-map.mjs';

const CAPITALS = {
  Albania: 'Tirana', Andorra: 'Andorra la Vella', Austria: 'Vienna', Belarus: 'Minsk', Belgium: 'Brussels',
  'Bosnia and Herz.': 'Sarajevo', Bulgaria: 'Sofia', Croatia: 'Zagreb', Cyprus: 'Nicosia', Czechia: 'Prague',
  Denmark: 'Copenhagen', Estonia: 'Tallinn', Finland: 'Helsinki', France: 'Paris', Germany: 'Berlin',
  Greece: 'Athens', Hungary: 'Budapest', Iceland: 'Reykjavík', Ireland: 'Dublin', Italy: 'Rome', Kosovo: 'Pristina',
  Latvia: 'Riga', Liechtenstein: 'Vaduz', Lithuania: 'Vilnius', Luxembourg: 'Luxembourg', Malta: 'Valletta',
  Moldova: 'Chișinău', Monaco: 'Monaco', Montenegro: 'Podgorica', Netherlands: 'Amsterdam', Macedonia: 'Skopje',
  'North Macedonia': 'Skopje', Norway: 'Oslo', Poland: 'Warsaw', Portugal: 'Lisbon', Romania: 'Bucharest',
  Russia: 'Moscow', 'San Marino': 'San Marino', Serbia: 'Belgrade', Slovakia: 'Bratislava', Slovenia: 'Ljubljana',
  Spain: 'Madrid', Sweden: 'Stockholm', Switzerland: 'Bern', Ukraine: 'Kyiv', 'United Kingdom': 'London',
  Vatican: 'Vatican City', 'Faeroe Is.': 'Tórshavn', 'Isle of Man': 'Douglas', Jersey: 'Saint Helier',
  Guernsey: 'Saint Peter Port', Åland: 'Mariehamn', Turkey: 'Ankara', Georgia: 'Tbilisi', Armenia: 'Yerevan',
  Azerbaijan: 'Baku',
};

const RAD = Math.PI / 180;
const LON0 = 15 * RAD, LAT0 = 52 * RAD;
function laea([lon, lat]) {
  const l = lon * RAD - LON0, p = lat * RAD;
  const k = Math.sqrt(2 / (1 + Math.sin(LAT0) * Math.sin(p) + Math.cos(LAT0) * Math.cos(p) * Math.cos(l)));
  return [k * Math.cos(p) * Math.sin(l), k * (Math.cos(LAT0) * Math.sin(p) - Math.sin(LAT0) * Math.cos(p) * Math.cos(l))];
}

export default function build(ctx) {
  const all = splitAtDateLine(regions(ctx.modules, 'world-atlas/countries-50m.json', 'countries'));
  // Cut roughly in degrees first (the projection folds the far side of the globe), then
  // exactly in the plane, so that cut edges lie on the picture's edges.
  const near = clipRegions(all, [-40, 20, 80, 85]);
  const projected = clipRegions(near.map((r) => ({ ...r, polygons: r.polygons.map((rings) => rings.map((ring) => ring.map(laea))) })),
    [-0.36, -0.27, 0.40, 0.35]);
  return territoryMap(ctx, {
    regions: projected, width: 1300, height: 1060, sea: '#D6E6F2', land: '#E4DFD3', border: '#FFFFFF',
    title: 'Europe', titleAnchor: 3, subtitle: 'Countries of Europe and their capitals (Natural Earth outlines)',
    tolerance: 0.7, minArea: 3,
    describe: (r) => (CAPITALS[r.name]
      ? { lines: [`Capital: ${CAPITALS[r.name]}`, 'Click to look it up in the encyclopedia.'], link: searchLink(r.name) }
      : null),
  });
}

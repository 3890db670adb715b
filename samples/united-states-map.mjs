// The fifty states and the District of Columbia from the Census Bureau's outlines (us-atlas,
// already in the Albers projection with Alaska and Hawaii moved in), rendered by our
// shapefile converter; each state a polygon with its capital in the infobox and a link.
import { regions } from './lib/geo.mjs';
import { territoryMap } from './lib/territory.mjs';
import { searchLink } from './world-map.mjs';

const CAPITALS = {
  Alabama: 'Montgomery', Alaska: 'Juneau', Arizona: 'Phoenix', Arkansas: 'Little Rock', California: 'Sacramento',
  Colorado: 'Denver', Connecticut: 'Hartford', Delaware: 'Dover', Florida: 'Tallahassee', Georgia: 'Atlanta',
  Hawaii: 'Honolulu', Idaho: 'Boise', Illinois: 'Springfield', Indiana: 'Indianapolis', Iowa: 'Des Moines',
  Kansas: 'Topeka', Kentucky: 'Frankfort', Louisiana: 'Baton Rouge', Maine: 'Augusta', Maryland: 'Annapolis',
  Massachusetts: 'Boston', Michigan: 'Lansing', Minnesota: 'Saint Paul', Mississippi: 'Jackson', Missouri: 'Jefferson City',
  Montana: 'Helena', Nebraska: 'Lincoln', Nevada: 'Carson City', 'New Hampshire': 'Concord', 'New Jersey': 'Trenton',
  'New Mexico': 'Santa Fe', 'New York': 'Albany', 'North Carolina': 'Raleigh', 'North Dakota': 'Bismarck', Ohio: 'Columbus',
  Oklahoma: 'Oklahoma City', Oregon: 'Salem', Pennsylvania: 'Harrisburg', 'Rhode Island': 'Providence',
  'South Carolina': 'Columbia', 'South Dakota': 'Pierre', Tennessee: 'Nashville', Texas: 'Austin', Utah: 'Salt Lake City',
  Vermont: 'Montpelier', Virginia: 'Richmond', Washington: 'Olympia', 'West Virginia': 'Charleston', Wisconsin: 'Madison',
  Wyoming: 'Cheyenne', 'District of Columbia': 'Washington (federal district)',
};

export default function build(ctx) {
  // The atlas's plane has y growing downwards; shapefiles have it growing upwards.
  const list = regions(ctx.modules, 'us-atlas/states-albers-10m.json', 'states', ([x, y]) => [x, -y]);
  return territoryMap(ctx, {
    regions: list, width: 1400, height: 880, sea: '#EAF2F8', land: '#D9D4C7', border: '#FFFFFF',
    title: 'United States', titleAnchor: 3, subtitle: 'States and their capitals (U.S. Census Bureau outlines)',
    tolerance: 0.7, minArea: 4,
    describe: (r) => ({
      lines: [CAPITALS[r.name] ? `Capital: ${CAPITALS[r.name]}` : '', 'Click to look it up in the encyclopedia.'].filter(Boolean),
      link: searchLink(`${r.name}${r.name === 'Georgia' || r.name === 'Washington' ? ' (U.S. state)' : ''}`),
    }),
  });
}

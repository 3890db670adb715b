// The eight overlay kinds: the word used in documents, calls and messages, the call suffix, and
// what the page does with each.
export const KINDS = [
  { kind: 'marker', call: 'Markers', point: true, links: true },
  { kind: 'maplabel', call: 'MapLabels', point: true, links: false },
  { kind: 'mappath', call: 'MapPaths', shape: true, line: true, links: true },
  { kind: 'mappoly', call: 'MapPolys', shape: true, area: true, links: true },
  { kind: 'maprect', call: 'MapRects', shape: true, area: true, links: true },
  { kind: 'mapcurve', call: 'MapCurves', shape: true, line: true, links: true },
  { kind: 'mapcircle', call: 'MapCircles', shape: true, area: true, links: true },
  { kind: 'maplegend', call: 'MapLegends', legend: true, links: false },
];

export const KIND = Object.fromEntries(KINDS.map((k) => [k.kind, k]));

export const TOOLS = ['edit', ...KINDS.map((k) => k.kind)];

// Lines above areas, labels above markers: later kinds never hide earlier ones' handles.
export const PANES = {
  picture: 250,
  areas: 400,
  lines: 410,
  marker: 600,
  maplabel: 610,
};

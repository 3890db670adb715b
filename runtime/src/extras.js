import { bool, obj, text } from './values.js';

// What a map offers its visitors beyond the picture and its overlays (search box, full-screen
// button, addresses of overlays, the manners of an embedded map) lives in a script of its own
// beside the core, zorvocustomvisitor.js, fetched once the first map that uses one of them is
// drawn. Pages that use none of them download nothing more.

export const VISITOR_SCRIPT = 'zorvocustomvisitor.js';

function scriptBase() {
  const s = typeof document !== 'undefined' ? document.currentScript : null;
  return s && s.src ? s.src.slice(0, s.src.lastIndexOf('/') + 1) : '';
}
const coreBase = scriptBase();

const factories = {};
const loading = {};

export function registerExtras(named) {
  for (const [name, factory] of Object.entries(obj(named))) {
    if (typeof factory === 'function') factories[name] = factory;
  }
}

// Resolves to the registered factories once `file` has run.
export function loadExtras(file) {
  if (!loading[file]) {
    loading[file] = new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = coreBase + file;
      s.onload = () => resolve(factories);
      s.onerror = () => {
        loading[file] = null;
        reject(new Error(`${file} missing`));
      };
      (document.head || document.documentElement).appendChild(s);
    });
  }
  return loading[file];
}

export function inFrame() {
  try {
    return window.self !== window.top;
  } catch (e) {
    return true;
  }
}

// An address of the map's own form ("#marker-12", "#view=3/1/2") in the page's fragment or in
// the start the embedding page gave the map.
const ADDRESS = /(?:^|[#&])(?:(?:marker|maplabel|mappath|mappoly|maprect|mapcurve|mapcircle)-\d|view=)/;
export function addressGiven(host) {
  return ADDRESS.test(window.location.hash) || ADDRESS.test(text(host.dataset.start));
}

// Which visitor features a map uses: each its own member of the zoom setting; addresses also
// whenever the page was opened with one, the embedded manners whenever the map is in a frame.
export function visitorFeatures(zoomSetting, host) {
  const zs = obj(zoomSetting);
  return {
    links: bool(zs.links, false) || addressGiven(host),
    gestures: bool(zs.embedded, false) || inFrame(),
    search: bool(zs.search, false),
    fullscreen: bool(zs.fullscreen, false),
  };
}

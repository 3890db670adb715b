import L from './leaflet.js';
import { UserMap } from './usermap.js';
import { KINDS, TOOLS } from './kinds.js';
import { setHosted } from './bridge.js';
import { obj, int, text } from './values.js';
import { showFailure } from './failure.js';
import { registerExtras } from './extras.js';

// The global `zorvocustom`: the calls of the editor (and of the data file) on the page. Every call
// takes the editor's argument object, finds its map by "usermap", and ignores what it cannot
// use: a bad call never breaks the page.
const maps = new Map();
let editFactory = null;
let editLoading = null;
let editScriptUrl = '';

function arg(a) {
  if (typeof a === 'string') {
    try {
      return obj(JSON.parse(a));
    } catch (e) {
      return {};
    }
  }
  return obj(a);
}

function target(a) {
  const id = int(a.usermap, NaN);
  if (maps.has(id)) return maps.get(id);
  // One map on the page: the editor's project id always names it.
  return maps.size === 1 && !Number.isFinite(id) ? maps.values().next().value : null;
}

function guarded(fn) {
  return function call(...args) {
    try {
      return fn(...args);
    } catch (e) {
      if (typeof console !== 'undefined' && console.debug) console.debug('zorvocustom:', e && e.message);
      return undefined;
    }
  };
}

function findContainer(id) {
  let el = document.getElementById(`zorvocustom_${id}`);
  if (!el) el = document.querySelector('.zorvocustom:not([data-zc-map])');
  if (!el) {
    el = document.createElement('div');
    el.id = `zorvocustom_${id}`;
    (document.body || document.documentElement).appendChild(el);
  }
  return el;
}

function scriptBase() {
  const s = document.currentScript;
  if (s && s.src) return s.src.slice(0, s.src.lastIndexOf('/') + 1);
  return '';
}
const coreBase = typeof document !== 'undefined' ? scriptBase() : '';

function loadEditor() {
  if (editFactory) return Promise.resolve(editFactory);
  if (!editLoading) {
    editLoading = new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = editScriptUrl || `${coreBase}zorvocustomedit.js`;
      s.onload = () => (editFactory ? resolve(editFactory) : reject(new Error('no editor')));
      s.onerror = () => {
        editLoading = null;
        reject(new Error('editor script missing'));
      };
      document.head.appendChild(s);
    });
  }
  return editLoading;
}

// The map template's own scripts ("zorvocustommap_<id>.js" and its data) lie beside the data
// file; the page does not wait for them.
const templatesLoaded = new Set();
function loadTemplate(mapId, base, map) {
  const key = `${base}|${mapId}`;
  if (templatesLoaded.has(key)) {
    map.applyTemplate(api.templates[mapId], api.mapData[mapId]);
    return;
  }
  templatesLoaded.add(key);
  let pending = 2;
  const done = () => {
    pending -= 1;
    if (pending === 0) map.applyTemplate(api.templates[mapId], api.mapData[mapId]);
  };
  for (const name of [`zorvocustommap_${mapId}.js`, `zorvocustommapdata_${mapId}.js`]) {
    const s = document.createElement('script');
    s.src = base + name;
    s.async = true;
    s.onload = done;
    s.onerror = done;
    (document.head || document.documentElement).appendChild(s);
  }
}

const api = {
  version: '1',
  L,

  initUserMap: guarded((doc) => {
    const d = obj(typeof doc === 'string' ? arg(doc) : doc);
    const id = int(d.id, 0);
    if (maps.has(id)) maps.get(id).destroy();
    const host = findContainer(id);
    host.dataset.zcMap = String(id);
    const base = host.dataset.base !== undefined ? host.dataset.base : '';
    const responsive = host.dataset.responsive === 'true';
    // A document without a map (a data file that is not one) gets a word instead of a blank box.
    if (!d.map || typeof d.map !== 'object' || Array.isArray(d.map)) {
      showFailure(host);
      return null;
    }
    let map;
    try {
      map = new UserMap(host, d, { base, responsive, exportPage: host.dataset.export === 'true' });
    } catch (e) {
      showFailure(host);
      throw e;
    }
    maps.set(id, map);
    if (!document.title) {
      const t = text(obj(obj(d.map).maptitle).text) || text(d.title);
      if (t) document.title = t;
    }
    loadTemplate(int(obj(d.map).id, 0), base, map);
    return map;
  }),

  setMode: guarded((a) => {
    const p = arg(a);
    const map = target(p);
    const mode = text(p.mode);
    if (!map || !(mode === 'normal' || TOOLS.includes(mode))) return;
    setHosted(true);
    map.setMode(mode);
    if (mode !== 'normal') {
      loadEditor().then((factory) => map.attachEditor(factory), () => {});
    }
  }),

  setCategoryLegend: guarded((a) => {
    const p = arg(a);
    const map = target(p);
    if (map && p.categorylegend && typeof p.categorylegend === 'object') map.setCategoryLegend(p.categorylegend);
  }),

  setMapTitle: guarded((a) => {
    const p = arg(a);
    const map = target(p);
    if (map && p.maptitle && typeof p.maptitle === 'object') map.setTitle(p.maptitle);
  }),

  setZoomSetting: guarded((a) => {
    const p = arg(a);
    const map = target(p);
    if (map && p.zoom_setting && typeof p.zoom_setting === 'object') map.setZoomSetting(p.zoom_setting);
  }),

  getLatLng: guarded((a) => {
    const map = target(arg(a));
    if (map) map.getLatLng();
  }),
  getMaxZoom: guarded((a) => {
    const map = target(arg(a));
    if (map) map.getZoomLimit('getmaxzoom');
  }),
  getMinZoom: guarded((a) => {
    const map = target(arg(a));
    if (map) map.getZoomLimit('getminzoom');
  }),
  zoomTo: guarded((a, zoom, y, x) => {
    const map = target(arg(a));
    if (map) map.zoomTo(zoom, y, x);
  }),

  // For tests and embedding pages: the map of a project id once its picture is drawn.
  whenReady: (id) => {
    const map = id === undefined ? maps.values().next().value : maps.get(int(id, NaN));
    return map ? map.whenReady().then(() => map) : Promise.resolve(null);
  },
  getMap: (id) => (id === undefined ? maps.values().next().value : maps.get(int(id, NaN))) || null,
  whenEditorReady: (id) => {
    const map = id === undefined ? maps.values().next().value : maps.get(int(id, NaN));
    if (!map) return Promise.resolve(null);
    return loadEditor().then((f) => {
      map.attachEditor(f);
      return map.editor;
    });
  },

  // Called by the edit script when it has loaded.
  registerEditor: (factory) => {
    if (typeof factory === 'function') editFactory = factory;
  },
  // Called by zorvocustomvisitor.js when it has loaded.
  registerExtras: (named) => registerExtras(named),
  setEditorScript: (url) => {
    editScriptUrl = text(url);
  },

  // Map template scripts register themselves here; the picture template needs nothing more.
  templates: {},
  registerMapTemplate: (id, template) => {
    api.templates[int(id, 0)] = obj(template);
  },
  mapData: {},
  registerMapData: (id, data) => {
    api.mapData[int(id, 0)] = obj(data);
  },
};

for (const { kind, call } of KINDS) {
  api[`set${call}`] = guarded((a) => {
    const p = arg(a);
    const map = target(p);
    if (map) map.setItems(kind, p[kind], false);
  });
  api[`del${call}`] = guarded((a) => {
    const p = arg(a);
    const map = target(p);
    const id = int(p.id, NaN);
    if (map && Number.isInteger(id)) map.del(kind, id);
  });
  api[`select${call}`] = guarded((a) => {
    const p = arg(a);
    const map = target(p);
    const id = int(p.id, NaN);
    // "ids": several entries selected together in the editor's list; "id" is the one it shows.
    const ids = Array.isArray(p.ids) ? p.ids.map((n) => int(n, NaN)).filter(Number.isInteger) : [];
    if (map && Number.isInteger(id)) map.select(kind, id, ids);
  });
}

export default api;

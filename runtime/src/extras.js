import { bool, obj } from './values.js';

// Parts of the page runtime that only some maps use, each a script of its own beside the core,
// fetched once the first map that wants it is drawn.

function scriptBase() {
  const s = typeof document !== 'undefined' ? document.currentScript : null;
  return s && s.src ? s.src.slice(0, s.src.lastIndexOf('/') + 1) : '';
}
const coreBase = scriptBase();

const factories = {};
const loading = {};

export function registerExtras(named) {
  for (const [name, factory] of Object.entries(named || {})) {
    if (typeof factory === 'function') factories[name] = factory;
  }
}

export function loadExtra(name, file) {
  if (factories[name]) return Promise.resolve(factories[name]);
  if (!loading[name]) {
    loading[name] = new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = coreBase + file;
      s.onload = () => (factories[name] ? resolve(factories[name]) : reject(new Error(`${file} registered nothing`)));
      s.onerror = () => {
        loading[name] = null;
        reject(new Error(`${file} missing`));
      };
      (document.head || document.documentElement).appendChild(s);
    });
  }
  return loading[name];
}

// The search box and the full-screen button live in zorvocustomvisitor.js.
export const VISITOR_SCRIPT = 'zorvocustomvisitor.js';

export function searchWanted(zoomSetting) {
  return bool(obj(zoomSetting).search, false);
}

export function fullscreenWanted(zoomSetting) {
  return bool(obj(zoomSetting).fullscreen, false);
}

import L from './leaflet.js';
import api from './api.js';
import { watchForMissingMaps } from './failure.js';

// A page may hold a second copy of the core (an embed inside a published page): the first one
// keeps the maps it already drew.
if (!window.zorvocustom || !window.zorvocustom.initUserMap) {
  injectStyle();
  window.L = window.L || L;
  window.zorvocustom = api;
  watchForMissingMaps();
}

// The styles travel inside the script, so a page needs one file only.
function injectStyle() {
  if (document.getElementById('zorvocustom-style')) return;
  const style = document.createElement('style');
  style.id = 'zorvocustom-style';
  style.textContent = __ZC_CSS__; // eslint-disable-line no-undef
  (document.head || document.documentElement).appendChild(style);
}

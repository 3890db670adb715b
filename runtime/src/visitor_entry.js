import { MapSearch } from './search.js';
import { FullScreen } from './fullscreen.js';
import { Links } from './links.js';
import { Gestures } from './gestures.js';
import { setCoreParts, visitorCore } from './focus.js';

// zorvocustomvisitor.js: the search box, the full-screen button, addresses of overlays and the
// manners of an embedded map, fetched by the core only for maps that use one of them (see
// extras.js). Each factory gets the map, the place for its controls and the parts of the core
// it needs (how an overlay is named, a readable symbol colour). The styles travel inside.
function injectStyle() {
  if (document.getElementById('zorvocustom-visitor-style')) return;
  const style = document.createElement('style');
  style.id = 'zorvocustom-visitor-style';
  style.textContent = __ZC_VISITOR_CSS__; // eslint-disable-line no-undef
  (document.head || document.documentElement).appendChild(style);
}

function prepare(parts) {
  injectStyle();
  setCoreParts(parts);
  return visitorCore();
}

if (window.zorvocustom && window.zorvocustom.registerExtras) {
  window.zorvocustom.registerExtras({
    links: (um, slot, parts) => {
      prepare(parts);
      return new Links(um);
    },
    gestures: (um, slot, parts) => {
      prepare(parts);
      return new Gestures(um);
    },
    search: (um, slot, parts) => new MapSearch(um, slot, prepare(parts)),
    fullscreen: (um, slot, parts) => new FullScreen(um, slot, prepare(parts)),
  });
}

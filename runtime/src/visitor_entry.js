import { MapSearch } from './search.js';
import { FullScreen } from './fullscreen.js';

// zorvocustomvisitor.js: the search box and the full-screen button, fetched by the core only
// for maps that have one of them, so that other pages do not download them. Their styles travel
// inside.
function injectStyle() {
  if (document.getElementById('zorvocustom-visitor-style')) return;
  const style = document.createElement('style');
  style.id = 'zorvocustom-visitor-style';
  style.textContent = __ZC_VISITOR_CSS__; // eslint-disable-line no-undef
  (document.head || document.documentElement).appendChild(style);
}

if (window.zorvocustom && window.zorvocustom.registerExtras) {
  window.zorvocustom.registerExtras({
    search: (um, slot, core) => {
      injectStyle();
      return new MapSearch(um, slot, core);
    },
    fullscreen: (um, slot, core) => {
      injectStyle();
      return new FullScreen(um, slot, core);
    },
  });
}

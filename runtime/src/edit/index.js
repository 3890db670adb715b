// Edit mode: drawing tools, dragging and reshaping. Loaded by the core on the first setMode
// with a tool; published pages never load it.
import { createEditor } from './editor.js';

function injectStyle() {
  if (document.getElementById('zorvocustom-edit-style')) return;
  const style = document.createElement('style');
  style.id = 'zorvocustom-edit-style';
  style.textContent = __ZC_EDIT_CSS__; // eslint-disable-line no-undef
  (document.head || document.documentElement).appendChild(style);
}

if (window.zorvocustom && window.zorvocustom.registerEditor) {
  injectStyle();
  window.zorvocustom.registerEditor(createEditor);
}

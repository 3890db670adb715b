// Pages on screens of every size.
//
// A responsive map takes its container's width and a height that keeps the designed box's
// proportions (or the container's own height when the page gives it one). The picture is fitted
// anew at each size; buttons, legends and texts keep their sizes. On a narrow map the legends
// leave the picture for a strip below it, each folded into a button that opens it.
//
// A fixed-size map wider or taller than a touch screen lets one-finger swipes scroll the page (two
// fingers still move and zoom the map), so that the rest of the map and its legends can be reached.

export const NARROW_WIDTH = 600;

// Called with the container still empty: a height it has then is its own.
export function measureHost(host) {
  const h = host.getBoundingClientRect().height;
  return { width: host.clientWidth, ownHeight: h > 0.5 };
}

export function responsiveBox(design, border, hostW, hostH) {
  const w = Math.max(1, Math.round((hostW > 0 ? hostW : design.w + 2 * border) - 2 * border));
  const h = hostH > 0
    ? Math.max(1, Math.round(hostH - 2 * border))
    : Math.max(1, Math.round((w * design.h) / Math.max(1, design.w)));
  return { w, h };
}

export function watchResponsive(um) {
  const host = um.host;
  const fit = () => {
    // Full screen sizes the map to the screen; the container's size counts again afterwards.
    if (!um.map || um.fullscreenOn) return;
    const s = responsiveBox(um.design, um.box.border, host.clientWidth, um.ownHeight ? host.clientHeight : 0);
    if (s.w !== um.box.w || s.h !== um.box.h) um.resizeBox(s.w, s.h);
    applyNarrow(um);
  };
  if (typeof ResizeObserver === 'function') {
    um.resizeObserver = new ResizeObserver(fit);
    um.resizeObserver.observe(host);
  } else {
    window.addEventListener('resize', fit);
  }
  applyNarrow(um);
}

// ----- legends folded into buttons -------------------------------------------------------------

let foldSerial = 0;

// The button that opens a legend box on narrow maps. On wide maps it is hidden and the box sits
// in its anchor place as before.
export function foldButton(box, label) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'zc-fold-toggle';
  button.textContent = label;
  if (!box.id) box.id = `zc-fold-${++foldSerial}`;
  button.setAttribute('aria-controls', box.id);
  button.setAttribute('aria-expanded', 'false');
  button.addEventListener('click', (e) => {
    e.stopPropagation();
    const open = !box.classList.contains('zc-open');
    box.classList.toggle('zc-open', open);
    button.setAttribute('aria-expanded', String(open));
  });
  button.zcBox = box;
  return button;
}

// Puts a legend and its button where they belong for the map's current width.
export function placeFolded(um, button, slot) {
  button.zcSlot = slot;
  const into = um.narrow && um.strip ? um.strip : slot;
  into.appendChild(button);
  into.appendChild(button.zcBox);
}

export function applyNarrow(um) {
  const narrow = um.responsive && um.box.w < NARROW_WIDTH;
  um.host.classList.toggle('zc-narrow', narrow);
  if (narrow === um.narrow) return;
  um.narrow = narrow;
  if (!um.strip) return;
  const buttons = (narrow ? um.anchors.layer : um.strip).querySelectorAll('.zc-fold-toggle');
  for (const button of buttons) {
    const into = narrow ? um.strip : button.zcSlot;
    if (!into) continue;
    into.appendChild(button);
    into.appendChild(button.zcBox);
  }
}

export function createStrip() {
  const strip = document.createElement('div');
  strip.className = 'zc-strip';
  return strip;
}

// ----- fixed-size maps on touch screens --------------------------------------------------------

export function watchTouchFit(um) {
  if (um.responsive || um.exportPage || typeof window.matchMedia !== 'function') return;
  const coarse = window.matchMedia('(pointer: coarse)');
  const check = () => {
    if (!um.map || um.mode === 'edit') return;
    // The layout viewport: a phone may zoom out to show a wide page, the page stays this wide.
    const r = um.outer.getBoundingClientRect();
    const view = document.documentElement;
    const tooBig = coarse.matches && (r.width > view.clientWidth + 0.5 || r.height > view.clientHeight + 0.5);
    um.touchScroll = tooBig;
    um.applyDragging();
  };
  window.addEventListener('resize', check);
  check();
}

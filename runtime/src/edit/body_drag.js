// Moving a selected shape by its body: the vertex handles step aside while it moves and come
// back at its new place. The map does not pan meanwhile.
const L = window.L;

const MIN_MOVE_PX = 3;

export function shift(latlngs, dy, dx) {
  return latlngs.map((p) => (Array.isArray(p) ? shift(p, dy, dx) : L.latLng(p.lat + dy, p.lng + dx)));
}

export function enableBodyDrag(map, layer, { onStart, onEnd }) {
  const el = layer._path;
  if (!el) return () => {};
  const down = (e) => {
    if (e.button !== 0) return;
    L.DomEvent.stop(e);
    const start = map.mouseEventToLatLng(e);
    const startPx = map.mouseEventToContainerPoint(e);
    const circle = typeof layer.getRadius === 'function';
    const orig = circle ? layer.getLatLng() : layer.getLatLngs();
    const mapDrag = map.dragging.enabled();
    map.dragging.disable();
    let moved = false;
    const move = (ev) => {
      const cur = map.mouseEventToLatLng(ev);
      if (!moved) {
        if (map.mouseEventToContainerPoint(ev).distanceTo(startPx) < MIN_MOVE_PX) return;
        moved = true;
        onStart();
      }
      const dy = cur.lat - start.lat;
      const dx = cur.lng - start.lng;
      if (circle) layer.setLatLng(L.latLng(orig.lat + dy, orig.lng + dx));
      else layer.setLatLngs(shift(orig, dy, dx));
    };
    const up = () => {
      L.DomEvent.off(document, 'mousemove', move);
      L.DomEvent.off(document, 'mouseup', up);
      if (mapDrag) map.dragging.enable();
      if (moved) {
        // The click that follows the release is not a selection.
        layer.zcDragged = true;
        setTimeout(() => { layer.zcDragged = false; }, 0);
      }
      onEnd(moved);
    };
    L.DomEvent.on(document, 'mousemove', move);
    L.DomEvent.on(document, 'mouseup', up);
  };
  L.DomEvent.on(el, 'mousedown', down);
  el.classList.add('zc-movable');
  return () => {
    L.DomEvent.off(el, 'mousedown', down);
    el.classList.remove('zc-movable');
  };
}

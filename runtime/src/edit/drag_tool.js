// Rectangles and circles are drawn by dragging: press at one corner (or the centre), drag, release.
// The map does not pan meanwhile; a press without a drag draws nothing.
const L = window.L;

const MIN_DRAG_PX = 4;

export class DragShapeTool {
  constructor(map, shape, style, done) {
    this.map = map;
    this.shape = shape;
    this.style = style;
    this.done = done;
    this.start = null;
    this.temp = null;
    this.onDown = (e) => this.down(e);
    this.onMove = (e) => this.move(e);
    this.onUp = (e) => this.up(e);
  }

  enable() {
    this.dragWas = this.map.dragging.enabled();
    this.map.dragging.disable();
    this.map.on('mousedown', this.onDown);
    this.map.on('mousemove', this.onMove);
    this.map.on('mouseup', this.onUp);
    L.DomEvent.on(document, 'mouseup', this.onUpOutside = () => this.cancel());
  }

  disable() {
    this.map.off('mousedown', this.onDown);
    this.map.off('mousemove', this.onMove);
    this.map.off('mouseup', this.onUp);
    L.DomEvent.off(document, 'mouseup', this.onUpOutside);
    this.cancel();
    if (this.dragWas) this.map.dragging.enable();
  }

  down(e) {
    if (e.originalEvent && e.originalEvent.button !== 0) return;
    this.start = e.latlng;
    this.startPx = e.containerPoint;
  }

  move(e) {
    if (!this.start) return;
    const ll = e.latlng;
    if (this.shape === 'rect') {
      const b = L.latLngBounds(this.start, ll);
      if (this.temp) this.temp.setBounds(b);
      else this.temp = L.rectangle(b, { ...this.style, interactive: false }).addTo(this.map);
    } else {
      const r = radius(this.start, ll);
      if (this.temp) this.temp.setRadius(r);
      else this.temp = L.circle(this.start, { ...this.style, radius: r, interactive: false }).addTo(this.map);
    }
  }

  up(e) {
    if (!this.start) return;
    const start = this.start;
    const moved = e.containerPoint.distanceTo(this.startPx);
    this.cancel();
    if (moved < MIN_DRAG_PX) return;
    const end = e.latlng;
    if (this.shape === 'rect') {
      const b = L.latLngBounds(start, end);
      this.done([b.getSouthWest(), b.getNorthWest(), b.getNorthEast(), b.getSouthEast()]);
    } else {
      const r = radius(start, end);
      this.done([start, L.latLng(start.lat, start.lng + r)]);
    }
  }

  cancel() {
    this.start = null;
    if (this.temp) {
      this.temp.remove();
      this.temp = null;
    }
  }
}

function radius(a, b) {
  return Math.hypot(b.lat - a.lat, b.lng - a.lng);
}

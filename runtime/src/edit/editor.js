// Edit mode of one map: the drawing tools, the select tool's dragging and reshaping, and the
// messages that report every change. Leaflet-Geoman does the line and polygon drawing and the
// vertex editing; rectangles and circles are drawn by dragging, which it does not offer.
import './leaflet_all.js';
import '@geoman-io/leaflet-geoman-free';
import { DragShapeTool } from './drag_tool.js';
import { enableBodyDrag, shift } from './body_drag.js';

const L = window.L;

const DRAWN_BY_CLICKS = { mappath: 'Line', mapcurve: 'Line', mappoly: 'Polygon' };
const DRAWN_BY_DRAG = { maprect: 'rect', mapcircle: 'circle' };
const POINT_TOOLS = { marker: true, maplabel: true };
// What a rubber band can take, in the order that breaks a tie between kinds.
const BAND_KINDS = ['marker', 'maplabel', 'mappath', 'mappoly', 'maprect', 'mapcurve', 'mapcircle'];
const MIN_BAND_PX = 4;
const MIN_MOVE_PX = 3;
const BAND_STYLE = 'position:absolute;z-index:1000;pointer-events:none;box-sizing:border-box;'
  + 'border:1px dashed #1a73e8;background:rgba(26,115,232,0.12);';

function several(e) {
  return !!e && (e.shiftKey || e.ctrlKey || e.metaKey);
}

// A circle is placed by its centre, markers and labels by their point, other shapes by vertices.
function placeOfLayer(layer) {
  return typeof layer.getLatLng === 'function' ? layer.getLatLng() : layer.getLatLngs();
}

function movedLayer(layer, orig, dy, dx) {
  if (typeof layer.getLatLng === 'function') layer.setLatLng(L.latLng(orig.lat + dy, orig.lng + dx));
  else layer.setLatLngs(shift(orig, dy, dx));
}

const HINT_STYLE = { color: '#1a73e8', weight: 2, dashArray: '5,5', opacity: 0.9 };
const TEMP_STYLE = { color: '#1a73e8', weight: 2, opacity: 0.9, fillColor: '#1a73e8', fillOpacity: 0.15 };

// What a newly drawn overlay holds until the editor sends it back with its template's style.
function newItem(kind, id, geometry) {
  const base = { categoryid: 0, name: '' };
  if (kind === 'marker') {
    return {
      ...base, y: geometry.y, x: geometry.x,
      icon: { type: 'local', path: 'mapicons/icon017.svg', width: 16, height: 16, anchorx: -8, anchory: -8 },
      label: { text: '', position: 'right', offsetX: 0, offsetY: 0, style: {} },
    };
  }
  if (kind === 'maplabel') {
    return { ...base, y: geometry.y, x: geometry.x, label: { text: `Label ${id}`, style: {} } };
  }
  const style = { stroke: '#000000', strokeWidth: 2, strokeOpacity: 1, strokeDasharray: 'none' };
  if (kind === 'mappath' || kind === 'mapcurve') {
    return { ...base, points: geometry.points, style: { ...style, arrowStartType: 0, arrowEndType: 0 } };
  }
  return {
    ...base, points: geometry.points, fill: '#000000', fillOpacity: 0.5,
    fillHighlight: '#FFFFFF', fillHighlightOpacity: 0.5, style,
  };
}

export function createEditor(userMap) {
  return new Editor(userMap);
}

class Editor {
  constructor(userMap) {
    this.um = userMap;
    this.map = userMap.map;
    this.tool = null;
    this.editing = null;
    this.pointHandler = null;
    this.dragTool = null;
    if (!this.map.pm) L.PM.reInitLayer(this.map);
    this.map.pm.setGlobalOptions({
      snappable: false,
      allowSelfIntersection: true,
      continueDrawing: true,
      finishOn: 'dblclick',
      tooltips: true,
      templineStyle: TEMP_STYLE,
      hintlineStyle: HINT_STYLE,
      pathOptions: TEMP_STYLE,
      markerStyle: { draggable: false },
      removeLayerBelowMinVertexCount: false,
      preventMarkerRemoval: false,
      layersInPane: false,
    });
    this.onCreate = (e) => this.created(e);
    this.map.on('pm:create', this.onCreate);
    this.onMapClick = (e) => this.mapClicked(e);
    this.map.on('click', this.onMapClick);
    this.onKey = (e) => {
      if (e.key === 'Escape' && this.tool && DRAWN_BY_CLICKS[this.tool]) this.restartDrawing();
    };
    document.addEventListener('keydown', this.onKey);
    // Before the map sees the press: with Shift or Ctrl on the free map, a rubber band instead of
    // a pan.
    this.bandHost = this.map.getContainer().parentNode || this.map.getContainer();
    this.onBandDown = (e) => this.bandDown(e);
    this.bandHost.addEventListener('mousedown', this.onBandDown, true);
    this.groupOff = [];
  }

  destroy() {
    this.setTool(null);
    this.map.off('pm:create', this.onCreate);
    this.map.off('click', this.onMapClick);
    document.removeEventListener('keydown', this.onKey);
    this.bandHost.removeEventListener('mousedown', this.onBandDown, true);
  }

  // ----- tools -------------------------------------------------------------------------------

  setTool(tool) {
    this.detachGroup();
    if (this.map.pm.globalDrawModeEnabled()) this.map.pm.disableDraw();
    if (this.dragTool) {
      this.dragTool.disable();
      this.dragTool = null;
    }
    if (tool !== 'edit' && tool !== 'maplegend') this.stopEditing();
    this.tool = tool;
    if (!tool) return;
    if (DRAWN_BY_CLICKS[tool]) {
      this.map.pm.enableDraw(DRAWN_BY_CLICKS[tool], { continueDrawing: true, finishOn: 'dblclick' });
    } else if (DRAWN_BY_DRAG[tool]) {
      this.dragTool = new DragShapeTool(this.map, DRAWN_BY_DRAG[tool], TEMP_STYLE, (pts) => this.add(tool, { points: pts }));
      this.dragTool.enable();
    } else if (tool === 'edit' && this.um.selected) {
      this.select(this.um.selected);
      this.selectionChanged();
    }
  }

  restartDrawing() {
    const tool = this.tool;
    this.map.pm.disableDraw();
    this.map.pm.enableDraw(DRAWN_BY_CLICKS[tool], { continueDrawing: true, finishOn: 'dblclick' });
  }

  mapClicked(e) {
    if (this.keepSelection) {
      this.keepSelection = false;
      return;
    }
    if (POINT_TOOLS[this.tool]) {
      this.add(this.tool, { y: e.latlng.lat, x: e.latlng.lng });
    } else if (this.tool === 'edit') {
      this.stopEditing();
      this.um.select(null, null);
    }
  }

  created(e) {
    const layer = e.layer;
    const kind = this.tool;
    layer.remove();
    if (!DRAWN_BY_CLICKS[kind]) return;
    let ll = layer.getLatLngs();
    while (Array.isArray(ll[0])) ll = ll[0];
    const min = kind === 'mappoly' ? 3 : 2;
    if (ll.length < min) return;
    this.add(kind, { points: this.um.pointsText(ll) });
  }

  // A new overlay: the page picks its id, draws it and tells the editor.
  add(kind, geometry) {
    const id = this.um.nextId(kind);
    let g = geometry;
    if (POINT_TOOLS[kind]) g = { y: this.um.round(geometry.y), x: this.um.round(geometry.x) };
    else if (Array.isArray(geometry.points)) g = { points: this.um.pointsText(geometry.points) };
    const item = newItem(kind, id, g);
    this.um.setItem(kind, id, item, false);
    const msg = { object: kind, event: `new${kind}`, id };
    if (POINT_TOOLS[kind]) {
      msg.x = g.x;
      msg.y = g.y;
    } else {
      msg.points = g.points;
    }
    this.um.post(msg);
  }

  // ----- the select tool ---------------------------------------------------------------------

  select(entry) {
    if (!entry || !entry.layer) {
      this.stopEditing();
      return;
    }
    if (this.editing === entry) return;
    this.stopEditing();
    // Several selected: they are moved together, none is reshaped.
    if (this.um.selectedIds.size > 1) {
      this.um.markSelected(entry, true);
      return;
    }
    if (this.tool !== 'edit' && this.tool !== 'maplegend') {
      this.um.markSelected(entry, true);
      return;
    }
    this.um.markSelected(entry, true);
    if (entry.layer.getLatLng && !entry.layer.getRadius) return; // markers drag on their own
    this.startEditing(entry);
  }

  // The editor answers every change with the item's set call, which replaces its layer: the
  // replacement takes up the editing where the old layer left it.
  reselect(entry) {
    const r = this.resume;
    this.resume = null;
    if (r && r.kind === entry.kind && r.id === entry.id) {
      this.editing = null;
      this.select(entry);
    } else {
      this.um.markSelected(entry, true);
    }
  }

  startEditing(entry) {
    const layer = entry.layer;
    if (!this.map.hasLayer(layer)) return;
    if (!layer.pm) L.PM.reInitLayer(layer);
    if (!layer.pm) return;
    const pmOptions = {
      draggable: false, allowSelfIntersection: true, snappable: false, removeLayerBelowMinVertexCount: false,
    };
    layer.pm.enable(pmOptions);
    const report = () => {
      if (entry.reporting) return;
      entry.reporting = true;
      // One change can fire several edit events; report it once.
      setTimeout(() => {
        entry.reporting = false;
        if (this.um.entries[entry.kind].get(entry.id) === entry) this.um.reportShape(entry);
      }, 0);
    };
    layer.on('pm:edit', report);
    const stopDrag = enableBodyDrag(this.map, layer, {
      onStart: () => layer.pm.disable(),
      onEnd: (moved) => {
        if (this.editing !== entry) return;
        layer.pm.enable(pmOptions);
        if (moved) report();
      },
    });
    entry.stopEdit = () => {
      stopDrag();
      layer.off('pm:edit', report);
      if (layer.pm && layer.pm.enabled()) layer.pm.disable();
    };
    this.editing = entry;
  }

  stopEditing() {
    const entry = this.editing;
    this.editing = null;
    if (!entry) return;
    if (entry.stopEdit) entry.stopEdit();
    entry.stopEdit = null;
    this.um.markSelected(entry, false);
  }

  // An overlay is about to be replaced or removed.
  release(entry) {
    if (this.editing === entry) {
      this.resume = { kind: entry.kind, id: entry.id };
      if (entry.stopEdit) entry.stopEdit();
      entry.stopEdit = null;
      this.editing = null;
    }
  }

  // A replaced overlay that is selected with others moves with them.
  prepare(entry) {
    if (this.groupOff.length && this.um.isSelected(entry)) this.groupOff.push(this.attachMove(entry));
  }

  // ----- several selected --------------------------------------------------------------------

  // Shift/Ctrl+click: the overlay joins the selection (and is the one the panel shows) or leaves it.
  toggle(entry) {
    const um = this.um;
    let ids = um.selected && um.selected.kind === entry.kind ? [...um.selectedIds] : [];
    let shown;
    if (ids.includes(entry.id)) {
      ids = ids.filter((i) => i !== entry.id);
      shown = um.selected.id !== entry.id ? um.selected.id : ids[ids.length - 1];
    } else {
      ids.push(entry.id);
      shown = entry.id;
    }
    this.selectSeveral(entry.kind, ids, shown);
  }

  // Tells the editor first: the ids in order, the one its panel shows last.
  selectSeveral(kind, ids, shown) {
    const ordered = ids.filter((i) => i !== shown);
    if (shown !== undefined) ordered.push(shown);
    this.um.post({ object: kind, event: 'select', ids: ordered });
    if (shown === undefined) this.um.select(null, null);
    else this.um.select(kind, shown, ordered);
  }

  selectionChanged() {
    this.detachGroup();
    const group = this.um.selectedEntries();
    if (group.length < 2 || this.tool !== 'edit' || this.um.mode !== 'edit') return;
    this.groupOff = group.map((e) => this.attachMove(e));
  }

  detachGroup() {
    const off = this.groupOff || [];
    this.groupOff = [];
    for (const f of off) f();
  }

  // Pressing any selected overlay drags all of them; markers leave their own dragging meanwhile.
  attachMove(entry) {
    const layer = entry.layer;
    const el = layer && (layer._path || layer._icon);
    if (!el) return () => {};
    const own = layer.dragging && layer.dragging.enabled();
    if (own) layer.dragging.disable();
    const down = (e) => this.groupDown(e);
    L.DomEvent.on(el, 'mousedown', down);
    el.classList.add('zc-movable');
    return () => {
      L.DomEvent.off(el, 'mousedown', down);
      el.classList.remove('zc-movable');
      if (own && this.map.hasLayer(layer) && (this.tool === 'edit' || this.tool === 'maplegend')) layer.dragging.enable();
    };
  }

  groupDown(e) {
    if (e.button !== 0 || several(e)) return;
    L.DomEvent.stop(e);
    const map = this.map;
    const start = map.mouseEventToLatLng(e);
    const startPx = map.mouseEventToContainerPoint(e);
    const group = this.um.selectedEntries().filter((x) => x.layer && map.hasLayer(x.layer));
    const orig = group.map((x) => ({ entry: x, at: placeOfLayer(x.layer) }));
    const mapDrag = map.dragging.enabled();
    map.dragging.disable();
    let moved = false;
    const move = (ev) => {
      if (!moved) {
        if (map.mouseEventToContainerPoint(ev).distanceTo(startPx) < MIN_MOVE_PX) return;
        moved = true;
      }
      const cur = map.mouseEventToLatLng(ev);
      for (const o of orig) movedLayer(o.entry.layer, o.at, cur.lat - start.lat, cur.lng - start.lng);
    };
    const up = () => {
      L.DomEvent.off(document, 'mousemove', move);
      L.DomEvent.off(document, 'mouseup', up);
      if (mapDrag) map.dragging.enable();
      if (!moved) return;
      // The click that follows the release is not a selection.
      for (const o of orig) o.entry.layer.zcDragged = true;
      setTimeout(() => {
        for (const o of orig) o.entry.layer.zcDragged = false;
      }, 0);
      this.um.reportMoved(orig.map((o) => o.entry));
    };
    L.DomEvent.on(document, 'mousemove', move);
    L.DomEvent.on(document, 'mouseup', up);
  }

  // Shift/Ctrl and a drag over the free map: a band; what lies wholly inside joins the selection.
  bandDown(e) {
    if (this.tool !== 'edit' || e.button !== 0 || !several(e)) return;
    const container = this.map.getContainer();
    const pane = this.map.getPane('mapPane');
    const free = e.target === container || (pane.contains(e.target) && !e.target.closest('.leaflet-interactive'));
    if (!free) return;
    e.stopPropagation();
    e.preventDefault();
    this.keepSelection = true;
    const map = this.map;
    const a = map.mouseEventToContainerPoint(e);
    const band = document.createElement('div');
    band.className = 'zc-band';
    band.style.cssText = BAND_STYLE;
    let b = a;
    const draw = () => {
      band.style.left = `${Math.min(a.x, b.x)}px`;
      band.style.top = `${Math.min(a.y, b.y)}px`;
      band.style.width = `${Math.abs(a.x - b.x)}px`;
      band.style.height = `${Math.abs(a.y - b.y)}px`;
    };
    const move = (ev) => {
      b = map.mouseEventToContainerPoint(ev);
      if (!band.parentNode && a.distanceTo(b) >= MIN_BAND_PX) container.appendChild(band);
      draw();
    };
    const up = (ev) => {
      document.removeEventListener('mousemove', move, true);
      document.removeEventListener('mouseup', up, true);
      band.remove();
      b = map.mouseEventToContainerPoint(ev);
      // The click that ends the band is no click on the map.
      setTimeout(() => {
        this.keepSelection = false;
      }, 0);
      if (a.distanceTo(b) < MIN_BAND_PX) return;
      this.bandSelect(L.latLngBounds(map.containerPointToLatLng(a), map.containerPointToLatLng(b)));
    };
    document.addEventListener('mousemove', move, true);
    document.addEventListener('mouseup', up, true);
  }

  // The kind of the selection when the band holds some of it, else the kind it holds most of.
  bandSelect(bounds) {
    const um = this.um;
    const inside = {};
    for (const kind of BAND_KINDS) {
      inside[kind] = [];
      for (const entry of um.entries[kind].values()) {
        const layer = entry.layer;
        if (!layer || !this.map.hasLayer(layer)) continue;
        const within = POINT_TOOLS[kind] ? bounds.contains(layer.getLatLng()) : bounds.contains(layer.getBounds());
        if (within) inside[kind].push(entry.id);
      }
    }
    const current = um.selected && inside[um.selected.kind] && inside[um.selected.kind].length ? um.selected.kind : null;
    let kind = current;
    if (!kind) {
      for (const k of BAND_KINDS) if (inside[k].length && (!kind || inside[k].length > inside[kind].length)) kind = k;
    }
    if (!kind) return;
    const ids = current ? [...um.selectedIds] : [];
    for (const id of inside[kind]) if (!ids.includes(id)) ids.push(id);
    const shown = current ? um.selected.id : inside[kind][inside[kind].length - 1];
    this.selectSeveral(kind, ids, shown);
  }
}

// Edit mode of one map: the drawing tools, the select tool's dragging and reshaping, and the
// messages that report every change. Leaflet-Geoman does the line and polygon drawing and the
// vertex editing; rectangles and circles are drawn by dragging, which it does not offer.
import './leaflet_all.js';
import '@geoman-io/leaflet-geoman-free';
import { DragShapeTool } from './drag_tool.js';
import { enableBodyDrag } from './body_drag.js';

const L = window.L;

const DRAWN_BY_CLICKS = { mappath: 'Line', mapcurve: 'Line', mappoly: 'Polygon' };
const DRAWN_BY_DRAG = { maprect: 'rect', mapcircle: 'circle' };
const POINT_TOOLS = { marker: true, maplabel: true };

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
  }

  destroy() {
    this.setTool(null);
    this.map.off('pm:create', this.onCreate);
    this.map.off('click', this.onMapClick);
    document.removeEventListener('keydown', this.onKey);
  }

  // ----- tools -------------------------------------------------------------------------------

  setTool(tool) {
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
    }
  }

  restartDrawing() {
    const tool = this.tool;
    this.map.pm.disableDraw();
    this.map.pm.enableDraw(DRAWN_BY_CLICKS[tool], { continueDrawing: true, finishOn: 'dblclick' });
  }

  mapClicked(e) {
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

  prepare() {}
}

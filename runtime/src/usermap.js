import L from './leaflet.js';
import { num, int, bool, text, obj, color, rgba, clamp, round6, formatPoints, resolveUrl } from './values.js';
import { shadowCss } from './styles.js';
import { pictureFrame, pictureCrs } from './crs.js';
import { tileSource, pictureTiles } from './tiles.js';
import { KIND, KINDS, PANES } from './kinds.js';
import { createMarker, createMapLabel } from './markers.js';
import { createShape, areaOptions, highlightOptions, shapeLatLngs } from './shapes.js';
import {
  createAnchors, createTitle, createLegend, legendTitle, createCategoryLegend, initialCategories, createControls,
} from './boxes.js';
import { Infobox } from './infobox.js';
import { post, isHosted } from './bridge.js';
import {
  createSkipLink, createMapEnd, followFocus, closeOnEscape, overlayName, readableSymbol,
} from './access.js';
import {
  measureHost, responsiveBox, watchResponsive, foldButton, placeFolded, createStrip, watchTouchFit,
} from './responsive.js';
import { showFailure } from './failure.js';
import { RovingFocus } from './roving.js';
import { Clusters, clusteringWanted } from './cluster.js';
import { loadExtras, visitorFeatures, addressGiven, VISITOR_SCRIPT } from './extras.js';

// Schemes a link may take the visitor to; everything else (javascript:, data:, ...) is dropped.
const LINK_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);

// The address a link leads to, or null when it may not be followed. The scheme is judged as the
// browser will read it: the URL parser drops leading and trailing C0 controls and blanks and
// removes tabs and line breaks anywhere, so "\u0001java\tscript:" is a javascript: link. Links
// without a scheme of their own are relative to the page and are followed.
export function safeLinkHref(link, base = window.location.href) {
  const cleaned = String(link).replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
  if (!cleaned) return null;
  let absolute = null;
  try {
    absolute = new URL(cleaned);
  } catch (e) {
    absolute = null;
  }
  if (absolute) return LINK_SCHEMES.has(absolute.protocol) ? absolute.href : null;
  try {
    return new URL(cleaned, base).href;
  } catch (e) {
    return null;
  }
}

// One map document drawn into one container. Owns the Leaflet map, the overlays by kind and id,
// the boxes over the map and the infobox.
export class UserMap {
  constructor(host, doc, options) {
    this.host = host;
    this.doc = obj(doc);
    this.id = int(this.doc.id, 0);
    this.base = options.base || '';
    this.responsive = !!options.responsive;
    this.exportPage = !!options.exportPage;
    this.mode = 'normal';
    this.tool = 'normal';
    this.entries = {};
    for (const k of KINDS) this.entries[k.kind] = new Map();
    this.selected = null;
    // Ids of the entries selected together (of the selected entry's kind, that one included).
    this.selectedIds = new Set();
    this.editor = null;
    this.readyCallbacks = [];
    this.ready = false;
    this.build();
  }

  // ----- building ---------------------------------------------------------------------------

  build() {
    const m = obj(this.doc.map);
    const div = obj(obj(this.doc.div).style);
    const host = this.host;
    // A map without a size of its own takes its picture's, once the picture tells it.
    let picW = num(m.width, 0);
    let picH = num(m.height, 0);
    if (!(picW > 0 && picH > 0) && this.pictureSize) ({ w: picW, h: picH } = this.pictureSize);
    if (!(picW > 0 && picH > 0) && text(m.src)) {
      this.measurePicture(resolveUrl(text(m.src), this.base));
      return;
    }
    if (!(picW > 0 && picH > 0)) {
      // No picture to measure: the container box's size, or nothing worth drawing.
      picW = num(div.width, 0);
      picH = num(div.height, 0);
      if (!(picW > 0 && picH > 0)) {
        showFailure(host);
        return;
      }
    }
    this.frame = pictureFrame(picW, picH);
    let boxW = Math.round(num(div.width, 0)) > 0 ? Math.round(num(div.width, 0)) : Math.round(this.frame.width);
    let boxH = Math.round(num(div.height, 0)) > 0 ? Math.round(num(div.height, 0)) : Math.round(this.frame.height);
    this.design = { w: boxW, h: boxH };
    const border = Math.max(0, num(div.borderWidth, 0));

    host.classList.add('zorvocustom');
    host.classList.toggle('zc-export', this.exportPage);
    host.classList.remove('zc-failed');
    host.textContent = '';
    if (this.responsive) {
      host.classList.add('zc-responsive');
      const measured = measureHost(host);
      this.ownHeight = measured.ownHeight;
      ({ w: boxW, h: boxH } = responsiveBox(this.design, border, measured.width, this.ownHeight ? host.clientHeight : 0));
    }
    this.box = { w: boxW, h: boxH, border };
    this.scale = 1;
    const outer = document.createElement('div');
    outer.className = 'zc-frame';
    const st = outer.style;
    st.width = `${boxW}px`;
    st.height = `${boxH}px`;
    st.borderWidth = `${this.box.border}px`;
    st.borderStyle = ['none', 'solid', 'dashed', 'dotted'].includes(text(div.borderStyle).toLowerCase())
      ? text(div.borderStyle).toLowerCase() : 'solid';
    st.borderColor = color(div.borderColor, '#000000');
    st.backgroundColor = rgba(color(div.backgroundColor, '#000000'), clamp(num(div.opacity, 0.5), 0, 1));
    const bgImage = text(div.backgroundImage).trim();
    if (bgImage) {
      const url = /^url\(/i.test(bgImage) ? bgImage : `url("${resolveUrl(bgImage, this.base).replace(/["\\\n\r]/g, '')}")`;
      st.backgroundImage = url;
      st.backgroundPosition = text(div.backgroundPosition, 'left top');
      st.backgroundRepeat = text(div.backgroundRepeat, 'repeat');
      st.backgroundSize = text(div.backgroundSize, 'cover');
    }
    st.boxShadow = shadowCss(div.boxShadow) || 'none';
    const mapEl = document.createElement('div');
    mapEl.className = 'zc-map';
    mapEl.style.width = `${boxW}px`;
    mapEl.style.height = `${boxH}px`;
    mapEl.setAttribute('role', 'region');
    mapEl.setAttribute('aria-label', text(obj(m.maptitle).text) || text(this.doc.title) || 'Map');
    outer.appendChild(mapEl);
    if (!this.exportPage) host.appendChild(createSkipLink(() => this.afterEl, host));
    host.appendChild(outer);
    this.outer = outer;
    this.mapEl = mapEl;
    if (this.responsive) {
      this.strip = createStrip();
      host.appendChild(this.strip);
    }
    // Where the skip link leads: past the map, so that the next Tab goes on in the page.
    if (!this.exportPage) host.appendChild(this.afterEl = createMapEnd(host));
    // Touch has no hover: a tap opens the infobox instead.
    const pointer = (e) => {
      this.touching = e.pointerType === 'touch' || e.type === 'touchstart';
    };
    mapEl.addEventListener('pointerdown', pointer, true);
    mapEl.addEventListener('touchstart', pointer, { capture: true, passive: true });

    const zs = obj(m.zoom_setting);
    this.zoomSetting = zs;
    const minZoom = int(zs.minzoomlevel, 1);
    const maxZoom = Math.max(minZoom, int(zs.maxzoomlevel, 20));
    this.tiles = text(m.src) ? tileSource(m, this.base) : null;
    this.map = L.map(mapEl, {
      crs: pictureCrs(this.frame, boxW, boxH, !!this.tiles),
      minZoom,
      maxZoom,
      zoomControl: false,
      attributionControl: false,
      boxZoom: false,
      dragging: bool(zs.draggable, true),
      scrollWheelZoom: bool(zs.mouseWheel, true),
      doubleClickZoom: true,
      touchZoom: true,
      keyboard: true,
      maxBounds: this.frame.bounds.pad(0.05),
      maxBoundsViscosity: 1,
      zoomSnap: 1,
      fadeAnimation: false,
      // Thousands of markers each running a transition make one zoom step take seconds: markers
      // wait out the zoom hidden and reappear in place.
      markerZoomAnimation: false,
    });
    for (const [name, z] of Object.entries(PANES)) {
      const pane = this.map.createPane(`zc-${name}`);
      pane.style.zIndex = String(z);
    }

    this.initialView = this.viewOf(m, zs);
    this.map.setView(this.initialView.center, this.initialView.zoom, { animate: false });

    const src = text(m.src);
    const drawWhole = () => {
      this.picture = L.imageOverlay(resolveUrl(src, this.base), this.frame.bounds, {
        pane: 'zc-picture', interactive: false, alt: '',
      });
      this.picture.once('load error', () => this.markReady());
      this.picture.addTo(this.map);
    };
    if (src && this.tiles) {
      // Tiles that are not there (not made yet, or gone) leave the picture drawn whole.
      this.picture = pictureTiles(this.tiles, this.frame, 'zc-picture', () => this.markReady(), () => {
        if (this.destroyed) return;
        this.picture.remove();
        drawWhole();
      });
      this.picture.addTo(this.map);
    } else if (src) {
      drawWhole();
    }

    this.anchors = createAnchors(mapEl);
    // Title, buttons and legends come before the overlays in the tab order.
    mapEl.insertBefore(this.anchors.layer, mapEl.firstChild);
    this.infobox = new Infobox(mapEl, this.doc.infobox, this.base);
    this.roving = new RovingFocus(this);
    this.infobox.el.addEventListener('keydown', (e) => this.roving.fromInfobox(e, this.infobox));
    followFocus(this);
    this.unwatchEscape = closeOnEscape(this);
    this.buildControls();
    this.setTitle(m.maptitle);
    this.categories = initialCategories(m.categorylegend);
    this.setCategoryLegend(m.categorylegend);

    for (const k of KINDS) this.setItems(k.kind, m[k.kind], true);
    if (clusteringWanted(zs) && !this.exportPage) {
      this.clusters = new Clusters(this);
      this.clusters.update();
    }
    this.addVisitorFeatures(zs);

    holdPointerWhileDragging(this.map, mapEl);
    this.map.on('moveend', () => this.reportView());
    this.map.on('click', () => {
      if (this.infobox.pinned) this.infobox.hide();
    });
    if (this.responsive) watchResponsive(this);
    else watchTouchFit(this);
    if (!src) this.markReady();
  }

  // Search, addresses into the map, full screen and the manners of an embedded map (extras.js):
  // none of them on the export page's picture.
  addVisitorFeatures(zs) {
    this.dropVisitorFeatures();
    if (this.exportPage) return;
    const serial = this.featureSerial;
    const wanted = visitorFeatures(zs, this.host);
    const start = () => {
      loadExtras(VISITOR_SCRIPT).then((made) => {
        if (this.destroyed || this.featureSerial !== serial) return;
        // Search box first, then the full-screen button below the zoom buttons.
        for (const name of ['links', 'gestures', 'search', 'fullscreen']) {
          if (wanted[name] && !this[name] && made[name]) this[name] = made[name](this, this.anchors.slot(1), { overlayName, readableSymbol, isHosted });
        }
        if (this.links && !this.linksStarted) {
          this.linksStarted = true;
          this.links.start();
        }
      }, () => {});
    };
    if (Object.values(wanted).some(Boolean)) start();
    // An address typed or followed later still opens its overlay.
    if (!wanted.links) {
      this.onLaterAddress = () => {
        if (!addressGiven(this.host) || this.links) return;
        wanted.links = true;
        start();
      };
      window.addEventListener('hashchange', this.onLaterAddress);
    }
  }

  dropVisitorFeatures() {
    this.featureSerial = (this.featureSerial || 0) + 1;
    for (const key of ['search', 'fullscreen', 'links', 'gestures']) {
      if (this[key] && this[key].destroy) this[key].destroy();
      this[key] = null;
    }
    this.linksStarted = false;
    if (this.onLaterAddress) window.removeEventListener('hashchange', this.onLaterAddress);
    this.onLaterAddress = null;
  }

  measurePicture(url) {
    if (this.measuring) return;
    this.measuring = true;
    const img = new Image();
    img.onload = () => {
      this.measuring = false;
      if (this.destroyed) return;
      if (img.naturalWidth > 0 && img.naturalHeight > 0) {
        this.pictureSize = { w: img.naturalWidth, h: img.naturalHeight };
        this.build();
      } else {
        showFailure(this.host);
      }
    };
    img.onerror = () => {
      this.measuring = false;
      if (!this.destroyed) showFailure(this.host);
    };
    img.src = url;
  }

  // The responsive box got a new size: the picture is fitted into it anew, the view keeps its
  // centre and zoom level.
  resizeBox(w, h) {
    const map = this.map;
    const center = map.getCenter();
    const zoom = map.getZoom();
    this.box.w = w;
    this.box.h = h;
    this.outer.style.width = `${w}px`;
    this.outer.style.height = `${h}px`;
    this.mapEl.style.width = `${w}px`;
    this.mapEl.style.height = `${h}px`;
    map.options.crs = pictureCrs(this.frame, w, h, !!this.tiles);
    map.invalidateSize({ pan: false });
    map.setView(center, zoom, { reset: true });
  }

  applyDragging() {
    const on = bool(this.zoomSetting.draggable, true) && !this.touchScroll && !this.holdDrag;
    if (on) this.map.dragging.enable();
    else this.map.dragging.disable();
  }

  // The data file may carry the view the editor showed last. The export page (export and share
  // pictures) shows the map as published: at the map's own view, never the editor's.
  viewOf(m, zs) {
    const editing = !this.exportPage && zs.editing && typeof zs.editing === 'object' ? zs.editing : null;
    const v = editing || m;
    return {
      center: L.latLng(num(v.y, 0), num(v.x, 0)),
      zoom: num(v.zoom, 1),
      home: { center: L.latLng(num(m.y, 0), num(m.x, 0)), zoom: num(m.zoom, 1) },
    };
  }

  // A template may draw regions of its own under the overlays (the picture template has none).
  applyTemplate(template, data) {
    const t = obj(template);
    if (typeof t.draw === 'function') {
      try {
        t.draw(this, L, obj(data));
      } catch (e) {
        // A broken template script leaves the document's own drawing as it is.
      }
    }
  }

  markReady() {
    if (this.ready) return;
    this.ready = true;
    this.host.dataset.zcReady = '1';
    const cbs = this.readyCallbacks;
    this.readyCallbacks = [];
    for (const cb of cbs) cb();
  }

  whenReady() {
    return new Promise((resolve) => {
      if (this.ready) resolve();
      else this.readyCallbacks.push(resolve);
    });
  }

  destroy() {
    this.destroyed = true;
    if (this.editor) this.editor.destroy();
    if (this.resizeObserver) this.resizeObserver.disconnect();
    if (this.unwatchEscape) this.unwatchEscape();
    this.dropVisitorFeatures();
    if (this.map) this.map.remove();
    this.host.textContent = '';
  }

  // ----- controls, title, legends ------------------------------------------------------------

  buildControls() {
    if (this.controls) this.controls.el.remove();
    const zs = this.zoomSetting;
    this.controls = createControls(zs, {
      home: () => this.map.setView(this.initialView.home.center, this.initialView.home.zoom),
      zoomIn: () => this.zoomBy(1),
      zoomOut: () => this.zoomBy(-1),
    });
    const slot = this.anchors.slot(1);
    slot.insertBefore(this.controls.el, slot.firstChild);
    this.applyControlVisibility();
  }

  // Clicks during a zoom animation are kept and applied when it ends, so that quick clicks all
  // count (Leaflet drops zoom requests while it animates).
  zoomBy(delta) {
    const map = this.map;
    const base = this.zoomTarget !== undefined ? this.zoomTarget : map.getZoom();
    const target = clamp(base + delta, map.getMinZoom(), map.getMaxZoom());
    if (target === map.getZoom() && this.zoomTarget === undefined) return;
    this.zoomTarget = target;
    if (!this.zoomWatch) {
      this.zoomWatch = true;
      map.on('zoomend', () => {
        const t = this.zoomTarget;
        if (t !== undefined && t !== map.getZoom()) map.setZoom(t);
        else this.zoomTarget = undefined;
      });
    }
    map.setZoom(this.zoomTarget);
  }

  applyControlVisibility() {
    const zs = this.zoomSetting;
    const b = this.controls.buttons;
    b.home.hidden = !bool(zs.homeControl, true);
    b.zoomIn.hidden = !bool(zs.zoomControl, true);
    b.zoomOut.hidden = !bool(zs.zoomControl, true);
    this.controls.el.hidden = b.home.hidden && b.zoomIn.hidden;
  }

  setZoomSetting(values) {
    const v = obj(values);
    const zs = this.zoomSetting;
    for (const key of ['homeControl', 'zoomControl', 'draggable', 'mouseWheel']) {
      if (typeof v[key] === 'boolean') zs[key] = v[key];
    }
    this.applyControlVisibility();
    this.applyDragging();
    if (bool(zs.mouseWheel, true)) this.map.scrollWheelZoom.enable();
    else this.map.scrollWheelZoom.disable();
  }

  setTitle(title) {
    if (this.titleEl) this.titleEl.remove();
    const t = obj(title);
    this.titleEl = createTitle(t);
    if (this.titleEl) this.anchors.slot(t.anchor === undefined ? 2 : t.anchor).appendChild(this.titleEl);
  }

  setCategoryLegend(cl) {
    if (this.catFold) this.catFold.remove();
    if (this.catEl) this.catEl.remove();
    this.catEl = null;
    this.catFold = null;
    const c = obj(cl);
    this.catLegend = c;
    const before = this.categories;
    this.categories = initialCategories(c);
    // Keep the visitor's choices for categories that are still there.
    if (before && before !== this.categories && this.catBuilt) {
      for (const cat of this.categories.switchable) {
        if (before.switchable.has(cat)) {
          if (before.shown.has(cat)) this.categories.shown.add(cat);
          else this.categories.shown.delete(cat);
        }
      }
      if (int(c.mode, 0) === 1 && this.categories.shown.size > 1) {
        const first = [...this.categories.shown][0];
        this.categories.shown = new Set([first]);
      }
    }
    this.catBuilt = true;
    if (bool(c.enable, false)) {
      this.catEl = createCategoryLegend(c, this.categories.shown, (cat, on, single) => this.toggleCategory(cat, on, single));
      this.catEl.addEventListener('click', (e) => {
        if (this.mode === 'edit') {
          e.preventDefault();
          post({ object: 'categorylegend', event: 'click' });
        }
      }, true);
      this.stopMapEvents(this.catEl);
      this.catFold = foldButton(this.catEl, 'Categories');
      placeFolded(this, this.catFold, this.anchors.slot(c.anchor === undefined ? 3 : c.anchor));
    }
    this.applyCategories();
  }

  toggleCategory(cat, on, single) {
    const shown = this.categories.shown;
    if (single) {
      shown.clear();
      shown.add(cat);
    } else if (on) {
      shown.add(cat);
    } else {
      shown.delete(cat);
    }
    this.applyCategories();
  }

  isShown(entry) {
    if (this.mode === 'edit' || !this.catEl) return true;
    const cat = int(entry.item.categoryid, 0);
    return !this.categories.switchable.has(cat) || this.categories.shown.has(cat);
  }

  applyCategories() {
    for (const k of KINDS) {
      for (const entry of this.entries[k.kind].values()) this.applyShown(entry);
    }
    if (this.clusters) this.clusters.update();
  }

  applyShown(entry) {
    const show = this.isShown(entry) && !entry.clustered;
    if (entry.legendEl) {
      entry.legendEl.hidden = !show;
      if (entry.foldEl) entry.foldEl.hidden = !show;
      return;
    }
    if (!entry.layer) return;
    const on = this.map.hasLayer(entry.layer);
    if (show && !on) entry.layer.addTo(this.map);
    else if (!show && on) {
      this.infobox.hide(entry);
      entry.layer.remove();
    }
  }

  stopMapEvents(el) {
    L.DomEvent.disableClickPropagation(el);
    L.DomEvent.disableScrollPropagation(el);
  }

  // ----- overlays ----------------------------------------------------------------------------

  // items: an object of id -> item, as in the document and in the set calls.
  setItems(kind, items, initial) {
    for (const [key, item] of Object.entries(obj(items))) {
      const id = parseInt(key, 10);
      if (!Number.isInteger(id) || !item || typeof item !== 'object') continue;
      this.setItem(kind, id, item, initial);
    }
    if (this.clusters && kind === 'marker' && !initial) this.clusters.update();
  }

  setItem(kind, id, item, initial) {
    const list = this.entries[kind];
    const old = list.get(id);
    if (old) this.removeEntry(old);
    const entry = { kind, id, item };
    this.itemsVersion = (this.itemsVersion || 0) + 1;
    if (kind === 'maplegend') {
      entry.legendEl = createLegend(id, item, this.base);
      entry.legendEl.addEventListener('click', () => {
        if (this.mode === 'edit') post({ object: 'maplegend', event: 'click', id });
      });
      this.stopMapEvents(entry.legendEl);
      entry.foldEl = foldButton(entry.legendEl, legendTitle(item));
      placeFolded(this, entry.foldEl, this.anchors.slot(item.anchor === undefined ? 3 : item.anchor));
    } else {
      entry.layer = this.createLayer(entry);
    }
    list.set(id, entry);
    if (entry.layer) {
      this.wire(entry);
      if (KIND[kind].point) entry.layer.options.draggable = this.mode === 'edit' && (this.tool === 'edit' || this.tool === 'maplegend');
      if (this.isShown(entry)) entry.layer.addTo(this.map);
    } else if (entry.legendEl) {
      this.applyShown(entry);
    }
    if (!initial && this.selected && this.selected.kind === kind && this.selected.id === id) {
      this.selected = entry;
      if (this.editor) this.editor.reselect(entry);
      else this.markSelected(entry, true);
    } else if (!initial && this.isSelected(entry)) {
      this.markSelected(entry, true);
    }
    if (this.editor && !initial) this.editor.prepare(entry);
    return entry;
  }

  createLayer(entry) {
    const interactive = true;
    const { kind, item } = entry;
    let layer;
    if (kind === 'marker') layer = createMarker(item, this, interactive);
    else if (kind === 'maplabel') layer = createMapLabel(item, this, interactive);
    else layer = createShape(kind, item, interactive);
    if (!layer) return null;
    if (KIND[kind].point) {
      layer.options.pane = kind === 'marker' ? 'zc-marker' : 'zc-maplabel';
    } else {
      layer.options.pane = KIND[kind].area ? 'zc-areas' : 'zc-lines';
    }
    layer.zcEntry = entry;
    return layer;
  }

  removeEntry(entry) {
    this.infobox.hide(entry);
    if (this.editor) this.editor.release(entry);
    if (entry.layer) entry.layer.remove();
    if (entry.foldEl) entry.foldEl.remove();
    if (entry.legendEl) entry.legendEl.remove();
    this.entries[entry.kind].delete(entry.id);
    this.itemsVersion = (this.itemsVersion || 0) + 1;
  }

  del(kind, id) {
    const entry = this.entries[kind].get(id);
    if (!entry) return;
    if (this.selected === entry) this.selected = null;
    if (this.selected && this.selected.kind === kind) this.selectedIds.delete(id);
    else if (!this.selected) this.selectedIds.clear();
    this.removeEntry(entry);
    if (this.clusters && kind === 'marker') this.clusters.update();
  }

  // Selects one entry (the one the editor's panel shows) and, with it, entries of the same kind
  // that are selected together (shown marked, moved together).
  select(kind, id, others = []) {
    const entry = kind && this.entries[kind] ? this.entries[kind].get(id) : null;
    for (const e of this.selectedEntries()) if (e !== entry) this.markSelected(e, false);
    if (this.selected && this.selected !== entry) this.markSelected(this.selected, false);
    this.selected = entry || null;
    this.selectedIds = new Set();
    if (!entry) {
      if (this.editor) this.editor.select(null);
      if (this.editor && this.editor.selectionChanged) this.editor.selectionChanged();
      return;
    }
    this.selectedIds.add(id);
    for (const other of others) if (this.entries[kind].has(other)) this.selectedIds.add(other);
    if (this.editor && this.mode === 'edit') this.editor.select(entry);
    else this.markSelected(entry, true);
    if (entry.layer && entry.layer.bringToFront) entry.layer.bringToFront();
    for (const e of this.selectedEntries()) if (e !== entry) this.markSelected(e, true);
    if (this.editor && this.editor.selectionChanged) this.editor.selectionChanged();
  }

  // The entries selected now, the one the editor's panel shows among them.
  selectedEntries() {
    if (!this.selected) return [];
    const list = this.entries[this.selected.kind];
    return [...this.selectedIds].map((i) => list.get(i)).filter(Boolean);
  }

  isSelected(entry) {
    return !!this.selected && entry.kind === this.selected.kind && this.selectedIds.has(entry.id);
  }

  markSelected(entry, on) {
    if (on && this.mode !== 'edit') return;
    const el = entry.layer && (entry.layer._path || entry.layer._icon);
    if (el) el.classList.toggle('zc-selected', on);
  }

  post(message) {
    post(message);
  }

  round(n) {
    return round6(n);
  }

  pointsText(latlngs) {
    return formatPoints(latlngs.map((p) => L.latLng(p)));
  }

  nextId(kind) {
    let max = 0;
    for (const id of this.entries[kind].keys()) if (id > max) max = id;
    return max + 1;
  }

  // ----- interaction -------------------------------------------------------------------------

  wire(entry) {
    const { layer, kind, item } = entry;
    const area = KIND[kind].area;
    const hasInfo = KIND[kind].links && !!text(item.infobox);
    const hasLink = KIND[kind].links && !!text(item.link).trim();
    entry.active = hasInfo || hasLink;
    layer.on('click', (e) => this.onClick(entry, e));
    layer.on('mouseover', (e) => {
      if (this.mode === 'edit') return;
      if (area) layer.setStyle(highlightOptions(item));
      if (hasInfo && this.infobox.hoverMode && !this.infobox.pinned && !this.touching && !this.exportPage
        && this.infobox.dismissed !== entry) {
        const pos = this.eventPoint(e);
        const show = () => this.infobox.show(entry, text(item.infobox), pos, false);
        if (!this.infobox.keepWhileTravelling(entry, clientPoint(e), show)) show();
      }
    });
    layer.on('mousemove', (e) => {
      if (this.mode === 'edit') return;
      this.infobox.travelled(entry, clientPoint(e));
      this.infobox.follow(entry, this.eventPoint(e));
    });
    layer.on('mouseout', () => {
      if (area && this.mode !== 'edit') {
        const { fillColor, fillOpacity } = areaOptions(item);
        layer.setStyle({ fillColor, fillOpacity });
      }
      if (!this.infobox.pinned) this.infobox.hideSoon(entry);
    });
    layer.on('add', () => this.decorate(entry));
    layer.on('remove', () => this.roving.schedule());
    if (KIND[kind].point) {
      layer.on('dragend', () => this.reportPoint(entry));
    }
  }

  // Focus and names for keyboards and screen readers, once the layer has its element.
  decorate(entry) {
    const el = entry.layer._icon || entry.layer._path;
    if (!el) return;
    const name = overlayName(entry.item);
    if (entry.active) {
      // One overlay is the map's Tab stop at a time (roving.js).
      if (!el.hasAttribute('tabindex')) el.setAttribute('tabindex', '-1');
      this.roving.schedule();
      el.setAttribute('role', text(entry.item.link).trim() && !text(entry.item.infobox) ? 'link' : 'button');
      if (name) el.setAttribute('aria-label', name);
      if (!el.zcKeys) {
        el.zcKeys = true;
        el.addEventListener('keydown', (e) => {
          if (e.key !== 'Enter' && e.key !== ' ') return;
          e.preventDefault();
          const cur = el.zcEntry || entry;
          this.activate(cur, this.elementPoint(el), true);
        });
      }
      el.zcEntry = entry;
    } else {
      el.removeAttribute('tabindex');
    }
    if (this.isSelected(entry)) this.markSelected(entry, true);
  }

  eventPoint(e) {
    if (e && e.containerPoint) return e.containerPoint;
    return { x: 0, y: 0 };
  }

  elementPoint(el) {
    const r = el.getBoundingClientRect();
    const m = this.mapEl.getBoundingClientRect();
    return { x: r.left + r.width / 2 - m.left, y: r.top + r.height / 2 - m.top };
  }

  onClick(entry, e) {
    // Stopped here, the click does not reach the map (which would close or deselect).
    if (e) L.DomEvent.stopPropagation(e);
    if (entry.layer && entry.layer.zcDragged) return;
    if (this.mode === 'edit') {
      if (this.tool === 'edit' || this.tool === 'maplegend') {
        // Shift or Ctrl (Cmd on a Mac) adds the overlay to the selection or takes it out.
        const oe = e && e.originalEvent;
        if (oe && (oe.shiftKey || oe.ctrlKey || oe.metaKey) && this.editor && this.tool === 'edit') {
          this.editor.toggle(entry);
          return;
        }
        post({ object: entry.kind, event: 'click', id: entry.id });
        this.select(entry.kind, entry.id);
      }
      return;
    }
    post({ object: entry.kind, event: 'click', id: entry.id });
    this.activate(entry, this.eventPoint(e), false);
  }

  // What a click, a tap or Enter does in normal mode: an overlay with an infobox opens it (its
  // link, if it has one, inside the box); an overlay with only a link follows it. An opened box
  // is a step of the visitor's history where the map offers addresses (options.history false
  // when the address already names it).
  activate(entry, pos, fromKeyboard, options = {}) {
    const item = entry.item;
    if (!KIND[entry.kind].links || this.exportPage) return;
    const html = text(item.infobox);
    const link = text(item.link).trim();
    if (html) {
      const wasOpen = this.infobox.isOpenFor(entry);
      this.infobox.show(entry, html, pos, true);
      const href = link ? safeLinkHref(link) : null;
      if (href && (!wasOpen || this.infobox.linkRow.hidden)) {
        this.infobox.setLink({ url: href, open: () => this.openLink(link, text(item.link_target)) });
      }
      this.infobox.returnFocus = entry.layer._icon || entry.layer._path;
      if (this.links) {
        this.infobox.setExtra(this.links.copyControl(entry));
        if (options.history !== false) this.links.opened(entry);
      }
      if (fromKeyboard) this.infobox.focus();
      return;
    }
    if (link) this.openLink(link, text(item.link_target));
  }

  openLink(url, target) {
    const href = safeLinkHref(url);
    if (!href) return;
    if (isHosted()) {
      post({ object: 'map', event: 'popup', url });
      return;
    }
    const t = target.trim();
    if (!t || t === '_self') window.location.href = href;
    else window.open(href, t, t === '_blank' ? 'noopener' : '');
  }

  reportPoint(entry) {
    const ll = entry.layer.getLatLng();
    entry.item.y = round6(ll.lat);
    entry.item.x = round6(ll.lng);
    post({ object: entry.kind, event: 'poschange', id: entry.id, x: entry.item.x, y: entry.item.y });
  }

  reportShape(entry) {
    const pts = formatPoints(shapeLatLngs(entry.kind, entry.layer));
    entry.item.points = pts;
    post({ object: entry.kind, event: 'poschange', id: entry.id, points: pts });
  }

  // Where an overlay is now, as the members of its message; the item takes the same values.
  placeOf(entry) {
    if (KIND[entry.kind].point) {
      const ll = entry.layer.getLatLng();
      entry.item.y = round6(ll.lat);
      entry.item.x = round6(ll.lng);
      return { x: entry.item.x, y: entry.item.y };
    }
    entry.item.points = formatPoints(shapeLatLngs(entry.kind, entry.layer));
    return { points: entry.item.points };
  }

  // Several overlays of one kind moved together: one message, so that the editor makes one step.
  reportMoved(entries) {
    if (!entries.length) return;
    const items = [...entries].sort((a, b) => a.id - b.id).map((e) => ({ id: e.id, ...this.placeOf(e) }));
    post({ object: entries[0].kind, event: 'poschange', items });
  }

  reportView() {
    const c = this.map.getCenter();
    post({ object: 'map', event: 'poschange', zoom: this.map.getZoom(), x: round6(c.lng), y: round6(c.lat) });
  }

  // ----- modes -------------------------------------------------------------------------------

  setMode(mode) {
    const edit = mode !== 'normal';
    this.mode = edit ? 'edit' : 'normal';
    this.tool = mode;
    this.infobox.hide();
    if (!edit && this.selected) this.markSelected(this.selected, false);
    this.host.classList.toggle('zc-edit', edit);
    this.host.classList.toggle('zc-drawing', edit && mode !== 'edit' && mode !== 'maplegend');
    const dragMarkers = edit && (mode === 'edit' || mode === 'maplegend');
    for (const kind of ['marker', 'maplabel']) {
      for (const entry of this.entries[kind].values()) this.setDraggable(entry, dragMarkers);
    }
    this.applyCategories();
    if (this.editor) this.editor.setTool(edit ? mode : null);
    // The editing script arrives a moment after the first tool is chosen (on a large page, after
    // the user's first click): a click of a point tool is kept until then, not lost.
    else if (mode === 'marker' || mode === 'maplabel') this.keepEarlyClicks();
  }

  keepEarlyClicks() {
    if (this.earlyClicks || !this.map) return;
    this.earlyClicks = [];
    this.onEarlyClick = (e) => this.earlyClicks.push(e.latlng);
    this.map.on('click', this.onEarlyClick);
  }

  setDraggable(entry, on) {
    const l = entry.layer;
    if (!l || !l.dragging) {
      if (l) l.options.draggable = on;
      return;
    }
    if (on) l.dragging.enable();
    else l.dragging.disable();
  }

  attachEditor(factory) {
    if (this.editor || typeof factory !== 'function') return;
    this.editor = factory(this, L);
    if (this.mode === 'edit') this.editor.setTool(this.tool);
    if (this.earlyClicks) {
      const clicks = this.earlyClicks;
      this.map.off('click', this.onEarlyClick);
      this.earlyClicks = null;
      if (this.mode === 'edit') for (const latlng of clicks) this.editor.mapClicked({ latlng });
    }
  }

  // ----- answers -----------------------------------------------------------------------------

  getLatLng() {
    const c = this.map.getCenter();
    post({ object: 'map', event: 'getlatlng', zoom: this.map.getZoom(), x: round6(c.lng), y: round6(c.lat) });
  }

  getZoomLimit(event) {
    post({
      object: 'map', event, zoom: Math.round(this.map.getZoom()), prezoom: Math.round(this.initialView.home.zoom),
    });
  }

  zoomTo(zoom, y, x) {
    const z = num(zoom, this.map.getZoom());
    const center = Number.isFinite(Number(y)) && Number.isFinite(Number(x))
      ? L.latLng(Number(y), Number(x)) : this.map.getCenter();
    this.map.setView(center, z);
  }
}

function clientPoint(e) {
  const oe = e && e.originalEvent;
  return oe && Number.isFinite(oe.clientX) ? { x: oe.clientX, y: oe.clientY } : null;
}

// While the map is dragged the pointer belongs to the map: without that the browser looks for the
// overlay under the pointer on every move (and markers passing under it rise and open their
// infoboxes), work that grows with the number of markers. Taken only once a drag has begun, so
// that a click still reaches the overlay it was made on.
function holdPointerWhileDragging(map, mapEl) {
  let pointerId = null;
  mapEl.addEventListener('pointerdown', (e) => {
    pointerId = e.isPrimary && e.pointerType === 'mouse' ? e.pointerId : null;
  }, true);
  map.on('dragstart', () => {
    mapEl.classList.add('zc-grabbing');
    if (pointerId === null) return;
    try {
      mapEl.setPointerCapture(pointerId);
    } catch (e) {
      // The button was let go before the drag began: nothing to hold.
    }
  });
  map.on('dragend', () => {
    mapEl.classList.remove('zc-grabbing');
    if (pointerId !== null && mapEl.hasPointerCapture(pointerId)) mapEl.releasePointerCapture(pointerId);
    pointerId = null;
  });
}

import L from './leaflet.js';
import { bool, obj } from './values.js';

// Marker clustering for maps with many markers, chosen by the zoom setting's own member "cluster"
// (pages that do not know it draw every marker). Markers that fall into the same cell of a
// 60-pixel grid at the current zoom are drawn as one round badge with their count; a click on the
// badge zooms in on them. The grid is worked out once per zoom level, never while the map moves.
const CELL = 60;

export function clusteringWanted(zoomSetting) {
  return bool(obj(zoomSetting).cluster, false);
}

export class Clusters {
  constructor(um) {
    this.um = um;
    this.badges = [];
    this.update = this.update.bind(this);
    um.map.on('zoomend viewreset', this.update);
  }

  destroy() {
    this.um.map.off('zoomend viewreset', this.update);
    this.clear();
  }

  clear() {
    for (const b of this.badges) b.remove();
    this.badges = [];
    for (const entry of this.um.entries.marker.values()) entry.clustered = false;
  }

  // Regroups the markers for the current zoom and shows or hides each accordingly.
  update() {
    const um = this.um;
    const map = um.map;
    const changed = [];
    for (const entry of um.entries.marker.values()) if (entry.clustered) changed.push(entry);
    for (const b of this.badges) b.remove();
    this.badges = [];
    for (const entry of um.entries.marker.values()) entry.clustered = false;
    if (um.mode !== 'edit' && map.getZoom() < map.getMaxZoom()) {
      const cells = new Map();
      const zoom = map.getZoom();
      for (const entry of um.entries.marker.values()) {
        if (!entry.layer || !um.isShown(entry)) continue;
        const p = map.project(entry.layer.getLatLng(), zoom);
        const key = `${Math.floor(p.x / CELL)},${Math.floor(p.y / CELL)}`;
        let cell = cells.get(key);
        if (!cell) cells.set(key, (cell = []));
        cell.push(entry);
      }
      for (const members of cells.values()) {
        if (members.length < 2) continue;
        for (const entry of members) {
          entry.clustered = true;
          changed.push(entry);
        }
        this.badges.push(this.badge(members));
      }
    }
    for (const entry of changed) um.applyShown(entry);
    for (const b of this.badges) b.addTo(map);
  }

  badge(members) {
    const bounds = L.latLngBounds(members.map((e) => e.layer.getLatLng()));
    const n = members.length;
    const size = n < 10 ? 30 : n < 100 ? 36 : 44;
    const icon = L.divIcon({
      className: 'zc-cluster',
      html: `<span>${n}</span>`,
      iconSize: [size, size],
      iconAnchor: [size / 2, size / 2],
    });
    const marker = L.marker(bounds.getCenter(), { icon, keyboard: false, pane: 'zc-marker' });
    const zoomIn = () => {
      const map = this.um.map;
      const target = Math.min(map.getBoundsZoom(bounds.pad(0.2)), map.getMaxZoom());
      map.setView(bounds.getCenter(), Math.max(target, map.getZoom() + 1));
    };
    marker.on('click', (e) => {
      L.DomEvent.stopPropagation(e);
      zoomIn();
    });
    marker.on('add', () => {
      const el = marker._icon;
      if (!el) return;
      el.setAttribute('role', 'button');
      el.setAttribute('tabindex', '0');
      el.setAttribute('aria-label', `${n} places, zoom in`);
      el.addEventListener('keydown', (e) => {
        if (e.key !== 'Enter' && e.key !== ' ') return;
        e.preventDefault();
        zoomIn();
      });
    });
    return marker;
  }
}

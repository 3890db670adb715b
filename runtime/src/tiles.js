import { GridLayer } from 'leaflet/src/layer/tile/GridLayer';
import L from './leaflet.js';
import { int, text, obj, resolveUrl } from './values.js';

// A big picture drawn from its deep-zoom tiles: level `max` is the picture at its own size,
// every level below halves it, down to `min` where the whole picture fits one tile. Tiles are
// "<level>/<column>_<row>.<format>" under the tiles' folder; tiles at the right and bottom edge
// are smaller than the others.

// The map's tiles, or null when its picture is drawn in one piece.
export function tileSource(m, base) {
  const t = obj(m.tiles);
  const path = text(t.path);
  const format = text(t.format).toLowerCase();
  const size = int(t.size, 256);
  const max = int(t.maxlevel, -1);
  const min = int(t.minlevel, 0);
  if (!path || !/^(jpg|jpeg|png|webp)$/.test(format) || !(size >= 16 && size <= 4096) || max < 0 || min < 0 || min > max) {
    return null;
  }
  const folder = resolveUrl(path.endsWith('/') ? path : `${path}/`, base);
  return { folder, format, size, min, max };
}

const PictureTiles = GridLayer.extend({
  initialize(source, frame, options) {
    this.source = source;
    this.frame = frame;
    GridLayer.prototype.initialize.call(this, options);
  },

  // Screen pixels per picture pixel at a zoom level.
  ratio(zoom) {
    const map = this._map;
    const a = map.project(L.latLng(0, -this.frame.halfW), zoom);
    const b = map.project(L.latLng(0, this.frame.halfW), zoom);
    return (b.x - a.x) / this.frame.width;
  },

  // The level drawn at a zoom: the smallest one with at least one of its pixels per screen
  // pixel, so that tiles are never blurred by enlarging (beyond 1:1 the full level is enlarged).
  levelAt(zoom) {
    const { min, max, size } = this.source;
    const r = this.ratio(zoom);
    let down = r < 1 ? Math.floor(Math.log2(1 / r) + 1e-9) : 0;
    down = Math.max(0, Math.min(down, max - min));
    const span = 2 ** down;
    return {
      level: max - down,
      tile: size * span * r,
      cols: Math.ceil(Math.ceil(this.frame.width / span) / size),
      rows: Math.ceil(Math.ceil(this.frame.height / span) / size),
    };
  },

  getTileSize() {
    const zoom = this._tileZoom !== undefined ? this._tileZoom : this._map.getZoom();
    const t = this.levelAt(zoom).tile;
    return L.point(t, t);
  },

  _isValidTile(coords) {
    const { cols, rows } = this.levelAt(coords.z);
    return coords.x >= 0 && coords.y >= 0 && coords.x < cols && coords.y < rows;
  },

  tileUrl(coords) {
    const { level } = this.levelAt(coords.z);
    return `${this.source.folder}${level}/${coords.x}_${coords.y}.${this.source.format}`;
  },

  createTile(coords, done) {
    const box = document.createElement('div');
    const img = document.createElement('img');
    img.alt = '';
    img.draggable = false;
    img.className = 'zc-tile';
    const { size } = this.source;
    const cell = this.levelAt(coords.z).tile;
    img.onload = () => {
      // An edge tile covers only part of its cell. Tiles at fractional places would let the
      // background show through hairline seams: each reaches one pixel into its neighbours.
      img.style.width = `${(img.naturalWidth / size) * cell + 1}px`;
      img.style.height = `${(img.naturalHeight / size) * cell + 1}px`;
      done(null, box);
    };
    img.onerror = (e) => done(e || new Error('tile'), box);
    img.src = this.tileUrl(coords);
    box.appendChild(img);
    return box;
  },
});

// The tile layer of a picture, with `onReady` called once the first view's tiles are in. When
// none of them can be loaded (tiles not made yet, or gone), `onMissing` is called once instead.
export function pictureTiles(source, frame, pane, onReady, onMissing) {
  const layer = new PictureTiles(source, frame, {
    pane,
    tileSize: source.size,
    noWrap: true,
    updateWhenZooming: false,
    keepBuffer: 1,
    className: 'zc-tiles',
  });
  let loaded = 0;
  let failed = 0;
  let settled = false;
  layer.on('tileload', () => {
    loaded += 1;
  });
  layer.on('tileerror', () => {
    failed += 1;
  });
  layer.on('load', () => {
    if (settled) return;
    settled = true;
    // Leaflet still works on the layer after its 'load': it is replaced only afterwards.
    if (loaded === 0 && failed > 0 && onMissing) setTimeout(onMissing, 0);
    else if (onReady) onReady();
  });
  return layer;
}

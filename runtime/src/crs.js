import L from './leaflet.js';

// The picture lies in a latitude/longitude-like box: W x H pixels scaled by
// s = min(360 / W, 170 / H) units per pixel and centred on (0, 0), y growing upwards.
export function pictureFrame(width, height) {
  const w = width > 0 ? width : 1;
  const h = height > 0 ? height : 1;
  const s = Math.min(360 / w, 170 / h);
  const halfW = (w * s) / 2;
  const halfH = (h * s) / 2;
  return { width: w, height: h, s, halfW, halfH, bounds: L.latLngBounds([-halfH, -halfW], [halfH, halfW]) };
}

// Zoom 1 fits the whole picture into a box of boxW x boxH pixels; each level doubles the scale.
// A tiled picture counts its pixels from its top left corner, where the tile grid starts; the
// coordinates of the picture and of everything on it stay the same.
export function pictureCrs(frame, boxW, boxH, fromCorner = false) {
  const fit = Math.min(boxW / (2 * frame.halfW), boxH / (2 * frame.halfH));
  const k = (fit > 0 && Number.isFinite(fit) ? fit : 1) / 2;
  const b = fromCorner ? k * frame.halfW : 0;
  const d = fromCorner ? k * frame.halfH : 0;
  return L.extend({}, L.CRS.Simple, { transformation: new L.Transformation(k, b, -k, d) });
}

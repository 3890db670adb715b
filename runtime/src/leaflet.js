// One Leaflet for the page, built from Leaflet's own modules: only the parts the page uses are
// bundled (the map with its drag, wheel, double-click, touch and keyboard handlers; markers,
// shapes and the picture). The edit bundle adds the rest of Leaflet to these same classes, which
// is why the modules bundled here are published with it (see leaflet_parts.mjs).
import modules from 'zc:leaflet-parts';
/*! @preserve
 * Leaflet 1.9.4, a JS library for interactive maps. https://leafletjs.com
 * (c) 2010-2023 Vladimir Agafonkin, (c) 2010-2011 CloudMade. BSD 2-Clause License.
 */
import { createMap } from 'leaflet/src/map/Map';
import 'leaflet/src/map/handler/Map.DoubleClickZoom';
import 'leaflet/src/map/handler/Map.Drag';
import 'leaflet/src/map/handler/Map.Keyboard';
import 'leaflet/src/map/handler/Map.ScrollWheelZoom';
import 'leaflet/src/map/handler/Map.TouchZoom';
import 'leaflet/src/layer/vector/Renderer.getRenderer';
import { extend } from 'leaflet/src/core/Util';
import * as DomEvent from 'leaflet/src/dom/DomEvent';
import { toLatLng } from 'leaflet/src/geo/LatLng';
import { toLatLngBounds } from 'leaflet/src/geo/LatLngBounds';
import { Simple } from 'leaflet/src/geo/crs/CRS.Simple';
import { toPoint, Point } from 'leaflet/src/geometry/Point';
import { Transformation } from 'leaflet/src/geometry/Transformation';
import * as LineUtil from 'leaflet/src/geometry/LineUtil';
import { imageOverlay } from 'leaflet/src/layer/ImageOverlay';
import { Icon } from 'leaflet/src/layer/marker/Icon';
import { divIcon } from 'leaflet/src/layer/marker/DivIcon';
import { Marker, marker } from 'leaflet/src/layer/marker/Marker';
import { Polyline, polyline } from 'leaflet/src/layer/vector/Polyline';
import { polygon } from 'leaflet/src/layer/vector/Polygon';
import { rectangle } from 'leaflet/src/layer/vector/Rectangle';
import { circle } from 'leaflet/src/layer/vector/Circle';

const L = {
  map: createMap, extend, DomEvent, latLng: toLatLng, latLngBounds: toLatLngBounds,
  CRS: { Simple }, point: toPoint, Point, Transformation, LineUtil, imageOverlay, Icon, divIcon,
  Marker, marker, Polyline, polyline, polygon, rectangle, circle,
};
Object.defineProperty(L, '_modules', { value: modules });
export default L;

// One Leaflet for the page. It is a plain object (not the frozen module namespace) because the edit
// bundle's drawing library adds itself to it through window.L.
import * as Leaflet from 'leaflet/dist/leaflet-src.esm.js';

const L = { ...Leaflet };
export default L;

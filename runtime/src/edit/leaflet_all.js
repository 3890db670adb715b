// The whole of Leaflet for the drawing library, which finds it on window.L: the core's object
// gets every member, its own classes included (the build reads those from the core).
import * as Leaflet from 'leaflet/src/Leaflet';

Object.assign(window.L, Leaflet);

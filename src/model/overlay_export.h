#pragma once

#include <QByteArray>
#include <QString>

struct TktUserMap;

// Every overlay of the map (the legends aside: they are boxes on the page, not places) as a
// table for spreadsheets or as GeoJSON, in the form the overlay import reads back: exporting and
// importing into a map without overlays gives the same overlays under new ids.
//
// CSV (UTF-8 with byte-order mark, comma, CRLF): id, kind, name, category, lat, lng (markers and
// map labels, the map's own coordinates), points (shapes, "y,x y,x ..."), link, link_target,
// infobox_html, icon, label, fill, stroke.
QByteArray ExportOverlaysCsv(const TktUserMap& map);
// GeoJSON FeatureCollection in the map's own coordinates ([x, y], said by the collection's
// "plotforge" member): Point for markers and map labels, LineString for paths, curves and
// circles (centre to rim), Polygon for polygons and rectangles. Each feature's properties carry the CSV's
// fields and, under "plotforge", the overlay's whole record with its styles.
QByteArray ExportOverlaysGeoJson(const TktUserMap& map);

// Writes the export the file name asks for (".geojson" or ".json": GeoJSON, else CSV); the
// file is replaced only once the new one is complete. False with the reason in `error`.
bool ExportOverlaysFile(const TktUserMap& map, const QString& path, QString* error = nullptr);

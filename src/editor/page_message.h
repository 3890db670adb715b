#pragma once

#include <QList>
#include <QString>
#include <optional>

// One overlay's new place in a message about several: x and y, or a points text.
struct TktPagePlace {
  qint32 id = 0;
  std::optional<double> x, y;
  std::optional<QString> points;
};

// One console message of the map page, read from its JSON object. Members that are absent or of
// the wrong type are marked missing; the handler that needs one drops the message.
struct TktPageMessage {
  QString object;
  QString event;
  std::optional<qint32> id;
  std::optional<double> x, y, zoom;
  std::optional<qint32> prezoom;
  std::optional<QString> points, url;
  // Several overlays at once: "ids" (an array of integers) and "items" (an array of places);
  // missing when any element is not of its form.
  std::optional<QList<qint32>> ids;
  std::optional<QList<TktPagePlace>> items;
};

// Reads a console message. No result for text that is not a JSON object with a text member
// "object" (and "event").
std::optional<TktPageMessage> ParsePageMessage(const QString& text);

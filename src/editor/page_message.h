#pragma once

#include <QString>
#include <optional>

// One console message of the map page, read from its JSON object. Members that are absent or of
// the wrong type are marked missing; the handler that needs one drops the message.
struct TktPageMessage {
  QString object;
  QString event;
  std::optional<qint32> id;
  std::optional<double> x, y, zoom;
  std::optional<qint32> prezoom;
  std::optional<QString> points, url;
};

// Reads a console message. No result for text that is not a JSON object with a text member
// "object" (and "event").
std::optional<TktPageMessage> ParsePageMessage(const QString& text);

#pragma once

#include <QDialog>

class QLineEdit;

// "Latitude and Longitude": types a marker's or map label's position. OK keeps the latitude
// inside +-89.5 and wraps the longitude into -180..180; texts that are no number count as 0.
class TfrmLatLng : public QDialog {
  Q_OBJECT
 public:
  TfrmLatLng(QWidget* parent, double latitude, double longitude);
  double Latitude() const { return m_latitude; }
  double Longitude() const { return m_longitude; }
  QLineEdit* edLat = nullptr;
  QLineEdit* edLng = nullptr;

  void bbOkClick();

 private:
  double m_latitude;
  double m_longitude;
};

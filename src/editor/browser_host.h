#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

// One embedded browser as the editor sees it: the map page browser and the panels' small
// previews. The window logic only talks to this interface so that tests can drive it with a
// fake that records scripts and injects console messages.
class TktBrowserHost : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~TktBrowserHost() override = default;

  // The widget to place in a layout; owned by the host.
  virtual QWidget* Widget() = 0;

  // Starts loading an address into the main frame; load problems are reported only through
  // the absence of a load end.
  virtual void Load(const QUrl& url) = 0;
  // The main frame's current address ("about:blank" before anything was loaded).
  virtual QUrl MainFrameUrl() const = 0;
  // Runs one script text in the main frame, as if from "about:blank", line 0; no result is read.
  virtual void RunScript(const QString& script) = 0;
  // A picture of the browser's pixels as they are on screen now.
  virtual QImage GrabPixels() = 0;

 Q_SIGNALS:
  // A console message of the page with its line number.
  void ConsoleMessage(const QString& text, const QString& source, int line);
  // The main frame finished loading the given address.
  void MainFrameLoadEnd(const QUrl& url, bool ok);
};

// Makes a browser host for a window; name is the control's object name ("crm", "crmIcon").
using TktBrowserHostFactory =
    std::function<std::unique_ptr<TktBrowserHost>(QWidget* parent, const QString& name)>;

// The real browser (Qt WebEngine).
std::unique_ptr<TktBrowserHost> MakeWebBrowserHost(QWidget* parent, const QString& name);

#pragma once

#include <QImage>
#include <QMap>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "editor/browser_host.h"

// A browser host without a browser: records what the editor asks of it and lets a test play the
// page's part (console messages, load ends).
class TktFakeBrowserHost : public TktBrowserHost {
 public:
  TktFakeBrowserHost(QWidget* parent, const QString& name) : TktBrowserHost(parent) {
    m_widget = new QWidget(parent);
    m_widget->setObjectName(name);
  }
  QWidget* Widget() override { return m_widget; }
  void Load(const QUrl& url) override {
    Loads.append(url);
    m_url = url;
    if (OnLoad) OnLoad(url);
  }
  QUrl MainFrameUrl() const override { return m_url; }
  void RunScript(const QString& script) override { Scripts.append(script); }
  QImage GrabPixels() override { return m_widget->grab().toImage(); }

  // The page's side.
  void SendConsole(const QString& text, int line = 1) { Q_EMIT ConsoleMessage(text, QStringLiteral("page.js"), line); }
  void FinishLoad() { Q_EMIT MainFrameLoadEnd(m_url, true); }
  void FinishLoad(const QUrl& url) {
    m_url = url;
    Q_EMIT MainFrameLoadEnd(url, true);
  }

  QList<QUrl> Loads;
  QStringList Scripts;
  // Called on every Load, to look at the editor's state at that moment.
  std::function<void(const QUrl&)> OnLoad;

 private:
  QWidget* m_widget = nullptr;
  QUrl m_url{QStringLiteral("about:blank")};
};

// A factory that keeps a pointer to the map page host it made.
struct TktFakeHosts {
  TktFakeBrowserHost* crm = nullptr;
  // Every host made, by its control name (crm, crmIcon, crmMapRectInfobox ...).
  QMap<QString, TktFakeBrowserHost*> byName;
  TktBrowserHostFactory Factory() {
    return [this](QWidget* parent, const QString& name) {
      auto host = std::make_unique<TktFakeBrowserHost>(parent, name);
      if (name == QLatin1String("crm")) crm = host.get();
      byName.insert(name, host.get());
      return std::unique_ptr<TktBrowserHost>(std::move(host));
    };
  }
};

#include "editor/browser_host.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QPointer>

namespace {

// Forwards the page's console messages to the host.
class TktConsolePage : public QWebEnginePage {
 public:
  TktConsolePage(QWebEngineProfile* profile, std::function<void(const QString&, const QString&, int)> sink,
                 QObject* parent)
      : QWebEnginePage(profile, parent), m_sink(std::move(sink)) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                const QString& source) override {
    m_sink(message, source, line);
  }

 private:
  std::function<void(const QString&, const QString&, int)> m_sink;
};

class TktWebBrowserHost : public TktBrowserHost {
 public:
  TktWebBrowserHost(QWidget* parent, const QString& name) : TktBrowserHost(parent) {
    m_view = new QWebEngineView(parent);  // owned by the parent widget, like every control
    m_view->setObjectName(name);
    // No context menu in any of our browsers: the pages are ours and "Back"/"Reload" would
    // only break the editor's idea of what is shown.
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // The view (and its page) may outlive this host while the parent window is torn down.
    QPointer<TktBrowserHost> self(this);
    auto* page = new TktConsolePage(
        QWebEngineProfile::defaultProfile(),
        [self](const QString& text, const QString& source, int line) {
          if (self) Q_EMIT self->ConsoleMessage(text, source, line);
        },
        m_view);
    QWebEngineSettings* s = page->settings();
    // The pages live in the preview folder and load their scripts, icons and media from it.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    m_view->setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this,
            [this, page](bool ok) { Q_EMIT MainFrameLoadEnd(page->url(), ok); });
  }

  QWidget* Widget() override { return m_view; }
  void Load(const QUrl& url) override { m_view->load(url); }
  QUrl MainFrameUrl() const override {
    const QUrl url = m_view->url();
    return url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url;
  }
  void RunScript(const QString& script) override { m_view->page()->runJavaScript(script); }
  QImage GrabPixels() override { return m_view->grab().toImage(); }

 private:
  QWebEngineView* m_view = nullptr;
};

}  // namespace

std::unique_ptr<TktBrowserHost> MakeWebBrowserHost(QWidget* parent, const QString& name) {
  return std::make_unique<TktWebBrowserHost>(parent, name);
}

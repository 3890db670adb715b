/*
 * Serves a share::Store through a share::Server on a port the system chooses (port 0); Run works
 * on its own thread until the destructor's Stop and join.
 */
#pragma once

#include <QString>
#include <memory>
#include <thread>

#include "share_server.h"

// The sharing service on a free loopback port for one test, storing under `dataDir`.
class LiveShareService {
 public:
  explicit LiveShareService(const QString& dataDir, share::Limits limits = {})
      : m_store(dataDir.toStdString(), limits, [](const std::string&) {}) {
    share::ServerOptions options;
    options.port = 0;
    m_server = std::make_unique<share::Server>(m_store, options);
    m_port = m_server->Bind();
    m_thread = std::thread([this] { m_server->Run(); });
  }
  ~LiveShareService() {
    m_server->Stop();
    m_thread.join();
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

 private:
  // Declared before m_server, so it is built first and destroyed after the server that uses it.
  share::Store m_store;
  std::unique_ptr<share::Server> m_server;
  std::thread m_thread;
  int m_port = 0;
};

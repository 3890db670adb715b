#pragma once

#include <memory>
#include <string>

#include "share_store.h"

namespace httplib {
class Server;
}

namespace share {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8790;  // 0: any free port
  // The address clients are told to upload to and view under; empty: taken from the Host
  // header of each request (right when clients reach the service directly).
  std::string publicUrl;
  std::chrono::seconds sweepInterval = std::chrono::seconds(60);
};

// The HTTP face of the store: GET /_api/getUploadId/, GET /_api/getUploadUrl/,
// POST /_api/upload/ (multipart "UploadId", "UploadPath", "UploadFile") and
// GET /view/ID/HASH/PATH.
class Server {
 public:
  Server(Store& store, ServerOptions options);
  ~Server();

  // Binds; returns the port (0 when binding failed).
  int Bind();
  // Serves until Stop(); call after Bind().
  bool Run();
  void Stop();

 private:
  void Routes();

  Store& m_store;
  ServerOptions m_options;
  std::unique_ptr<httplib::Server> m_http;
};

// The content type of a file name by its extension, without regard to case.
std::string ContentTypeOf(const std::string& name);

}  // namespace share

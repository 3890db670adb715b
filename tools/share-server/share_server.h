#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "share_store.h"

namespace share {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8790;  // 0: any free port
  // The address clients are told to upload to and view under; empty: taken from the Host
  // header of each request (right when clients reach the service directly).
  std::string publicUrl;
  // Peers (proxies) whose X-Forwarded-For names the client; everyone else is his socket address.
  std::vector<std::string> trustedProxies;
  std::chrono::seconds sweepInterval = std::chrono::seconds(60);
  // A request's headers must arrive within this, however slowly they trickle.
  std::chrono::seconds headerTimeout = std::chrono::seconds(10);
  // Bodies and downloads get this much time plus their length at the slowest rate below.
  std::chrono::seconds bodyGrace = std::chrono::seconds(10);
  std::uint64_t minBytesPerSecond = 16 * 1024;
  int maxConnections = 1024;
  int maxConnectionsPerClient = 32;  // by socket address; trusted proxies are not capped
  int threads = 0;                   // 0: one per processor, at least 2
};

// The HTTP face of the store, asynchronous on a few threads, so that slow clients hold no
// thread: GET /_api/getUploadId/, GET /_api/getUploadUrl/, POST /_api/upload/ (multipart
// "UploadId", "UploadPath", "UploadSecret" or header X-Upload-Secret, then "UploadFile"),
// POST /_api/finishUpload/ ("UploadId", "UploadSecret") and GET /view/ID/HASH/PATH.
class Server {
 public:
  Server(Store& store, ServerOptions options);
  ~Server();

  // Binds; returns the port (0 when binding failed).
  int Bind();
  // Serves until Stop(); call after Bind().
  bool Run();
  void Stop();
  // Stops on SIGINT and SIGTERM; call before Run().
  void HandleSignals();

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

// The content type of a file name by its extension, without regard to case.
std::string ContentTypeOf(const std::string& name);
// Whether a Host header is a host name, IPv4 or [IPv6] address with an optional port, and
// nothing else.
bool IsValidHost(std::string_view host);
// The client of a request: the peer, or, when the peer is a trusted proxy, the rightmost
// address of X-Forwarded-For that is not itself a trusted proxy.
std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies);

}  // namespace share

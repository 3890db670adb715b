#pragma once

#include <QString>
#include <memory>

// Where secrets (the FTP password) are kept between runs: the desktop's secret store, never a
// file of ours. Calls block until the store answers.
class TktSecretStore {
 public:
  enum class Result {
    Ok,           // done (read: the value was found)
    NotFound,     // read: the store works but holds no such entry
    Unavailable,  // no store answered, or it refused: keep the secret for this run only
  };
  virtual ~TktSecretStore() = default;
  virtual Result Read(const QString& key, QString& value) = 0;
  virtual Result Write(const QString& key, const QString& value) = 0;
  virtual Result Remove(const QString& key) = 0;
};

// The desktop's secret store (Secret Service or KWallet through QtKeychain) under the service
// name "Plotforge". Without QtKeychain in the build every call reports Unavailable.
std::unique_ptr<TktSecretStore> MakeDesktopSecretStore();

// A store that never answers: secrets live for the running session only.
std::unique_ptr<TktSecretStore> MakeSessionOnlySecretStore();

// A store in memory, shared by copies; for tests and for tools that must not touch the desktop.
std::unique_ptr<TktSecretStore> MakeMemorySecretStore();

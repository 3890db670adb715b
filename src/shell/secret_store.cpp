/*
 * Offers three secret stores behind one interface: one on the desktop keychain through QtKeychain
 * when the build has it, one that reports every operation as Unavailable, and one that keeps
 * values in memory for the run. All keychain entries share one fixed service name.
 */
#include "shell/secret_store.h"

#include <QEventLoop>
#include <QHash>

#ifdef PF_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace {
const QString kService = QStringLiteral("Plotforge");

class SessionOnlyStore final : public TktSecretStore {
 public:
  // Every call reports Unavailable, so callers can keep secrets only for the session.
  Result Read(const QString&, QString&) override { return Result::Unavailable; }
  Result Write(const QString&, const QString&) override { return Result::Unavailable; }
  Result Remove(const QString&) override { return Result::Unavailable; }
};

class MemoryStore final : public TktSecretStore {
 public:
  Result Read(const QString& key, QString& value) override {
    // Read tells a missing key (NotFound) apart from a key stored with an empty value.
    if (!m_values.contains(key)) return Result::NotFound;
    value = m_values.value(key);
    return Result::Ok;
  }
  Result Write(const QString& key, const QString& value) override {
    m_values.insert(key, value);
    return Result::Ok;
  }
  Result Remove(const QString& key) override {
    // Removing a missing key is still Ok, as it is in the keychain store.
    m_values.remove(key);
    return Result::Ok;
  }

 private:
  QHash<QString, QString> m_values;
};

#ifdef PF_HAVE_KEYCHAIN
// The keychain jobs answer through the event loop; a local loop makes them synchronous for
// the few moments (start and end of a run) when the settings are read and written.
QKeychain::Error RunJob(QKeychain::Job& job) {
  // The job lives on the caller's stack, so it must not delete itself after finishing.
  job.setAutoDelete(false);
  // A plain-text file as "fallback" would defeat the point of the store.
  job.setInsecureFallback(false);
  QEventLoop loop;
  // If finished is emitted already during start(), the flag skips the loop, which would otherwise
  // wait for a signal that never comes again.
  bool done = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    done = true;
    loop.quit();
  });
  job.start();
  // User input is held back while waiting, so the user cannot start other actions in the meantime.
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return job.error();
}

class KeychainStore final : public TktSecretStore {
 public:
  Result Read(const QString& key, QString& value) override {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    const QKeychain::Error error = RunJob(job);
    if (error == QKeychain::NoError) {
      value = job.textData();
      return Result::Ok;
    }
    // Any error other than a missing entry counts as Unavailable.
    return error == QKeychain::EntryNotFound ? Result::NotFound : Result::Unavailable;
  }
  Result Write(const QString& key, const QString& value) override {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(value);
    return RunJob(job) == QKeychain::NoError ? Result::Ok : Result::Unavailable;
  }
  Result Remove(const QString& key) override {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    const QKeychain::Error error = RunJob(job);
    // A missing entry counts as already removed.
    return (error == QKeychain::NoError || error == QKeychain::EntryNotFound) ? Result::Ok
                                                                              : Result::Unavailable;
  }
};
#endif
}  // namespace

// Builds with the keychain get the keychain store; other builds get the session-only store.
std::unique_ptr<TktSecretStore> MakeDesktopSecretStore() {
#ifdef PF_HAVE_KEYCHAIN
  return std::make_unique<KeychainStore>();
#else
  return std::make_unique<SessionOnlyStore>();
#endif
}

std::unique_ptr<TktSecretStore> MakeSessionOnlySecretStore() {
  return std::make_unique<SessionOnlyStore>();
}

std::unique_ptr<TktSecretStore> MakeMemorySecretStore() { return std::make_unique<MemoryStore>(); }

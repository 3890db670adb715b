#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "shell/single_instance.h"

// The second claimant of the same key loses, and the owner is asked to show its window.
TEST(SingleInstance, SecondClaimLosesAndRaisesTheFirst) {
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  const QString key = QStringLiteral("plotforge-test-%1").arg(QCoreApplication::applicationPid());
  SingleInstance first(key);
  ASSERT_TRUE(first.Claim());
  bool raised = false;
  QObject::connect(&first, &SingleInstance::raiseRequested, [&] { raised = true; });

  SingleInstance second(key);
  EXPECT_FALSE(second.Claim());
  QElapsedTimer t;
  t.start();
  while (!raised && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(raised);

  SingleInstance other(key + QStringLiteral("-other"));
  EXPECT_TRUE(other.Claim());  // a different key is a different program
}

// An installed copy keeps each user's settings in his own configuration folder, even where the
// installation folder could be written (root, or a copy unpacked into a user's folder).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "shell/app_setting.h"

namespace {

void Write(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

TEST(InstalledSettings, MarkedInstallationSendsSettingsToTheUser) {
  QTemporaryDir tmp;
  const QString install = tmp.path() + QStringLiteral("/usr/lib/plotforge/");
  const QString config = tmp.path() + QStringLiteral("/home/.config/");
  QDir().mkpath(install);

  // Unmarked and writable: the installation's own file, as a build folder or portable copy.
  EXPECT_EQ(ResolveSettingsLocation(install, config).FileName, install + QStringLiteral("Plotforge.ini"));

  Write(install + QLatin1String(kPerUserSettingsMarker), "installed\n");
  const TktSettingsLocation first = ResolveSettingsLocation(install, config);
  EXPECT_EQ(first.FileName, config + QStringLiteral("Plotforge/Plotforge.ini"));
  EXPECT_TRUE(first.Fallback);
  EXPECT_FALSE(first.FirstUse);  // the normal place of an installed copy: nothing to announce
  EXPECT_TRUE(first.SeedFileName.isEmpty());

  // An administrator's file in the installation gives a new user his first values ...
  Write(install + QStringLiteral("Plotforge.ini"), "[Preference]\nOpenPath=/srv/maps\n");
  const TktSettingsLocation seeded = ResolveSettingsLocation(install, config);
  EXPECT_EQ(seeded.SeedFileName, install + QStringLiteral("Plotforge.ini"));
  // (as LoadApplicationSettings reads it)
  auto loaded = std::make_unique<TktAppSetting>();
  ASSERT_TRUE(loaded->LoadFromFile(seeded.SeedFileName));
  loaded->SetFileName(seeded.FileName);
  EXPECT_EQ(loaded->Preference.OpenPath, QStringLiteral("/srv/maps"));

  // ... and once the user has saved his own, that is all that counts; the installation's file
  // is never written.
  loaded->Preference.OpenPath = QStringLiteral("/home/me/maps");
  ASSERT_TRUE(loaded->Save());
  const TktSettingsLocation later = ResolveSettingsLocation(install, config);
  EXPECT_TRUE(later.SeedFileName.isEmpty());
  QFile admin(install + QStringLiteral("Plotforge.ini"));
  ASSERT_TRUE(admin.open(QIODevice::ReadOnly));
  EXPECT_EQ(admin.readAll(), QByteArray("[Preference]\nOpenPath=/srv/maps\n"));
}

}  // namespace

#include "shell/app_setting.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "shell/file_ops.h"
#include "shell/folders.h"
#include "shell/ini_file.h"
#include "shell/secret_store.h"

// ---- recent lists ------------------------------------------------------------------------

int TktRecentList::IndexOf(const QString& text) const {
  for (int i = 0; i < m_items.size(); ++i)
    if (m_items[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TktRecentList::Add(const QString& text) {
  const int at = IndexOf(text);
  if (at >= 0) m_items.removeAt(at);
  m_items.prepend(text);
  while (m_items.size() > m_capacity) m_items.removeLast();
}

void TktRecentList::AppendLoaded(const QString& text) {
  if (m_items.size() < m_capacity && IndexOf(text) < 0) m_items.append(text);
}

void TktRecentlyUsedIconSetting::AddIconPath(const QString& path) {
  QString name = path.trimmed();
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.startsWith(QLatin1String("mapicons/"), Qt::CaseInsensitive)) name = name.mid(9);
  if (!name.isEmpty()) Items.Add(name);
}

// ---- custom colours ----------------------------------------------------------------------

QString TktCustomColorSetting::KeyName(int slot) {
  return QStringLiteral("Color") + QChar(QLatin1Char('A').unicode() + slot);
}

QStringList TktCustomColorSetting::ToLines() const {
  QStringList lines;
  for (int i = 0; i < Count; ++i) lines << KeyName(i) + QLatin1Char('=') + Colors[size_t(i)];
  return lines;
}

void TktCustomColorSetting::FromLines(const QStringList& lines) {
  for (const QString& line : lines) {
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed();
    for (int i = 0; i < Count; ++i)
      if (key.compare(KeyName(i), Qt::CaseInsensitive) == 0)
        Colors[size_t(i)] = line.mid(eq + 1, 8);
  }
}

namespace {
bool IsHexText(const QString& text) {
  if (text.isEmpty() || text.size() > 8) return false;
  for (QChar c : text)
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
      return false;
  return true;
}
}  // namespace

bool TktCustomColorSetting::SlotColor(int slot, TColor& color) const {
  if (slot < 0 || slot >= Count) return false;
  const QString text = Colors[size_t(slot)];
  if (!IsHexText(text)) return false;
  const std::uint32_t value = text.toUInt(nullptr, 16);
  if (value > 0x00FFFFFFu) return false;  // "FFFFFFFF" and other values past 24 bits: unused
  color = value;
  return true;
}

void TktCustomColorSetting::SetSlotColor(int slot, TColor color) {
  if (slot < 0 || slot >= Count) return;
  Colors[size_t(slot)] = QString::number(color & 0x00FFFFFFu, 16).toUpper();
}

// ---- location ----------------------------------------------------------------------------

namespace {
const QString kFileName = QStringLiteral("Plotforge.ini");

// Whether we may write the settings file in this folder. Asked by trying, because the
// permission bits do not tell about read-only mounts.
bool CanWriteSettingsIn(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return false;
  const QString file = folder + kFileName;
  if (QFileInfo::exists(file) && !QFileInfo(file).isWritable()) return false;
  QTemporaryFile probe(folder + QStringLiteral(".plotforge-XXXXXX"));
  return probe.open();
}
}  // namespace

QString TktSettingsLocation::Notice() const {
  return QStringLiteral(
             "The installation folder cannot be written, so your settings are kept in\n%1")
      .arg(QDir::toNativeSeparators(FileName));
}

TktSettingsLocation ResolveSettingsLocation(const QString& installFolder,
                                            const QString& configHome) {
  TktSettingsLocation location;
  const QString install = IncludeBackslash(installFolder);
  // A packaged installation belongs to all users of the machine (and root may well be able to
  // write it): every user keeps his own file from the start, and there is nothing to announce.
  const bool installed = QFileInfo::exists(install + QLatin1String(kPerUserSettingsMarker));
  if (!installed && CanWriteSettingsIn(install)) {
    location.FileName = install + kFileName;
    return location;
  }
  QString home = configHome;
  if (home.isEmpty())
    home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString folder = IncludeBackslash(home) + QStringLiteral("Plotforge/");
  location.Fallback = true;
  location.FileName = folder + kFileName;
  location.FirstUse = !installed && !QFileInfo::exists(location.FileName);
  // Until the user has a file of his own, the installation's file supplies the values.
  if (!QFileInfo::exists(location.FileName) && QFileInfo::exists(install + kFileName))
    location.SeedFileName = install + kFileName;
  return location;
}

// ---- reading and writing -----------------------------------------------------------------

namespace {
bool ParseInt(const QString& text, int& value) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (ok) value = v;
  return ok;
}

// "1"/"0" as the profile functions write them; any other integer counts as its truth value,
// and "true"/"false" as other tools write them are taken too.
bool ParseBool(const QString& text, bool& value) {
  const QString t = text.trimmed();
  int number = 0;
  if (ParseInt(t, number)) {
    value = number != 0;
    return true;
  }
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  return false;
}

// Walks every section and key in file order, so that one table drives both reading and
// writing. `Section` starts a section; the typed calls name a key and its variable.
class Reader {
 public:
  explicit Reader(const TktIniFile& ini) : m_ini(ini) {}
  void Section(const QString& name) { m_section = name; }
  void Text(const QString& key, QString& value) {
    if (m_ini.ValueExists(m_section, key)) value = m_ini.ReadString(m_section, key, value);
  }
  void Int(const QString& key, int& value) {
    ParseInt(m_ini.ReadString(m_section, key, QString()), value);
  }
  void Bool(const QString& key, bool& value) {
    ParseBool(m_ini.ReadString(m_section, key, QString()), value);
  }
  template <class Keep>
  void Recent(TktRecentList& list, Keep keep) {
    list.Clear();
    for (int i = 0; i < list.Capacity(); ++i) {
      const QString value = m_ini.ReadString(m_section, QString::number(i), QString()).trimmed();
      if (!value.isEmpty() && keep(value)) list.AppendLoaded(value);
    }
  }
  void Colors(TktCustomColorSetting& colors) {
    for (int i = 0; i < TktCustomColorSetting::Count; ++i) {
      // Kept as the file says it: the dialog only reads the slots that hold a colour, and a
      // slot nobody changed is written back unchanged.
      colors.Colors[size_t(i)] =
          m_ini.ReadString(m_section, TktCustomColorSetting::KeyName(i), TktCustomColorSetting::Unused());
    }
  }

 private:
  const TktIniFile& m_ini;
  QString m_section;
};

class Writer {
 public:
  explicit Writer(TktIniFile& ini) : m_ini(ini) {}
  void Section(const QString& name) {
    m_section = name;
    m_ini.EraseSection(name);
  }
  void Text(const QString& key, QString& value) { m_ini.WriteString(m_section, key, value); }
  void Int(const QString& key, int& value) {
    m_ini.WriteString(m_section, key, QString::number(value));
  }
  void Bool(const QString& key, bool& value) {
    m_ini.WriteString(m_section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
  }
  template <class Keep>
  void Recent(TktRecentList& list, Keep) {
    for (int i = 0; i < list.Count(); ++i)
      m_ini.WriteString(m_section, QString::number(i), list.Item(i));
  }
  void Colors(TktCustomColorSetting& colors) {
    for (int i = 0; i < TktCustomColorSetting::Count; ++i)
      m_ini.WriteString(m_section, TktCustomColorSetting::KeyName(i), colors.Colors[size_t(i)]);
  }

 private:
  TktIniFile& m_ini;
  QString m_section;
};

// The whole file, section by section in the order the file keeps them.
template <class V>
void VisitSettings(TktAppSetting& s, V& v) {
  const auto S = [](const char* text) { return QString::fromLatin1(text); };
  v.Section(S("Misc"));
  v.Bool(S("CompressDataFile"), s.Misc.CompressDataFile);
  v.Section(S("Language"));
  v.Text(S("Language"), s.Language.Language);
  v.Section(S("Preference"));
  v.Text(S("OpenPath"), s.Preference.OpenPath);
  v.Text(S("SavePath"), s.Preference.SavePath);
  v.Text(S("PublishPath"), s.Preference.PublishPath);
  v.Section(S("FtpSetting"));
  v.Text(S("FtpHost"), s.FtpSetting.FtpHost);
  v.Text(S("FtpUser"), s.FtpSetting.FtpUser);
  v.Text(S("FtpDir"), s.FtpSetting.FtpDir);
  v.Text(S("FtpPort"), s.FtpSetting.FtpPort);
  v.Text(S("FtpMode"), s.FtpSetting.FtpMode);
  v.Bool(S("FtpTls"), s.FtpSetting.FtpTls);
  v.Section(S("RecentProject"));
  v.Recent(s.RecentProject.Items, [](const QString& path) { return QFileInfo(path).isFile(); });
  v.Section(S("RecentlyUsedMap"));
  v.Recent(s.RecentlyUsedMap.Items, [](const QString& id) {
    return !id.contains(QLatin1Char('/')) && id != QLatin1String(".") &&
           id != QLatin1String("..") && QFileInfo(Folders().TemplateFolder + id).isDir();
  });
  v.Section(S("RecentlyUsedIcon"));
  v.Recent(s.RecentlyUsedIcon.Items, [](const QString& name) {
    return !name.startsWith(QLatin1Char('/')) &&
           QFileInfo(Folders().InstallIconFolder + name).isFile();
  });
  v.Section(S("MapColorTheme"));
  v.Int(S("ThemeIndex"), s.MapColorTheme.ThemeIndex);
  v.Section(S("SelectMapTemplate"));
  v.Int(S("CategoryIndex"), s.SelectMapTemplate.CategoryIndex);
  v.Bool(S("ThumbView"), s.SelectMapTemplate.ThumbView);
  struct CategorySection {
    const char* name;
    TktCategoryIndexSetting TktAppSetting::*member;
  };
  static const CategorySection kCategorySections[] = {
      {"InfoboxStyle", &TktAppSetting::InfoboxStyle},
      {"BackgroundStyle", &TktAppSetting::BackgroundStyle},
      {"MarkerIcon", &TktAppSetting::MarkerIcon},
      {"MapLegendStyle", &TktAppSetting::MapLegendStyle},
      {"CategoryLegendStyle", &TktAppSetting::CategoryLegendStyle},
      {"MapTitleStyle", &TktAppSetting::MapTitleStyle},
      {"MapLabelStyle", &TktAppSetting::MapLabelStyle},
      {"MarkerLabelStyle", &TktAppSetting::MarkerLabelStyle},
  };
  for (const CategorySection& c : kCategorySections) {
    v.Section(S(c.name));
    v.Int(S("CategoryIndex"), (s.*c.member).CategoryIndex);
  }
  v.Section(S("PreviewReminder"));
  v.Bool(S("ShowReminder"), s.PreviewReminder.ShowReminder);
  v.Section(S("SelectCustomMapTemplate"));
  v.Int(S("CategoryIndex"), s.SelectCustomMapTemplate.CategoryIndex);
  v.Section(S("CustomColor"));
  v.Colors(s.CustomColor);
  v.Section(S("ShareSetting"));
  v.Text(S("ShareServiceUrl"), s.ShareSetting.ShareServiceUrl);
  v.Section(S("MainWindow"));
  v.Int(S("SettingHeight"), s.MainWindow.SettingHeight);
}
}  // namespace

// ---- the settings object -----------------------------------------------------------------

TktAppSetting::TktAppSetting() : m_store(MakeSessionOnlySecretStore()) {}
TktAppSetting::~TktAppSetting() = default;
TktAppSetting::TktAppSetting(const TktAppSetting& other) = default;
TktAppSetting& TktAppSetting::operator=(const TktAppSetting& other) = default;

void TktAppSetting::SetSecretStore(std::shared_ptr<TktSecretStore> store) {
  m_store =
      store ? std::move(store) : std::shared_ptr<TktSecretStore>(MakeSessionOnlySecretStore());
  m_storedPasswordKnown = false;
}

bool TktAppSetting::LoadFromFile(const QString& fileName) {
  // Every value starts from its default, so that a missing or unreadable key gives it.
  const auto store = m_store;
  const QString file = m_fileName;
  *this = TktAppSetting();
  m_store = store;
  m_fileName = file;

  TktIniFile ini;
  const bool exists = QFileInfo::exists(fileName);
  const bool read = exists && ini.Load(fileName);
  // A missing key gives empty text here, unlike everywhere else: no language is then applied.
  Language.Language.clear();
  Reader reader(ini);
  VisitSettings(*this, reader);

  // An older file may still hold the password in clear text: take it; the next save moves it
  // into the secret store and drops it from the file.
  const QString legacyKey = QStringLiteral("FtpPass");
  if (ini.ValueExists(QStringLiteral("FtpSetting"), legacyKey)) {
    FtpSetting.FtpPass = ini.ReadString(QStringLiteral("FtpSetting"), legacyKey, QString());
    QString ignored;
    m_passwordSessionOnly =
        m_store->Read(FtpPasswordKey(), ignored) == TktSecretStore::Result::Unavailable;
    m_storedPasswordKnown = false;
  } else {
    QString password;
    const TktSecretStore::Result result = m_store->Read(FtpPasswordKey(), password);
    m_passwordSessionOnly = result == TktSecretStore::Result::Unavailable;
    m_storedPasswordKnown = !m_passwordSessionOnly;
    m_storedPassword = result == TktSecretStore::Result::Ok ? password : QString();
    FtpSetting.FtpPass = m_storedPassword;
  }
  return !exists || read;
}

void TktAppSetting::StorePassword() {
  const QString& password = FtpSetting.FtpPass;
  if (m_storedPasswordKnown && password == m_storedPassword) return;
  TktSecretStore::Result result;
  if (password.isEmpty())
    result = m_store->Remove(FtpPasswordKey());
  else
    result = m_store->Write(FtpPasswordKey(), password);
  m_passwordSessionOnly = result != TktSecretStore::Result::Ok;
  m_storedPasswordKnown = !m_passwordSessionOnly;
  m_storedPassword = m_storedPasswordKnown ? password : QString();
}

bool TktAppSetting::SaveToFile(const QString& fileName) {
  StorePassword();
  TktIniFile ini;
  ini.Load(fileName);  // keeps the sections of others; a missing file starts empty
  Writer writer(ini);
  VisitSettings(*this, writer);
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  return ini.Save(fileName);
}

std::unique_ptr<TktAppSetting> LoadApplicationSettings(const QString& installFolder,
                                                       TktSettingsLocation* location) {
  const TktSettingsLocation where = ResolveSettingsLocation(installFolder);
  auto settings = std::make_unique<TktAppSetting>();
  settings->SetSecretStore(MakeDesktopSecretStore());
  settings->LoadFromFile(where.SeedFileName.isEmpty() ? where.FileName : where.SeedFileName);
  settings->SetFileName(where.FileName);
  // Said once on the terminal too, for runs whose window never shows the notice.
  if (where.FirstUse) qInfo("%s", qPrintable(where.Notice()));
  if (location) *location = where;
  return settings;
}

#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "shell/text_helpers.h"

class TktSecretStore;

// An ordered list of recently used texts, newest first, compared without regard to case.
class TktRecentList {
 public:
  explicit TktRecentList(int capacity) : m_capacity(capacity) {}

  // Moves the text to the front (dropping an entry that differs only in case) and trims the
  // list to its capacity.
  void Add(const QString& text);
  int Count() const { return int(m_items.size()); }
  QString Item(int position) const { return m_items.value(position); }
  int Capacity() const { return m_capacity; }
  const QStringList& Items() const { return m_items; }
  int IndexOf(const QString& text) const;
  void Clear() { m_items.clear(); }
  // Appends while reading the file: a duplicate of an earlier (newer) entry and entries past
  // the capacity are dropped.
  void AppendLoaded(const QString& text);

 private:
  int m_capacity;
  QStringList m_items;
};

// One small class per section of the settings file, each with its defaults.
struct TktMiscSetting {
  bool CompressDataFile = true;
};
struct TktLanguageSetting {
  QString Language = QStringLiteral("English");
};
struct TktPreferenceSetting {
  QString OpenPath;
  QString SavePath;
  QString PublishPath;
};
struct TktFtpSetting {
  QString FtpHost;
  QString FtpUser;
  // Kept in the desktop's secret store, never in the settings file (see TktAppSetting).
  QString FtpPass;
  QString FtpDir;
  QString FtpPort = QStringLiteral("21");
  QString FtpMode = QStringLiteral("passive");
  // Explicit TLS (FTPS) when the server offers it.
  bool FtpTls = false;
};
struct TktRecentProjectSetting {
  TktRecentList Items{5};  // full paths of project files
};
struct TktRecentlyUsedMapSetting {
  TktRecentList Items{8};  // decimal map ids
};
struct TktRecentlyUsedIconSetting {
  TktRecentList Items{16};  // icon file names relative to the installation icon folder
  // Adds an icon path as the page or the chooser gives it ("mapicons/..." or a bare name).
  void AddIconPath(const QString& path);
};
struct TktMapColorThemeSetting {
  int ThemeIndex = -1;
};
struct TktSelectMapTemplateSetting {
  int CategoryIndex = -1;
  bool ThumbView = true;
};
// The last category chosen in one chooser dialog.
struct TktCategoryIndexSetting {
  int CategoryIndex = -1;
};
struct TktPreviewReminderSetting {
  bool ShowReminder = true;
};
// The 16 custom colours shared by every colour dialog, as the dialog's hexadecimal colour
// text of a colour value (0x00BBGGRR); "FFFFFFFF" marks an unused slot.
struct TktCustomColorSetting {
  static constexpr int Count = 16;
  static QString Unused() { return QStringLiteral("FFFFFFFF"); }
  static QString KeyName(int slot);  // "ColorA" ... "ColorP"
  std::array<QString, Count> Colors{Unused(), Unused(), Unused(), Unused(), Unused(), Unused(),
                                    Unused(), Unused(), Unused(), Unused(), Unused(), Unused(),
                                    Unused(), Unused(), Unused(), Unused()};
  // The "ColorA=..." ... "ColorP=..." lines handed to a colour dialog, and back: each line's
  // text after "=" (up to 8 characters) is stored.
  QStringList ToLines() const;
  void FromLines(const QStringList& lines);
  // A slot as a colour value; false for an unused slot or a text that is no colour.
  bool SlotColor(int slot, TColor& color) const;
  void SetSlotColor(int slot, TColor color);
};

// The sharing service that Share uploads to; a team running its own service sets its address.
struct TktShareServiceSetting {
  QString ShareServiceUrl = QStringLiteral("http://127.0.0.1:8790");
};

// The main window's own layout: how tall the user dragged the properties panel under the map.
struct TktMainWindowSetting {
  static constexpr int DefaultSettingHeight = 205;
  int SettingHeight = DefaultSettingHeight;
};

// Where the settings file lives. Normally "Plotforge.ini" in the installation folder, shared by
// all users of that installation; when that folder cannot be written (an installed copy under
// /usr or /opt) the file in the user's configuration folder is used instead, so that a run's
// settings are never lost. The first time that happens the user is told once (FirstUse).
struct TktSettingsLocation {
  QString FileName;      // the file that is read and written
  QString SeedFileName;  // read instead while FileName does not exist yet (may be empty)
  bool Fallback = false;
  bool FirstUse = false;   // Fallback and FileName does not exist yet: say so to the user
  QString Notice() const;  // the text to show when FirstUse
};
// A file of this name in the installation folder marks a packaged installation: the settings
// are then always the user's own file in his configuration folder, never the installation's.
inline constexpr char kPerUserSettingsMarker[] = "per-user-settings";
// installFolder and configHome end with "/"; an empty configHome means the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config).
TktSettingsLocation ResolveSettingsLocation(const QString& installFolder,
                                            const QString& configHome = QString());

// The settings the program remembers from one run to the next. The main window owns the only
// object; dialogs change it in place.
//
//   TktSettingsLocation where;
//   m_settings = LoadApplicationSettings(Folders().InstallFolder, &where);
//   if (where.FirstUse) <information box with where.Notice()>;
//   SetCustomColorSettings(m_settings.get());   // shell/ui/custom_colors.h: PickColor uses them
//   ...
//   if (!m_settings->Save()) <tell the user the settings could not be saved>;
//
// The FTP password goes to the secret store given with SetSecretStore (the desktop's store in
// the editor; none by default, so that tools and tests never touch it). When no store answers,
// the password is kept for the running session only and FtpPasswordSessionOnly() says so.
class TktAppSetting {
 public:
  TktAppSetting();
  ~TktAppSetting();
  TktAppSetting(const TktAppSetting& other);
  TktAppSetting& operator=(const TktAppSetting& other);

  TktMiscSetting Misc;
  TktLanguageSetting Language;
  TktPreferenceSetting Preference;
  TktFtpSetting FtpSetting;
  TktRecentProjectSetting RecentProject;
  TktRecentlyUsedMapSetting RecentlyUsedMap;
  TktRecentlyUsedIconSetting RecentlyUsedIcon;
  TktMapColorThemeSetting MapColorTheme;
  TktSelectMapTemplateSetting SelectMapTemplate;
  TktCategoryIndexSetting InfoboxStyle;
  TktCategoryIndexSetting BackgroundStyle;
  TktCategoryIndexSetting MarkerIcon;
  TktCategoryIndexSetting MapLegendStyle;
  TktCategoryIndexSetting CategoryLegendStyle;
  TktCategoryIndexSetting MapTitleStyle;
  TktCategoryIndexSetting MapLabelStyle;
  TktCategoryIndexSetting MarkerLabelStyle;
  TktPreviewReminderSetting PreviewReminder;
  TktCategoryIndexSetting SelectCustomMapTemplate;
  TktCustomColorSetting CustomColor;
  TktShareServiceSetting ShareSetting;
  TktMainWindowSetting MainWindow;

  // Resets every value to its default, then reads the file; a missing file, missing keys and
  // values that are no integer or boolean give the defaults key by key. Recent entries whose
  // file or folder is gone (checked against the process-wide folder table) are dropped.
  // Returns false when the file exists but cannot be read.
  bool LoadFromFile(const QString& fileName);
  // Rewrites our sections (in a fixed order) and keeps any other section of the file. The
  // password goes to the secret store. False when the file cannot be written.
  bool SaveToFile(const QString& fileName);

  // The file this object belongs to (set by LoadApplicationSettings); Save() writes it.
  QString FileName() const { return m_fileName; }
  void SetFileName(const QString& fileName) { m_fileName = fileName; }
  bool Save() { return !m_fileName.isEmpty() && SaveToFile(m_fileName); }

  void SetSecretStore(std::shared_ptr<TktSecretStore> store);
  // True when the FTP password cannot be kept beyond this run (no secret store answered).
  bool FtpPasswordSessionOnly() const { return m_passwordSessionOnly; }

  // The key of the FTP password in the secret store.
  static QString FtpPasswordKey() { return QStringLiteral("FtpSetting/FtpPass"); }

 private:
  void StorePassword();

  QString m_fileName;
  std::shared_ptr<TktSecretStore> m_store;
  bool m_passwordSessionOnly = true;
  QString m_storedPassword;  // what the store holds, so that an unchanged password is not rewritten
  bool m_storedPasswordKnown = false;
};

// The editor's settings: resolves the location from the installation folder, uses the desktop's
// secret store and loads. `location` receives where the file lives (to tell the user once).
std::unique_ptr<TktAppSetting> LoadApplicationSettings(const QString& installFolder,
                                                       TktSettingsLocation* location = nullptr);

/*
 * Keeps at most one translator for Qt's own texts installed, replacing it whenever the program's
 * language changes.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace {

// The translator is owned here because installTranslator only keeps a pointer; resetting it after
// removal deletes the old one.
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

// Compares against Qt's English language names without regard to case, skipping C. No match gives
// AnyLanguage.
QLocale::Language LanguageNamed(const QString& name) {
  for (int l = QLocale::C + 1; l <= int(QLocale::LastLanguage); ++l)
    if (QLocale::languageToString(QLocale::Language(l)).compare(name, Qt::CaseInsensitive) == 0)
      return QLocale::Language(l);
  return QLocale::AnyLanguage;
}

}  // namespace

bool ApplyQtTranslations(const QString& languageId) {
  // The old translator is removed first, so a failed load below leaves Qt's built-in English
  // rather than the previous language.
  if (Installed()) {
    QCoreApplication::removeTranslator(Installed().get());
    Installed().reset();
  }
  const QLocale::Language language = LanguageNamed(languageId);
  if (language == QLocale::AnyLanguage || language == QLocale::English) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(translator.get());
  Installed() = std::move(translator);
  return true;
}

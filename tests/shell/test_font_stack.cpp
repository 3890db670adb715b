// The font stack a page is written with; the same table drives the page runtime's test, so
// that the editor's own pages and the runtime write the same stack.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include "shell/font_stack.h"

TEST(FontStack, SharedTableOfStoredFamilies) {
  QFile file(QStringLiteral(PF_SOURCE_DIR "/tests/runtime/fixtures/font_stacks.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
  ASSERT_GE(rows.size(), 20);
  for (const auto& row : rows) {
    const QString stored = row.toArray().at(0).toString();
    SCOPED_TRACE(stored.toStdString());
    EXPECT_EQ(FontStack(stored).toStdString(), row.toArray().at(1).toString().toStdString());
  }
}

TEST(FontStack, EmptyFamilyTakesTheFallbacksStack) {
  EXPECT_EQ(FontStack(QString(), QStringLiteral("Arial, Helvetica, sans-serif")).toStdString(),
            "Arial, 'Liberation Sans', Helvetica, sans-serif");
  EXPECT_EQ(FontStack(QStringLiteral("Georgia"), QStringLiteral("Arial")).toStdString(), "Georgia, 'Liberation Serif', serif");
}

/*
 * Builds the overlay import dialog around an already parsed table. The constructor guesses a
 * column-to-field mapping and shows a preview grid whose top row holds one field chooser per
 * column. It also adds the key and skip options, a problem list and a summary. Every change to a
 * chooser, the key or the skip option edits m_mapping and then calls Recheck, which rebuilds
 * m_plan with PlanImport and refreshes the problems, the summary and the Import button. The map is
 * kept by reference in m_map, so the caller's map must outlive the dialog.
 */
#include "dialogs/frm_import_overlays.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/localization.h"
#include "shell/ui/translate_window.h"

namespace {

// Texts the dialog fills in itself (per column, with numbers): the language file holds them
// under "OverlayImportTexts.<key>".
QString Text(const char* key, const char* english) {
  // Looks the key up under the "OverlayImportTexts." prefix and falls back to the English text
  // given, so a key missing from the language file still shows readable wording.
  return Localization().Value(QStringLiteral("OverlayImportTexts.") + QLatin1String(key), QString::fromUtf8(english));
}

// Gives the chooser caption for each import field. The switch covers every enumerator shown, so
// the empty return is reached only by a value outside them.
QString FieldCaption(TktImportField f) {
  switch (f) {
    case TktImportField::Ignore: return Text("FieldIgnore", "(ignore)");
    case TktImportField::Id: return Text("FieldId", "Id");
    case TktImportField::Kind: return Text("FieldKind", "Kind");
    case TktImportField::Name: return Text("FieldName", "Name");
    case TktImportField::Category: return Text("FieldCategory", "Category");
    case TktImportField::X: return Text("FieldX", "X (pixels from the left)");
    case TktImportField::Y: return Text("FieldY", "Y (pixels from the top)");
    case TktImportField::Lat: return Text("FieldLat", "Latitude");
    case TktImportField::Lng: return Text("FieldLng", "Longitude");
    case TktImportField::Points: return Text("FieldPoints", "Points");
    case TktImportField::Link: return Text("FieldLink", "Link");
    case TktImportField::LinkTarget: return Text("FieldLinkTarget", "Link target");
    case TktImportField::Infobox: return Text("FieldInfobox", "Infobox (text)");
    case TktImportField::InfoboxHtml: return Text("FieldInfoboxHtml", "Infobox (HTML)");
    case TktImportField::Icon: return Text("FieldIcon", "Icon");
    case TktImportField::Label: return Text("FieldLabel", "Label text");
    case TktImportField::Fill: return Text("FieldFill", "Fill colour");
    case TktImportField::Stroke: return Text("FieldStroke", "Stroke colour");
  }
  return {};
}

}  // namespace

TfrmImportOverlays::TfrmImportOverlays(const QString& fileName, TktImportTable table, const TktUserMap& map,
                                       TktIconLookup icons, QWidget* parent)
    : QDialog(parent), m_table(std::move(table)), m_map(map), m_icons(std::move(icons)) {
  setObjectName(QStringLiteral("frmImportOverlays"));
  setWindowTitle(QStringLiteral("Import Overlays"));
  // The guess must come before the choosers are built, because each chooser takes its starting
  // selection from m_mapping.columns, which needs one entry per header column.
  m_mapping = GuessImportMapping(m_table);

  auto* v = new QVBoxLayout(this);
  auto* file = new QLabel(QFileInfo(fileName).fileName(), this);
  file->setObjectName(QStringLiteral("lbFileName"));
  file->setAccessibleName(QStringLiteral("File"));
  auto* fileCaption = new QLabel(QStringLiteral("File:"), this);
  fileCaption->setObjectName(QStringLiteral("lbFile"));
  fileCaption->setBuddy(file);
  auto* top = new QHBoxLayout;
  top->addWidget(fileCaption);
  top->addWidget(file, 1);
  v->addLayout(top);

  auto* hint = new QLabel(QStringLiteral("Choose the field each column fills. The first rows of the file are shown below."), this);
  hint->setObjectName(QStringLiteral("lbMappingHint"));
  hint->setWordWrap(true);
  v->addWidget(hint);

  // Row 0 holds the field choosers, the rows below the first rows of the file.
  const int columns = int(m_table.headers.size());
  // At most kPreviewRows data rows are shown. A file with 3 rows gives a 4-row table, because the
  // extra top row holds the choosers.
  const int shown = std::min(kPreviewRows, int(m_table.rows.size()));
  tblPreview = new QTableWidget(shown + 1, columns, this);
  tblPreview->setObjectName(QStringLiteral("tblPreview"));
  tblPreview->setAccessibleName(QStringLiteral("Preview of the first rows"));
  tblPreview->setHorizontalHeaderLabels(m_table.headers);
  tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QStringList rowNames{Text("FieldRow", "Field")};
  // Row 0 is labelled with the "Field" text; each data row is labelled with what m_table.Where
  // returns for that row's entry in m_table.lines.
  for (int r = 0; r < shown; ++r) rowNames << m_table.Where(m_table.lines[size_t(r)]);
  tblPreview->setVerticalHeaderLabels(rowNames);
  for (int c = 0; c < columns; ++c) {
    auto* box = new QComboBox(tblPreview);
    box->setObjectName(QStringLiteral("cbField%1").arg(c + 1));
    box->setAccessibleName(Text("FieldFor", "Field for column %1").arg(m_table.headers[c]));
    for (TktImportField f : ImportFields()) box->addItem(FieldCaption(f), int(f));
    // The item data is the field's enum value, so findData locates the guessed field; if the guess
    // is not among ImportFields(), findData gives -1 and the box starts with nothing selected.
    box->setCurrentIndex(box->findData(int(m_mapping.columns[size_t(c)])));
    tblPreview->setCellWidget(0, c, box);
    m_fieldBoxes.push_back(box);
    connect(box, &QComboBox::currentIndexChanged, this, [this, c, box] {
      const auto chosen = TktImportField(box->currentData().toInt());
      // A field fills from one column: the column that had it gives it up.
      if (chosen != TktImportField::Ignore)
        for (size_t other = 0; other < m_fieldBoxes.size(); ++other)
          if (int(other) != c && m_mapping.columns[other] == chosen) {
            // Example: column 0 holds Name and the user picks Name for column 2; column 0 is then
            // set to Ignore in the mapping.
            m_mapping.columns[other] = TktImportField::Ignore;
            // The blocker keeps the other box's own handler from running on this reset, which
            // would otherwise rewrite the mapping and recheck a second time.
            const QSignalBlocker quiet(m_fieldBoxes[other]);
            m_fieldBoxes[other]->setCurrentIndex(0);
          }
      // The chosen column is written only after the other columns have been cleared, and Recheck
      // then runs once on the final mapping.
      m_mapping.columns[size_t(c)] = chosen;
      Recheck();
    });
    for (int r = 0; r < shown; ++r) {
      QString cell = m_table.rows[size_t(r)][c];
      // A 250-character cell shows its first 200 characters followed by three dots; the full value
      // stays in m_table.
      if (cell.size() > 200) cell = cell.left(200) + QStringLiteral("...");
      tblPreview->setItem(r + 1, c, new QTableWidgetItem(cell));
    }
  }
  tblPreview->resizeColumnsToContents();
  tblPreview->setMinimumSize(560, 220);
  v->addWidget(tblPreview, 1);

  auto* options = new QGridLayout;
  auto* keyCaption = new QLabel(QStringLiteral("Existing overlays:"), this);
  keyCaption->setObjectName(QStringLiteral("lbKey"));
  cbKey = new QComboBox(this);
  cbKey->setObjectName(QStringLiteral("cbKey"));
  cbKey->addItems({QStringLiteral("Keep them; add every row as a new overlay"),
                   QStringLiteral("Update the overlay with the same id"),
                   QStringLiteral("Update the overlay with the same name")});
  keyCaption->setBuddy(cbKey);
  options->addWidget(keyCaption, 0, 0);
  options->addWidget(cbKey, 0, 1);
  cbSkipBadRows = new QCheckBox(QStringLiteral("Skip rows with errors"), this);
  cbSkipBadRows->setObjectName(QStringLiteral("cbSkipBadRows"));
  options->addWidget(cbSkipBadRows, 1, 1);
  options->setColumnStretch(1, 1);
  v->addLayout(options);
  connect(cbKey, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The combo index decides the key: 0 means no key (every row is added as new), 1 keys on Id
    // and 2 keys on Name. This order must match the three items added above.
    m_mapping.key = i == 1 ? TktImportField::Id : i == 2 ? TktImportField::Name : TktImportField::Ignore;
    Recheck();
  });
  connect(cbSkipBadRows, &QCheckBox::toggled, this, [this](bool on) {
    m_mapping.skipBadRows = on;
    Recheck();
  });

  auto* problemsCaption = new QLabel(QStringLiteral("Problems:"), this);
  problemsCaption->setObjectName(QStringLiteral("lbProblems"));
  memProblems = new QPlainTextEdit(this);
  memProblems->setObjectName(QStringLiteral("memProblems"));
  memProblems->setReadOnly(true);
  memProblems->setMaximumHeight(120);
  problemsCaption->setBuddy(memProblems);
  v->addWidget(problemsCaption);
  v->addWidget(memProblems);
  lbSummary = new QLabel(this);
  lbSummary->setObjectName(QStringLiteral("lbSummary"));
  lbSummary->setAccessibleName(QStringLiteral("Summary"));
  v->addWidget(lbSummary);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bbImport = new QPushButton(QStringLiteral("Import"), this);
  bbImport->setObjectName(QStringLiteral("bbImport"));
  bbImport->setDefault(true);
  bbCancel = new QPushButton(QStringLiteral("Cancel"), this);
  bbCancel->setObjectName(QStringLiteral("bbCancel"));
  buttons->addWidget(bbImport);
  buttons->addWidget(bbCancel);
  v->addLayout(buttons);
  connect(bbImport, &QPushButton::clicked, this, [this] {
    // Repeats the same test Recheck uses to enable the button before accepting, so an empty or
    // unready plan never closes the dialog with Accepted.
    if (m_plan.Ready(m_mapping) && !m_plan.rows.empty()) accept();
  });
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 560);
  // The first Recheck fills the problem list, the summary and the button state for the guessed
  // mapping before the dialog is shown.
  Recheck();
  TranslateWhenShown(this);
}

// Rebuilds the whole plan from the table, mapping, map and icons on each change. At most 200
// errors are listed; with 250 errors the list holds 200 lines and then "... and 50 more".
void TfrmImportOverlays::Recheck() {
  m_plan = PlanImport(m_table, m_mapping, m_map, m_icons);
  QStringList shown = m_plan.errors.mid(0, 200);
  if (m_plan.errors.size() > shown.size())
    shown << Text("MoreProblems", "... and %1 more").arg(m_plan.errors.size() - shown.size());
  memProblems->setPlainText(shown.join(QLatin1Char('\n')));
  // When the plan is fatal the summary reports 0 ready rows, whatever m_plan.rows holds; the bad
  // row count is shown either way.
  lbSummary->setText(Text("Summary", "%1 rows ready, %2 with errors")
                         .arg(m_plan.fatal ? 0 : int(m_plan.rows.size()))
                         .arg(m_plan.badRows));
  bbImport->setEnabled(m_plan.Ready(m_mapping) && !m_plan.rows.empty());
}

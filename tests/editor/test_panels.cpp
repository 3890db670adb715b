// The overlay panels with a fake browser: every change of a control becomes exactly one set call
// with the item's new entry text, filling a panel never applies, and the link, infobox,
// transform, position and icon controls do what the user expects.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <functional>

#include "dialogs/frm_infobox_wizard.h"
#include "dialogs/frm_style_dialog.h"
#include "editor/color_button.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/frm_lat_lng.h"
#include "editor/page_calls.h"
#include "editor/panel_widgets.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "shell/font_stack.h"
#include "project/project.h"

namespace {

// The console message the page sends when the user draws a new item of the kind, always with id 2.
// Marker and label sit at y 10, x 20, which is where the caption "10 ,20" comes from. The
// polygon's triangle and the rectangle's square are the shapes the transform checks expect. The
// legend has no message and falls through to empty text.
const char* NewMessage(TktKind kind) {
  switch (kind) {
    case TktKind::Marker: return R"({"object":"marker","event":"newmarker","id":2,"y":10,"x":20})";
    case TktKind::MapLabel: return R"({"object":"maplabel","event":"newmaplabel","id":2,"y":10,"x":20})";
    case TktKind::MapPath: return R"({"object":"mappath","event":"newmappath","id":2,"points":"1,2 3,4"})";
    case TktKind::MapPoly: return R"({"object":"mappoly","event":"newmappoly","id":2,"points":"0,0 0,10 2,10"})";
    case TktKind::MapRect: return R"({"object":"maprect","event":"newmaprect","id":2,"points":"10,10 10,20 20,20 20,10"})";
    case TktKind::MapCurve: return R"({"object":"mapcurve","event":"newmapcurve","id":2,"points":"1,2 3,4 5,6"})";
    case TktKind::MapCircle: return R"({"object":"mapcircle","event":"newmapcircle","id":2,"points":"5,5 9,9"})";
    case TktKind::MapLegend: break;
  }
  return "";
}

// A window with one overlay of the kind (id 2) drawn in the page and selected; the page calls
// and the modified flag cleared.
struct PanelFixture : TktEditorFixture {
  TktKind kind;
  // Labels of every document change, recorded by the connection made last in the constructor.
  QStringList changes;

  // The new-item message creates and selects item 2. Only after that are the modified flag and the
  // recorded scripts cleared, and only then is the change signal connected, so the counts start at
  // zero and reflect nothing but the test's own action.
  explicit PanelFixture(TktKind k, bool show = false) : TktEditorFixture(show), kind(k) {
    OpenProject();
    crm().SendConsole(QLatin1String(NewMessage(kind)));
    Doc::SetModified(*window->Project(), false);
    crm().Scripts.clear();
    QObject::connect(&window->Edits(), &TktDocumentEdits::Changed,
                     [this](const QString& label) { changes.append(label); });
  }
  TktKindPanel& Panel() { return window->SettingArea().Panel(kind); }
  // Built from the item's current entry text, so it has to be called after the change under test.
  QString ExpectedSet(qint32 id = 2) {
    return PageCalls::SetItem(KindInfo(kind), Doc::ProjectId(*window->Project()), Doc::EntryText(Map(), kind, id));
  }
  // Exactly one set call carrying the item's entry text, one change, the modified flag.
  void VerifyOneSetCall(const char* name) {
    // On failure, every recorded script is joined into the message so the extra or missing calls
    // can be seen.
    QVERIFY2(crm().Scripts.size() == 1, qPrintable(QLatin1String(name) + QLatin1Char(':') + crm().Scripts.join('\n')));
    QVERIFY2(crm().Scripts.first() == ExpectedSet(), name);
    QVERIFY2(changes.size() == 1, name);
    QVERIFY2(Doc::Modified(*window->Project()), name);
  }
};

// One apply case: change acts on the panel like a user would, and check reads the map, the
// template items and the panel afterwards.
struct ApplyCase {
  const char* name;
  TktKind kind;
  std::function<void(TktKindPanel&)> change;
  std::function<bool(TktUserMap&, TktTemplateItems::Items&, TktKindPanel&)> check;
};

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice. Emitting
// it here makes the pick look like the user's.
void Pick(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  Q_EMIT box->activated(index);
}

}  // namespace

class TestPanels : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void everyGroupAppliesWithOneSetCall();
  void fillingAPanelNeverApplies();
  void linkTargetPickStoresTheKeyword();
  void linkHistoryOnEnter();
  void infoboxModes();
  void transformsAndDuplicate();
  void typedPositionIsClampedAndSent();
  void iconSizeBoxesKeepWidthAndHeightEqual();
  void markerPreviewPage();
  void mapTitleIsSentAndClosedProjectShowsNothing();
  void customImageFromFile();
  void panelsFitTheDefaultWindow();
};

void TestPanels::everyGroupAppliesWithOneSetCall() {
  const QColor red(255, 0, 0);
  // Each case gets its own fixture, so one set call and one change are counted for that case
  // alone.
  const std::vector<ApplyCase> cases = {
      {"rect-opacity-abc-stores-1", TktKind::MapRect,
       [](TktKindPanel& p) { p.edFillOpacity->setText(QStringLiteral("abc")); },
       [](TktUserMap& m, auto&, TktKindPanel& p) {
         // The box keeps the typed "abc" while the item stores 1.0.
         return m.Map.MapRects.FindById(2)->FillOpacity == 1.0 && p.edFillOpacity->text() == QLatin1String("abc");
       }},
      {"rect-fill-colour", TktKind::MapRect,
       [red](TktKindPanel& p) {
         // Setting the colour only updates the button. The apply runs on ColorPicked. Red 255,0,0
         // is stored as TColor 0x0000FF, with the red byte lowest.
         p.pnlFillColor->SetColor(red);
         Q_EMIT p.pnlFillColor->ColorPicked(red);
       },
       [](TktUserMap& m, auto& t, auto&) {
         return m.Map.MapRects.FindById(2)->Fill == TColor(0x0000FF) && t.mapRect.Fill == TColor(0x0000FF);
       }},
      {"poly-highlight-opacity", TktKind::MapPoly,
       [](TktKindPanel& p) { p.edFillHighlightOpacity->setText(QStringLiteral("35")); },
       [](TktUserMap& m, auto& t, auto&) {
         // Every style group checked here is also copied into the template, so the item and the
         // template must agree.
         return m.Map.MapPolys.FindById(2)->FillHighlightOpacity == 0.35 && t.mapPoly.FillHighlightOpacity == 0.35;
       }},
      {"poly-stroke-width", TktKind::MapPoly, [](TktKindPanel& p) { p.cboStrokeWidth->setCurrentIndex(4); },
       [](TktUserMap& m, auto& t, auto&) {
         // Index 4 gives width 5, and dash index 4 gives "16,16".
         return m.Map.MapPolys.FindById(2)->Style.StrokeWidth == 5 && t.mapPoly.Style.StrokeWidth == 5;
       }},
      {"circle-dash-array", TktKind::MapCircle, [](TktKindPanel& p) { p.cboStrokeDashArray->setCurrentIndex(4); },
       [](TktUserMap& m, auto& t, auto&) {
         return m.Map.MapCircles.FindById(2)->Style.StrokeDasharray == QLatin1String("16,16") &&
                t.mapCircle.Style.StrokeDasharray == QLatin1String("16,16");
       }},
      {"path-arrow-end-not-in-template", TktKind::MapPath, [](TktKindPanel& p) { p.cboArrowEndType->setCurrentIndex(2); },
       [](TktUserMap& m, auto& t, auto&) {
         // The arrow end reaches the path, but the template keeps its 0.
         return m.Map.MapPaths.FindById(2)->Style.ArrowEndType == 2 && t.mapPath.Style.ArrowEndType == 0;
       }},
      {"curve-stroke-opacity", TktKind::MapCurve, [](TktKindPanel& p) { p.edStrokeOpacity->setText(QStringLiteral("35")); },
       [](TktUserMap& m, auto& t, auto&) {
         return m.Map.MapCurves.FindById(2)->Style.StrokeOpacity == 0.35 && t.mapCurve.Style.StrokeOpacity == 0.35;
       }},
      {"rect-name", TktKind::MapRect, [](TktKindPanel& p) { p.edName->setText(QStringLiteral("Field")); },
       [](TktUserMap& m, auto&, TktKindPanel& p) {
         // The typed name also becomes the box's tooltip.
         return m.Map.MapRects.FindById(2)->Name == QLatin1String("Field") && p.edName->toolTip() == QLatin1String("Field");
       }},
      {"circle-link-typed", TktKind::MapCircle,
       [](TktKindPanel& p) {
         p.cboLink->lineEdit()->clear();
         // Typed key by key into the line edit, so the change comes through the user's editing
         // path.
         QTest::keyClicks(p.cboLink->lineEdit(), QStringLiteral("x"));
       },
       [](TktUserMap& m, auto&, auto&) { return m.Map.MapCircles.FindById(2)->Link == QLatin1String("x"); }},
      {"marker-label-text", TktKind::Marker, [](TktKindPanel& p) { p.edLabel->setText(QStringLiteral("Harbour")); },
       [](TktUserMap& m, auto&, auto&) { return m.Map.Markers.FindById(2)->Label.Text == QLatin1String("Harbour"); }},
      {"marker-label-position", TktKind::Marker, [](TktKindPanel& p) { Pick(p.cboLabelPos, 2); },
       [](TktUserMap& m, auto& t, auto&) {
         return m.Map.Markers.FindById(2)->Label.Position == 2 && t.marker.Label.Position == 2;
       }},
      {"map-label-text", TktKind::MapLabel, [](TktKindPanel& p) { p.edLabel->setText(QStringLiteral("North")); },
       [](TktUserMap& m, auto&, auto&) { return m.Map.MapLabels.FindById(2)->Label.Text == QLatin1String("North"); }},
  };
  for (const ApplyCase& c : cases) {
    PanelFixture f(c.kind);
    c.change(f.Panel());
    f.VerifyOneSetCall(c.name);
    // Get() gives the template items the window keeps, which the panel's apply copies into.
    QVERIFY2(c.check(f.Map(), f.window->TemplateItems().Get(), f.Panel()), c.name);
  }
}

void TestPanels::fillingAPanelNeverApplies() {
  for (TktKind kind : {TktKind::Marker, TktKind::MapLabel, TktKind::MapPath, TktKind::MapPoly, TktKind::MapRect,
                       TktKind::MapCurve, TktKind::MapCircle}) {
    // ListClick fills the panel from the item. Filling must not write back: the modified flag
    // stays off, no change is recorded, and the entry text is unchanged.
    PanelFixture f(kind);
    const QString before = Doc::EntryText(f.Map(), kind, 2);
    f.window->ListClick(kind);
    QVERIFY(!Doc::Modified(*f.window->Project()));
    QVERIFY(f.changes.isEmpty());
    QCOMPARE(Doc::EntryText(f.Map(), kind, 2), before);
    const TktKindInfo& info = KindInfo(kind);
    // Only the select call reaches the page, and only for kinds that have one.
    const QStringList expected =
        info.hasSelectCall ? QStringList{PageCalls::SelectItem(info, Doc::ProjectId(*f.window->Project()), 2)}
                           : QStringList{};
    // Compared as a whole list, so any set call sent during the fill would fail here.
    QCOMPARE(f.crm().Scripts, expected);
    // The setting area must show this kind's scroll box after the fill.
    QCOMPARE(f.window->SettingArea().Shown(), static_cast<QWidget*>(f.Panel().sbox));
    // "No Category" selected, "Add New..." the last entry.
    QCOMPARE(f.Panel().cboCategory->currentIndex(), 0);
    QCOMPARE(f.Panel().cboCategory->itemText(f.Panel().cboCategory->count() - 1), QStringLiteral("Add New..."));
  }
}

void TestPanels::linkTargetPickStoresTheKeyword() {
  PanelFixture f(TktKind::MapRect);
  TktKindPanel& p = f.Panel();
  // Entry 3's caption is "Root Frame (_top)". After the pick the box shows the keyword instead,
  // and QTRY_COMPARE lets events run until it does.
  Pick(p.cboLinkTarget, 3);
  QTRY_COMPARE(p.cboLinkTarget->currentText(), QStringLiteral("_top"));
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->LinkTarget, QStringLiteral("_top"));
  f.VerifyOneSetCall("pick");
  // A typed target is stored as typed.
  f.crm().Scripts.clear();
  f.changes.clear();
  p.cboLinkTarget->lineEdit()->clear();
  // Typing goes through the user's editing path. The item stores the typed target "w" without any
  // lookup.
  QTest::keyClicks(p.cboLinkTarget->lineEdit(), QStringLiteral("w"));
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->LinkTarget, QStringLiteral("w"));
}

void TestPanels::linkHistoryOnEnter() {
  PanelFixture f(TktKind::MapPath);
  TktWideComboBox* box = f.Panel().cboLink;
  auto entries = [box] {
    QStringList list;
    for (int i = 0; i < box->count(); ++i) list.append(box->itemText(i));
    return list;
  };
  // The Return key follows the history rule of LinkHistoryAfterEnter: with A B C and the entered
  // D, the list becomes D C B A.
  box->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  box->setEditText(QStringLiteral("D"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(entries(), (QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
  QCOMPARE(box->currentText(), QStringLiteral("D"));
  box->setEditText(QStringLiteral("A"));
  QTest::keyClick(box, Qt::Key_Return);
  QCOMPARE(entries(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
  // The widened drop-down fits the longest entry; the box keeps its width.
  box->addItem(QString(80, QLatin1Char('w')));
  const int width = box->width();
  // After an 80-character entry, only the drop-down list widens beyond the box.
  QVERIFY(box->DropDownWidth() > width);
  QCOMPARE(box->width(), width);
}

void TestPanels::infoboxModes() {
  PanelFixture f(TktKind::MapRect);
  TktKindPanel& p = f.Panel();
  // The fake host for the infobox preview is found by its object name among the hosts the fixture
  // created.
  TktFakeBrowserHost* preview = f.hosts.byName.value(QStringLiteral("crmMapRectInfobox"));
  QVERIFY(preview);
  // An empty infobox opens in rich mode holding only the block marker; applying stores nothing.
  QCOMPARE(p.richInfobox->toPlainText(), QStringLiteral("<!--KTLOCK-->"));
  QVERIFY(p.rbRichTextEditor->isChecked());
  QVERIFY(p.richInfobox->isHidden());
  QVERIFY(!preview->Widget()->isHidden());
  // The preview is the infobox.html page in the user data folder.
  QCOMPARE(preview->Loads.last(), QUrl::fromLocalFile(Folders().UserDataFolder + QStringLiteral("infobox.html")));
  // Any apply, here through the name, must still store an empty infobox and not the marker alone.
  p.edName->setText(QStringLiteral("Field"));
  QVERIFY(f.Map().Map.MapRects.FindById(2)->Infobox.isEmpty());

  // Switching to HTML: No keeps rich mode, Yes empties the stored infobox.
  f.prompts.answers = {QMessageBox::No};
  p.rbHTMLEditor->click();
  QVERIFY(p.rbRichTextEditor->isChecked());
  QCOMPARE(p.richInfobox->toPlainText(), QStringLiteral("<!--KTLOCK-->"));
  // After the Yes, the question text asked must match, and the editor shows empty, visible text.
  f.prompts.answers = {QMessageBox::Yes};
  p.rbHTMLEditor->click();
  QCOMPARE(f.prompts.asked.last(),
           QStringLiteral("Infobox contents will be reset if you switch to HTML Code Editor, continue anyway?"));
  QVERIFY(p.richInfobox->toPlainText().isEmpty());
  QVERIFY(!p.richInfobox->isHidden());
  QVERIFY(f.Map().Map.MapRects.FindById(2)->Infobox.isEmpty());

  // Free HTML is stored as typed, and the next fill shows HTML mode.
  p.richInfobox->setPlainText(QStringLiteral("<b>Open</b> %_BASE_%mapmedia/a.png"));
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->Infobox, QStringLiteral("<b>Open</b> %_BASE_%mapmedia/a.png"));
  // Filling again reads the stored text, which has no lock marker, so HTML mode is chosen.
  f.window->ListClick(TktKind::MapRect);
  QVERIFY(p.rbHTMLEditor->isChecked());
  // The rich editor button only previews: nothing is stored, no marker appears.
  f.crm().Scripts.clear();
  p.rbRichTextEditor->click();
  QVERIFY(f.crm().Scripts.isEmpty());
  QVERIFY(!preview->Widget()->isHidden());
  QFile page(Folders().UserDataFolder + QStringLiteral("infobox.html"));
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QByteArray bytes = page.readAll();
  // The page starts with the UTF-8 byte order mark.
  QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
  QVERIFY(bytes.contains("<b>Open</b>"));
  // The %_BASE_%mapmedia/ prefix must come out as the media folder's file URL. chop(1) drops the
  // URL's last character so the check can add /a.png itself.
  QString media = QUrl::fromLocalFile(Folders().MediaFolder).toString();
  media.chop(1);
  QVERIFY(bytes.contains(media.toUtf8() + "/a.png"));
  // The content placeholder must have been filled in.
  QVERIFY(!bytes.contains("%_CONTENT_%"));
  // The infobox's family as the page runtime writes it: a full stack, so that the preview shows
  // the face the map shows.
  const QString family = f.Map().InfoBox.Style.FontFamily;
  QVERIFY2(bytes.contains("font-family: " + FontStack(family).toUtf8() + ";"), bytes.constData());

  // The content editor's result comes back into the panel in block mode.
  f.window->SetInfoboxFromEditor(TktKind::MapRect, QStringLiteral("<!--KTLOCK--><!--KTBLOCKS-->x<!--KTBLOCKE-->"));
  QVERIFY(p.rbRichTextEditor->isChecked());
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->Infobox, QStringLiteral("<!--KTLOCK--><!--KTBLOCKS-->x<!--KTBLOCKE-->"));
  // "Edit" hands free HTML to the content editor as a block; its OK stores the block.
  p.richInfobox->setPlainText(QStringLiteral("<p>Ferry</p>"));
  QString given;
  // Every modal dialog goes through this handler. Any dialog other than the wizard returns 0,
  // which QDialog counts as rejected.
  f.prompts.exec = [&given](QDialog& dialog) {
    auto* wizard = qobject_cast<TfrmInfoboxWizard*>(&dialog);
    if (!wizard) return 0;
    // Records the text the wizard was opened with, then presses its OK so the block is stored.
    given = wizard->BlockFromControls().Text;
    wizard->bbOKClick();
    return wizard->result();
  };
  // The Edit button has to be enabled for free HTML before it is clicked.
  QVERIFY(p.bbInfoBoxEdit->isEnabled());
  p.bbInfoBoxEdit->click();
  QVERIFY2(given.contains(QStringLiteral("Ferry")), qPrintable(given));
  const QString stored = f.Map().Map.MapRects.FindById(2)->Infobox;
  QVERIFY2(stored.startsWith(QStringLiteral("<!--KTLOCK-->")) && stored.contains(QStringLiteral("Ferry")), qPrintable(stored));
  QVERIFY(p.rbRichTextEditor->isChecked());
  // The preview's "focused" opens the editor too; Cancel there changes nothing.
  f.prompts.exec = nullptr;
  f.crm().Scripts.clear();
  // The preview's "focused" message sends nothing to the page and leaves the stored block as it
  // was.
  preview->SendConsole(QStringLiteral("focused"));
  QVERIFY(f.crm().Scripts.isEmpty());
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->Infobox, stored);
}

void TestPanels::transformsAndDuplicate() {
  {
    PanelFixture f(TktKind::MapPoly);
    // FlipVertical on the triangle gives x as 2 - x, and FlipHorizontal on that result gives y as
    // 10 - y, so 0,0 0,10 2,10 ends as 2,10 2,0 0,0.
    f.Panel().sbFlipVert->click();
    QCOMPARE(f.Map().Map.MapPolys.FindById(2)->Points, QStringLiteral("2,0 2,10 0,10"));
    f.VerifyOneSetCall("flip");
    f.Panel().sbFlipHorz->click();
    QCOMPARE(f.Map().Map.MapPolys.FindById(2)->Points, QStringLiteral("2,10 2,0 0,0"));
  }
  PanelFixture f(TktKind::MapRect);
  const QString square = f.Map().Map.MapRects.FindById(2)->Points;
  // Each click is its own change with its own set call, so four turns leave the square as it was
  // and four scripts recorded.
  for (int i = 0; i < 4; ++i) f.Panel().sbRotate->click();
  QCOMPARE(f.Map().Map.MapRects.FindById(2)->Points, square);
  QCOMPARE(f.crm().Scripts.size(), 4);

  // Duplicate of 7 in a list whose largest id is 12 is 13, on top of 7 and selected.
  for (int id : {12, 7})
    f.crm().SendConsole(QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"1,1 3,3"})").arg(id));
  QListWidget* list = f.window->SideBar().List(TktKind::MapRect);
  // Row 2 is taken here as rectangle 7, the third item sent.
  list->setCurrentRow(2);
  f.window->ListClick(TktKind::MapRect);
  f.Panel().edFillOpacity->setText(QStringLiteral("20"));
  f.Panel().cboLink->setEditText(QStringLiteral("http://example.org"));
  // Applied explicitly, so the opacity of 20 and the link are both stored before the duplicate.
  f.window->ApplyPanel(TktKind::MapRect);
  // Cleared so that the first script after the duplicate is the set call for the copy, id 13.
  f.crm().Scripts.clear();
  f.window->SideBar().Block(TktKind::MapRect).sbDuplicate->click();
  const TktMapRectItem* copy = f.Map().Map.MapRects.FindById(13);
  QVERIFY(copy);
  QCOMPARE(copy->Name, QStringLiteral("Rectangle 13"));
  QCOMPARE(copy->Points, QStringLiteral("1,1 3,3"));
  // The opacity of 20 is carried over as 0.2, while the link is not. The copy joins the list as
  // the fourth row and becomes the current one.
  QCOMPARE(copy->FillOpacity, 0.2);
  QVERIFY(copy->Link.isEmpty());
  QCOMPARE(list->count(), 4);
  QCOMPARE(list->currentItem()->text(), QStringLiteral("Rectangle 13"));
  QCOMPARE(TktSideBar::Tag(list->currentItem()).id, 13);
  QCOMPARE(f.Panel().edName->text(), QStringLiteral("Rectangle 13"));
  QCOMPARE(f.crm().Scripts.first(), f.ExpectedSet(13));
}

void TestPanels::typedPositionIsClampedAndSent() {
  for (TktKind kind : {TktKind::Marker, TktKind::MapLabel}) {
    PanelFixture f(kind);
    QCOMPARE(f.Panel().lbLatLng->text(), QStringLiteral("10 ,20"));
    // The handler first checks that the dialog opened with the item's position 10 and 20. Only
    // then does it type 95 and 190 and press OK. For any other dialog it returns 0.
    f.prompts.exec = [](QDialog& dialog) {
      auto* d = qobject_cast<TfrmLatLng*>(&dialog);
      if (!d) return 0;
      if (d->edLat->text() != QLatin1String("10") || d->edLng->text() != QLatin1String("20")) return 0;
      d->edLat->setText(QStringLiteral("95"));
      d->edLng->setText(QStringLiteral("190"));
      d->bbOkClick();
      return d->result();
    };
    f.Panel().sbLatLng->click();
    double lat = 0, lng = 0;
    QVERIFY(PanelApply::Position(f.Map(), kind, 2, lat, lng));
    // 95 is clamped to 89.5 and 190 wraps to -170. The caption, the modified flag and the last set
    // call all show the stored values.
    QCOMPARE(lat, 89.5);
    QCOMPARE(lng, -170.0);
    QCOMPARE(f.Panel().lbLatLng->text(), QStringLiteral("89.5 ,-170"));
    QVERIFY(Doc::Modified(*f.window->Project()));
    QCOMPARE(f.crm().Scripts.last(), f.ExpectedSet());
    QVERIFY(f.crm().Scripts.last().contains(QStringLiteral("89.5")));
  }
  // Cancel changes nothing.
  PanelFixture f(TktKind::Marker);
  // No handler is set here, so the dialog is not accepted and nothing is sent or marked modified.
  f.Panel().sbLatLng->click();
  QVERIFY(f.crm().Scripts.isEmpty());
  QVERIFY(!Doc::Modified(*f.window->Project()));
}

void TestPanels::iconSizeBoxesKeepWidthAndHeightEqual() {
  PanelFixture f(TktKind::Marker);
  TktKindPanel& p = f.Panel();
  TktFakeBrowserHost* icon = f.hosts.byName.value(QStringLiteral("crmIcon"));
  QVERIFY(icon);
  icon->Scripts.clear();
  // Typing "2" over the selected width makes both boxes 2, resets both anchors to -1, and counts
  // as one change.
  p.cboIconW->lineEdit()->selectAll();
  QTest::keyClicks(p.cboIconW->lineEdit(), QStringLiteral("2"));
  f.VerifyOneSetCall("width");
  QCOMPARE(p.cboIconW->currentText(), QStringLiteral("2"));
  QCOMPARE(p.cboIconH->currentText(), QStringLiteral("2"));
  const TktMarkerItem* marker = f.Map().Map.Markers.FindById(2);
  QCOMPARE(marker->Icon.Width, 2.0);
  QCOMPARE(marker->Icon.Height, 2.0);
  QCOMPARE(marker->Icon.AnchorX, -1.0);
  QCOMPARE(marker->Icon.AnchorY, -1.0);
  QCOMPARE(f.crm().Scripts.last(), f.ExpectedSet());
  // The icon preview gets the width first, then the height, as one script.
  QCOMPARE(icon->Scripts.last(), QStringLiteral("document.getElementById(\"zorvoicon\").width=\"2\";"
                                                "document.getElementById(\"zorvoicon\").height=\"2\";"));
  // The height box leads with the height; letters are not taken.
  p.cboIconH->lineEdit()->end(false);
  // The cursor goes to the end of "2" without a selection. The "a" is refused and the "4" is
  // taken, so the height becomes 24. The width follows it, and the script now leads with the
  // height.
  QTest::keyClicks(p.cboIconH->lineEdit(), QStringLiteral("a4"));
  QCOMPARE(p.cboIconH->currentText(), QStringLiteral("24"));
  QCOMPARE(p.cboIconW->currentText(), QStringLiteral("24"));
  QVERIFY(icon->Scripts.last().startsWith(QStringLiteral("document.getElementById(\"zorvoicon\").height=\"24\";")));
  // The new size also reaches the marker template.
  QCOMPARE(f.window->TemplateItems().Get().marker.Icon.Width, 24.0);
}

void TestPanels::markerPreviewPage() {
  PanelFixture f(TktKind::Marker);
  TktFakeBrowserHost* icon = f.hosts.byName.value(QStringLiteral("crmIcon"));
  const QString file = Folders().UserDataFolder + QStringLiteral("marker.htm");
  QCOMPARE(icon->Loads.last(), QUrl::fromLocalFile(file));
  QFile page(file);
  QVERIFY(page.open(QIODevice::ReadOnly));
  const QByteArray bytes = page.readAll();
  QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
  // Whether the page shows the icon017 path and the 16px size is checked only when the marker.txt
  // template exists in the system folder.
  if (QFile::exists(Folders().SystemFolder + QStringLiteral("marker.txt"))) {
    QVERIFY(bytes.contains((Folders().PreviewFolder + QStringLiteral("mapicons/icon017.svg")).toUtf8()));
    QVERIFY(bytes.contains("16px"));
  }
  // A click on the icon opens the chooser after the browser's event (the chooser arrives with
  // the dialogs); without a selected marker it does nothing.
  icon->SendConsole(QStringLiteral("iconclicked"));
  // Lets the deferred handling of the click run before the next step.
  QCoreApplication::processEvents();
  // The label style dialog's OK applies the panel with the label it edited.
  f.crm().Scripts.clear();
  f.changes.clear();
  // A real edit (another font size): an OK that changes nothing is no change of the document.
  f.prompts.exec = [](QDialog& dialog) {
    auto* style = qobject_cast<TfrmStyleDialog*>(&dialog);
    if (!style) return 0;
    // Inform is replaced with a no-op, so no message box can block the test.
    style->Inform = [](QWidget*, const QString&) {};
    if (style->cboFontSize && style->cboFontSize->count() > 1)
      style->cboFontSize->setCurrentIndex((style->cboFontSize->currentIndex() + 1) % style->cboFontSize->count());
    style->bbOKClick();
    return int(QDialog::Accepted);
  };
  f.Panel().sbLabelStyle->click();
  f.VerifyOneSetCall("label style");
  f.prompts.exec = nullptr;
  // The icon is stored with the mapicons/ prefix and becomes the icon for new markers. The
  // recently used list records the bare file name at its front.
  f.window->SetMarkerIcon(QStringLiteral("icon002.svg"));
  QCOMPARE(f.Map().Map.Markers.FindById(2)->Icon.Path, QStringLiteral("mapicons/icon002.svg"));
  QCOMPARE(f.window->NewMarkerIcon, QStringLiteral("mapicons/icon002.svg"));
  QCOMPARE(f.window->Settings().RecentlyUsedIcon.Items.Item(0), QStringLiteral("icon002.svg"));
  QCOMPARE(f.crm().Scripts.last(), f.ExpectedSet());
}

void TestPanels::mapTitleIsSentAndClosedProjectShowsNothing() {
  TktEditorFixture f;
  f.OpenProject(1200, 800);
  TfrmMain& w = *f.window;
  auto* title = w.findChild<QLineEdit*>(QStringLiteral("edMapTitle"));
  QVERIFY(title);
  Doc::SetModified(*w.Project(), false);
  // The title is stored as typed, sets the modified flag, and sends exactly one setMapTitle call.
  // In that call the script text escapes the quotes.
  title->setText(QStringLiteral("Harbour \"map\""));
  QCOMPARE(f.Map().Map.MapTitle.Text, QStringLiteral("Harbour \"map\""));
  QVERIFY(Doc::Modified(*w.Project()));
  const QString expected = QStringLiteral("zorvocustom.setMapTitle({\"usermap\":%1,%2});")
                               .arg(Doc::ProjectId(*w.Project()))
                               .arg(f.Map().Map.MapTitle.ToScriptText());
  QCOMPARE(f.crm().Scripts, QStringList{expected});
  QVERIFY(expected.contains(QStringLiteral("Harbour \\\"map\\\"")));
  // Typing a title rewrites no data file and reloads no page.
  QCOMPARE(f.crm().Loads.size(), 1);

  // The answer for the save question asked on close. After closing there is no project, and the
  // title and size label are empty.
  f.prompts.answers = {QMessageBox::No};
  w.acFileCloseExecute();
  QVERIFY(!w.Project());
  QVERIFY(title->text().isEmpty());
  QVERIFY(w.findChild<QLabel*>(QStringLiteral("lbMapSize"))->text().isEmpty());
}

void TestPanels::customImageFromFile() {
  TktEditorFixture f;
  f.OpenProject(64, 48);
  TfrmMain& w = *f.window;
  const QString old = Folders().PreviewFolder + f.Map().Map.Src;
  QVERIFY(QFile::exists(old));
  // A zoom other than 1 is set so the reset to 1 can be seen.
  f.Map().Map.Zoom = 3;
  f.prompts.picture = f.MakePicture(QStringLiteral("other.png"), 640, 480);
  const int loads = f.crm().Loads.size();
  // Taking the 640×480 picture replaces the source and size, sets the publish size, and resets
  // both zooms to 1. It copies the file into the preview folder and removes the old image, then
  // reloads the page once.
  w.findChild<QPushButton*>(QStringLiteral("sbLoadCustomImage"))->click();
  QCOMPARE(f.Map().Map.Src, QStringLiteral("other.png"));
  QCOMPARE(f.Map().Map.Width, 640.0);
  QCOMPARE(f.Map().Map.Height, 480.0);
  QCOMPARE(Doc::PublishSize(f.Map()), QSize(640, 480));
  QCOMPARE(f.Map().Map.Zoom, 1.0);
  QCOMPARE(f.Map().Map.ZoomSetting.Editing.Zoom, 1.0);
  QVERIFY(QFile::exists(Folders().PreviewFolder + QStringLiteral("other.png")));
  QVERIFY(!QFile::exists(old));
  QVERIFY(Doc::Modified(*w.Project()));
  QCOMPARE(f.crm().Loads.size(), loads + 1);
  QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lbMapSize"))->text(), QStringLiteral("640 x 480 pixels"));
  // Cancel changes nothing.
  f.prompts.picture.clear();
  w.findChild<QPushButton*>(QStringLiteral("sbLoadCustomImage"))->click();
  QCOMPARE(f.Map().Map.Src, QStringLiteral("other.png"));
}

void TestPanels::panelsFitTheDefaultWindow() {
  TktEditorFixture f(true);
  f.OpenProject();
  TfrmMain& w = *f.window;
  w.resize(1150, 732);
  // Lets the resize reach the splitter before its height is compared.
  QCoreApplication::processEvents();
  // 205 is the default height of the setting area at this window size.
  QCOMPARE(w.SettingArea().height(), 205);
  for (const char* message : {NewMessage(TktKind::Marker), NewMessage(TktKind::MapLabel), NewMessage(TktKind::MapPath),
                              NewMessage(TktKind::MapPoly), NewMessage(TktKind::MapRect), NewMessage(TktKind::MapCurve),
                              NewMessage(TktKind::MapCircle)}) {
    f.crm().SendConsole(QLatin1String(message));
    QCoreApplication::processEvents();
    auto* shown = qobject_cast<QScrollArea*>(w.SettingArea().Shown());
    QVERIFY(shown);
    // Nothing is cut off sideways (what does not fit in height scrolls), every control named.
    const QString problem = PanelProblem(shown);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
}

QTEST_MAIN(TestPanels)
#include "test_panels.moc"

#pragma once

#include <QList>
#include <QString>

struct TktUserMap;

// What the publish window says about the check (translated through the message texts).
namespace CheckMessages {
inline const QString NothingFound = QStringLiteral(
    "Nothing found: every overlay has a name, every picture a text, targets and texts are large and "
    "clear enough, links are web, mail or telephone links.");
inline const QString Findings =
    QStringLiteral("%1 things visitors may stumble over (the map is published all the same):");
}  // namespace CheckMessages

// What a visitor of the published page may stumble over, found before publishing. Nothing here
// stops a publication: each finding names the thing (list word and id) so that the editor can
// select it, and says what is wrong.
enum class TktFindingKind {
  NoName,        // an overlay without a name or label: screen readers and the search have nothing
  NoAltText,     // a picture in an infobox without a text for those who cannot see it
  SmallTarget,   // a clickable overlay under 24 x 24 CSS px at the map's start view
  LowContrast,   // text under 4.5:1 against its box (infobox, legends, category legend)
  LinkScheme,    // a link that is not http, https, mailto or tel
};

struct TktFinding {
  TktFindingKind kind = TktFindingKind::NoName;
  QString list;  // "marker" ... "mapcircle", "maplegend", "categorylegend", "infobox"
  int id = 0;    // the item's id; 0 for the infobox and category legend settings
  QString name;  // the overlay's name as the visitor reads it, may be empty
  QString detail;

  // "name", "alt", "target", "contrast", "link": the first word of a finding's line.
  QString KindWord() const;
  // One line: kind word, the thing ("marker-12 \"Acme\""), what is wrong.
  QString Line() const;
};

// Every finding of the document, in list order.
QList<TktFinding> CheckBeforePublishing(const TktUserMap& map);

// WCAG contrast ratio of two colours (TColor, red in the low byte), 1 to 21.
double ContrastRatio(unsigned int a, unsigned int b);

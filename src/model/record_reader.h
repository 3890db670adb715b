#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "model/json_reader.h"
#include "model/utf8_text.h"
#include "model/values.h"

// The reading side of the document's records, driven by one member table per record. The same
// tables serve the data file, read straight from its text into the records without building a
// tree, and a parsed tree (the clipboard, build definitions). The rules are those of the
// document:
// - the first member of a name is the one read; a later one of the same name is ignored, even
//   when it has the wrong type;
// - an absent member leaves its field as it is (defaults are kept member by member);
// - a present member of the wrong JSON type fails the whole load;
// - members the table does not name are skipped, whatever they hold.

// How a member's JSON value becomes its field.
enum class TktRuleKind : std::uint8_t {
  Text,          // string -> QString (UTF-8 decoded, invalid bytes as U+FFFD)
  Utf8Text,      // string -> TktUtf8Text (the same text, held as UTF-8)
  Color,         // string "#RRGGBB" -> TColor
  PxInt,         // string "12px" -> int; unreadable text -> readDefault
  PxReal,        // string "12.5px" -> double; unreadable text -> readDefault
  Int,           // number or boolean -> int, rounded and limited to the range
  Int64,         // number or boolean -> long long
  Real,          // number or boolean -> finite double
  Flag,          // boolean or number (not 0) -> bool
  OptionalFlag,  // as Flag, into std::optional<bool>
  Word,          // string -> position in a word table
  BoxShadow,     // string -> TktBoxShadow::ReadCssText
  Record,        // object -> a sub-record read by its own table
  List,          // object -> a TktItemList, one member per item named by its id
};

struct TktRecordRules;
struct TktListRules;

// One member of a record's table.
struct TktMemberRule {
  std::string_view name;
  TktRuleKind kind = TktRuleKind::Text;
  void* (*field)(void* record) = nullptr;
  const void* extra = nullptr;  // TktRecordRules or TktListRules by kind
  double readDefault = 0;       // PxInt, PxReal
  // Read only when true for the record as it stands at the end of its object (a member whose
  // meaning depends on another, such as a legend key's kind). Until then the value is held.
  bool (*when)(const void* record) = nullptr;
  // A bool of the record set to whether this member is absent (the infobox's auto size).
  void* (*absent)(void* record) = nullptr;
  const TktWordTable& (*words)() = nullptr;  // Word
};

// A record's member table.
struct TktRecordRules {
  const TktMemberRule* rules = nullptr;
  int count = 0;
  bool endWork = false;  // some rule has `when` or `absent`
};

// What a reader needs to fill an item list of one item type.
struct TktListRules {
  const TktRecordRules* items;
  void* (*append)(void* list, int id);  // a new item with its defaults, at the end
  // Calls add(context, id, item) for every item already in the list, in list order.
  void (*forEach)(void* list, void* context, void (*add)(void*, int, void*));
};

// Builders of table rows for record type R: R::Text<&R::Name>("name") and so on. The field's
// type is checked against the kind while compiling.
template <class R>
struct TktRulesOf {
  template <auto M>
  using FieldType = std::remove_cvref_t<decltype(std::declval<R&>().*M)>;
  template <auto M>
  static void* at(void* record) { return &(static_cast<R*>(record)->*M); }

  template <auto M, TktRuleKind K, class T>
  static constexpr TktMemberRule row(std::string_view name, const void* extra = nullptr,
                                     double readDefault = 0) {
    static_assert(std::is_same_v<FieldType<M>, T>, "field type does not match the rule kind");
    return TktMemberRule{name, K, &at<M>, extra, readDefault};
  }

  // A text member, into a QString or a TktUtf8Text field.
  template <auto M> static constexpr TktMemberRule Text(std::string_view n) {
    if constexpr (std::is_same_v<FieldType<M>, TktUtf8Text>) return row<M, TktRuleKind::Utf8Text, TktUtf8Text>(n);
    else return row<M, TktRuleKind::Text, QString>(n);
  }
  template <auto M> static constexpr TktMemberRule Color(std::string_view n) { return row<M, TktRuleKind::Color, TColor>(n); }
  template <auto M> static constexpr TktMemberRule PxInt(std::string_view n, int readDefault) { return row<M, TktRuleKind::PxInt, int>(n, nullptr, readDefault); }
  template <auto M> static constexpr TktMemberRule PxReal(std::string_view n, double readDefault = 0) { return row<M, TktRuleKind::PxReal, double>(n, nullptr, readDefault); }
  template <auto M> static constexpr TktMemberRule Int(std::string_view n) { return row<M, TktRuleKind::Int, int>(n); }
  template <auto M> static constexpr TktMemberRule Int64(std::string_view n) { return row<M, TktRuleKind::Int64, long long>(n); }
  template <auto M> static constexpr TktMemberRule Real(std::string_view n) { return row<M, TktRuleKind::Real, double>(n); }
  template <auto M> static constexpr TktMemberRule Flag(std::string_view n) { return row<M, TktRuleKind::Flag, bool>(n); }
  template <auto M> static constexpr TktMemberRule OptionalFlag(std::string_view n) { return row<M, TktRuleKind::OptionalFlag, std::optional<bool>>(n); }
  template <auto M> static constexpr TktMemberRule Word(std::string_view n, const TktWordTable& (*words)()) {
    TktMemberRule rule = row<M, TktRuleKind::Word, int>(n);
    rule.words = words;
    return rule;
  }
  template <auto M> static constexpr TktMemberRule BoxShadow(std::string_view n) { return row<M, TktRuleKind::BoxShadow, TktBoxShadow>(n); }
  // A sub-record read by the table `r` of its type S (a base of the field's type, or the type).
  template <auto M, class S = FieldType<M>>
  static void* atAs(void* record) {
    S* sub = &(static_cast<R*>(record)->*M);
    return sub;
  }
  template <auto M, class S = FieldType<M>>
  static constexpr TktMemberRule Record(std::string_view n, const TktRecordRules& r) {
    return TktMemberRule{n, TktRuleKind::Record, &atAs<M, S>, &r};
  }
  template <auto M> static constexpr TktMemberRule List(std::string_view n, const TktListRules& r) { return TktMemberRule{n, TktRuleKind::List, &at<M>, &r}; }

  // `rule`, read only when `when` holds for the finished record.
  static constexpr TktMemberRule When(TktMemberRule rule, bool (*when)(const void*)) {
    rule.when = when;
    return rule;
  }
  // `rule`, and the bool field M set to whether the member is absent.
  template <auto M>
  static constexpr TktMemberRule SetsAbsent(TktMemberRule rule) {
    static_assert(std::is_same_v<FieldType<M>, bool>);
    rule.absent = &at<M>;
    return rule;
  }
};

// A record table over an array of rows (at most 64 rows).
template <size_t N>
constexpr TktRecordRules RecordRules(const std::array<TktMemberRule, N>& rows) {
  static_assert(N <= 64, "a record's seen-members set holds 64 members");
  bool endWork = false;
  for (const auto& r : rows) endWork = endWork || r.when || r.absent;
  return TktRecordRules{rows.data(), int(N), endWork};
}

// The rows of two tables as one.
template <size_t A, size_t B>
constexpr std::array<TktMemberRule, A + B> JoinRules(const std::array<TktMemberRule, A>& a,
                                                     const std::array<TktMemberRule, B>& b) {
  std::array<TktMemberRule, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

// Reading from a parsed tree.
// The member `name` of `parent` into `record`: absent (or `parent` not an object) -> true and
// nothing read; not an object -> false.
bool LoadJsonMember(const TktJsonValue& parent, std::string_view name, const TktRecordRules& rules,
                    void* record);
// `object` itself into `record`; false when it is not an object.
bool LoadJsonObject(const TktJsonValue& object, const TktRecordRules& rules, void* record);
// The list member `name` of `owner` into `list`, with the list's rules.
bool LoadJsonListMember(const TktJsonValue& owner, std::string_view name, const TktListRules& rules,
                        void* list);

// Reading a JSON text straight into a record (no tree): the text's first value must be an
// object. `fresh` gives the record to fill and is called again when the text has to be read a
// second time (numbers the scanner refuses are rewritten first); each call must return a record
// at its defaults. `stop` (optional) receives where reading ended, counted from `data` (a
// byte-order mark included): just after the first value when it was read through, else where
// the text stopped being JSON (the text's size when it ends inside the value).
enum class TktTextLoad { Unreadable, NotObject, WrongType, Ok };
TktTextLoad LoadJsonText(const char* data, size_t size, const TktRecordRules& rules,
                         void* (*fresh)(void* context), void* context, size_t* stop = nullptr);

struct TktUserMap;
// The data file's JSON text straight into a new document in `map` (model/record_rules.cpp).
TktTextLoad ReadUserMapText(const char* data, size_t size, std::unique_ptr<TktUserMap>& map,
                            size_t* stop = nullptr);

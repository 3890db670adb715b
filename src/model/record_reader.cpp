#include "model/record_reader.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A member's value when it is not an object.
struct Scalar {
  enum Type : unsigned char { Null, Bool, Number, String, Compound } type = Null;
  bool flag = false;
  TktJsonNumber number;
  std::string_view text;
};

// Item lists: id -> (item, whether its member was read). While ids only grow, as the program
// writes its lists, they are kept in order and a new id needs no lookup; the first id out of
// order moves them into a hash table (a plain scan per member would make large lists
// quadratic).
class IdIndex {
 public:
  struct Entry {
    int id = 0;
    bool used = false;
    bool applied = false;
    void* item = nullptr;
  };

  void Reset() {
    m_ordered.clear();
    m_entries.clear();
    m_count = 0;
  }
  // The entry of `id`, created empty when absent. Valid until the next call.
  Entry& Slot(int id) {
    if (m_entries.empty()) {
      if (m_ordered.empty() || id > m_ordered.back().id) return m_ordered.emplace_back(Entry{id, true});
      if (id == m_ordered.back().id) return m_ordered.back();
      hash();
    }
    if ((m_count + 1) * 2 > m_entries.size()) grow();
    Entry& e = find(id);
    if (!e.used) {
      e.used = true;
      e.id = id;
      ++m_count;
    }
    return e;
  }

 private:
  void hash() {
    m_entries.assign(16, Entry{});
    while (m_ordered.size() * 2 > m_entries.size()) m_entries.resize(m_entries.size() * 2);
    for (const Entry& e : m_ordered) find(e.id) = e;
    m_count = m_ordered.size();
    m_ordered.clear();
  }
  Entry& find(int id) {
    const size_t mask = m_entries.size() - 1;
    size_t i = (std::uint32_t(id) * 2654435769u) & mask;
    while (m_entries[i].used && m_entries[i].id != id) i = (i + 1) & mask;
    return m_entries[i];
  }
  void grow() {
    std::vector<Entry> old(m_entries.size() * 2);
    old.swap(m_entries);
    for (const Entry& e : old)
      if (e.used) find(e.id) = e;
  }

  std::vector<Entry> m_ordered;  // ascending ids, until the first one out of order
  std::vector<Entry> m_entries;  // the hash table after that
  size_t m_count = 0;
};

// Applies members to records by their tables. A source (the text scanner or a tree walk) reports
// each member name with Key(), which says what the value has to be; the source then reports the
// value (Value, Mismatch for an object or array where a plain value is read, Enter/Leave around
// an object that is read). Everything Key() answers Skip for is passed over by the source.
class Filler {
 public:
  enum class Next : unsigned char { Skip, Value, Object };

  Filler() { m_frames.reserve(8); }

  // The next object entered is `record` (or `list`), read by `rules`.
  void Target(const TktRecordRules& rules, void* record) {
    m_next = {&rules, nullptr, record};
  }
  void TargetList(const TktListRules& rules, void* list) { m_next = {nullptr, &rules, list}; }

  bool Ok() const { return m_ok; }
  void Fail() { m_ok = false; }

  Next Key(std::string_view name) {
    if (!m_ok) return Next::Skip;
    Frame& f = m_frames[m_depth - 1];
    return f.list ? listKey(f, name) : recordKey(f, name);
  }

  void Value(const Scalar& v) {
    if (!m_ok) return;
    Frame& f = m_frames[m_depth - 1];
    const TktMemberRule& rule = f.rules->rules[m_rule];
    if (rule.when) return hold(f, v);
    if (!apply(rule, rule.field(f.record), v)) m_ok = false;
  }

  // An object or array where a plain value (or an array where an object) is read.
  void Mismatch() {
    if (!m_ok) return;
    if (m_depth == 0) {  // the first value is not an object
      m_ok = false;
      return;
    }
    Frame& f = m_frames[m_depth - 1];
    if (!f.list && f.rules->rules[m_rule].when) return hold(f, Scalar{Scalar::Compound});
    m_ok = false;
  }

  // The object Key() asked for (or the first Target) begins.
  void Enter() {
    if (m_frames.size() <= m_depth) m_frames.emplace_back();
    Frame& f = m_frames[m_depth++];
    f.rules = m_next.rules;
    f.list = m_next.list;
    f.record = m_next.record;
    f.seen = 0;
    f.last = -1;
    f.held.clear();
    if (f.list) {
      f.index.Reset();
      f.list->forEach(f.record, &f.index, [](void* index, int id, void* item) {
        static_cast<IdIndex*>(index)->Slot(id).item = item;
      });
    }
  }

  void Leave() {
    Frame& f = m_frames[--m_depth];
    if (m_ok && !f.list && f.rules->endWork) finish(f);
  }

 private:
  struct Held {
    int rule;
    Scalar value;
    std::string text;
  };
  struct Frame {
    const TktRecordRules* rules = nullptr;
    const TktListRules* list = nullptr;
    void* record = nullptr;  // the record, or the list
    std::uint64_t seen = 0;  // rules whose member was met
    int last = -1;           // rule of the previous member
    std::vector<Held> held;  // members read once the record is complete
    IdIndex index;           // lists
  };
  struct Pending {
    const TktRecordRules* rules;
    const TktListRules* list;
    void* record;
  };

  // The search starts after the rule of the previous member: tables list members in the order
  // the program writes them, so the first comparison nearly always matches.
  Next recordKey(Frame& f, std::string_view name) {
    const TktMemberRule* rules = f.rules->rules;
    const int count = f.rules->count;
    const size_t size = name.size();
    int i = f.last;
    for (int tried = 0; tried < count; ++tried) {
      if (++i == count) i = 0;
      const std::string_view n = rules[i].name;
      if (n.size() != size) continue;
      size_t k = 0;
      while (k < size && n[k] == name[k]) ++k;
      if (k != size) continue;
      f.last = i;
      const std::uint64_t bit = std::uint64_t(1) << i;
      if (f.seen & bit) return Next::Skip;  // the first member of a name is the one read
      f.seen |= bit;
      m_rule = i;
      const TktMemberRule& rule = rules[i];
      if (rule.kind == TktRuleKind::Record && !rule.when) {
        m_next = {static_cast<const TktRecordRules*>(rule.extra), nullptr, rule.field(f.record)};
        return Next::Object;
      }
      if (rule.kind == TktRuleKind::List && !rule.when) {
        m_next = {nullptr, static_cast<const TktListRules*>(rule.extra), rule.field(f.record)};
        return Next::Object;
      }
      return Next::Value;
    }
    return Next::Skip;
  }

  // Members apply in document order and their names must be decimal integers. Items already in
  // the list are updated in place, new ids appended. An item reads the member spelled as its id
  // ("12", not "012" or "+12"), and of two such members the first.
  Next listKey(Frame& f, std::string_view name) {
    int id = 0;
    if (!ParseDecimalId(name, id)) {
      m_ok = false;
      return Next::Skip;
    }
    IdIndex::Entry& e = f.index.Slot(id);
    if (!e.item) e.item = f.list->append(f.record, id);
    if (e.applied) return Next::Skip;
    char canonical[16];
    const auto end = std::to_chars(canonical, canonical + sizeof canonical, id).ptr;
    if (name != std::string_view(canonical, size_t(end - canonical))) return Next::Skip;
    e.applied = true;
    m_rule = -1;
    m_next = {f.list->items, nullptr, e.item};
    return Next::Object;
  }

  // A member read only once the record is complete: keep its value (and its text, which the
  // source may reuse) until then.
  void hold(Frame& f, const Scalar& v) { f.held.push_back(Held{m_rule, v, std::string(v.text)}); }

  void finish(Frame& f) {
    for (const Held& h : f.held) {
      const TktMemberRule& rule = f.rules->rules[h.rule];
      Scalar value = h.value;
      value.text = h.text;  // the held copy (it may have moved with the vector)
      if (rule.when(f.record) && !apply(rule, rule.field(f.record), value)) {
        m_ok = false;
        return;
      }
    }
    for (int i = 0; i < f.rules->count; ++i) {
      const TktMemberRule& rule = f.rules->rules[i];
      if (rule.absent) *static_cast<bool*>(rule.absent(f.record)) = !(f.seen & (std::uint64_t(1) << i));
    }
  }

  // False when the value has the wrong JSON type for the rule.
  bool apply(const TktMemberRule& rule, void* field, const Scalar& v) {
    const bool isString = v.type == Scalar::String;
    const bool isNumber = v.type == Scalar::Number || v.type == Scalar::Bool;
    switch (rule.kind) {
      case TktRuleKind::Text:
        if (isString) AssignJsonText(*static_cast<QString*>(field), v.text);
        return isString;
      case TktRuleKind::Utf8Text:
        if (isString) static_cast<TktUtf8Text*>(field)->AssignUtf8(v.text, &m_pool);
        return isString;
      case TktRuleKind::Color:
        if (isString) *static_cast<TColor*>(field) = JsonColorText(v.text);
        return isString;
      case TktRuleKind::PxInt:
        if (isString && !ParsePxInt(v.text, *static_cast<int*>(field)))
          *static_cast<int*>(field) = int(rule.readDefault);
        return isString;
      case TktRuleKind::PxReal:
        if (isString && !ParsePxReal(v.text, *static_cast<double*>(field)))
          *static_cast<double*>(field) = rule.readDefault;
        return isString;
      case TktRuleKind::Word:
        if (isString) *static_cast<int*>(field) = rule.words().Find(v.text);
        return isString;
      case TktRuleKind::BoxShadow:
        if (isString)
          static_cast<TktBoxShadow*>(field)->ReadCssText(QString::fromUtf8(v.text.data(), qsizetype(v.text.size())));
        return isString;
      case TktRuleKind::Int:
        if (isNumber) *static_cast<int*>(field) = v.type == Scalar::Bool ? int(v.flag) : v.number.ToInt();
        return isNumber;
      case TktRuleKind::Int64:
        if (isNumber) *static_cast<long long*>(field) = v.type == Scalar::Bool ? v.flag : v.number.ToInt64();
        return isNumber;
      case TktRuleKind::Real:
        if (isNumber) *static_cast<double*>(field) = v.type == Scalar::Bool ? double(v.flag) : v.number.ToReal();
        return isNumber;
      case TktRuleKind::Flag:
        if (isNumber) *static_cast<bool*>(field) = v.type == Scalar::Bool ? v.flag : v.number.ToReal() != 0;
        return isNumber;
      case TktRuleKind::OptionalFlag:
        if (isNumber) *static_cast<std::optional<bool>*>(field) = v.type == Scalar::Bool ? v.flag : v.number.ToReal() != 0;
        return isNumber;
      case TktRuleKind::Record:
      case TktRuleKind::List:
        return false;  // a plain value where an object is read
    }
    return false;
  }

  TktUtf8Pool m_pool;  // the texts read, packed
  std::vector<Frame> m_frames;
  size_t m_depth = 0;
  int m_rule = -1;  // rule of the last key
  Pending m_next{};
  bool m_ok = true;
};

// --- reading a parsed tree ---

Scalar scalarOf(const TktJsonValue& v) {
  Scalar s;
  if (v.IsString()) {
    s.type = Scalar::String;
    s.text = std::string_view(v.GetString(), v.GetStringLength());
  } else if (v.IsNumber()) {
    s.type = Scalar::Number;
    s.number = TktJsonNumber::Of(v);
  } else if (v.IsBool()) {
    s.type = Scalar::Bool;
    s.flag = v.GetBool();
  } else if (!v.IsNull()) {
    s.type = Scalar::Compound;
  }
  return s;
}

// The members of `object` (entered in the filler). Recursion follows the tables only, so its
// depth is that of the records, whatever the tree holds.
void walkObject(const TktJsonValue& object, Filler& fill) {
  for (auto it = object.MemberBegin(); it != object.MemberEnd() && fill.Ok(); ++it) {
    const Filler::Next next = fill.Key(std::string_view(it->name.GetString(), it->name.GetStringLength()));
    const TktJsonValue& v = it->value;
    if (next == Filler::Next::Skip) continue;
    if (next == Filler::Next::Object && v.IsObject()) {
      fill.Enter();
      walkObject(v, fill);
      fill.Leave();
    } else if (next == Filler::Next::Object || v.IsObject() || v.IsArray()) {
      fill.Mismatch();
    } else {
      fill.Value(scalarOf(v));
    }
  }
}

bool walkTarget(const TktJsonValue& object, Filler& fill) {
  fill.Enter();
  walkObject(object, fill);
  fill.Leave();
  return fill.Ok();
}

// --- reading a text ---

// RapidJSON's reader events into the filler. Values the filler does not read are passed over
// with a depth count, so nesting in unknown members costs no stack. Numbers are always checked:
// one of 1e309 or more makes the text unreadable, wherever it is.
class TextSource {
 public:
  explicit TextSource(Filler& fill) : m_fill(fill) {}

  bool RootIsObject() const { return m_rootObject; }
  bool TooLarge() const { return m_tooLarge; }

  bool Null() { return scalar(Scalar{}); }
  bool Bool(bool b) {
    Scalar s{Scalar::Bool};
    s.flag = b;
    return scalar(s);
  }
  bool RawNumber(const char* text, rapidjson::SizeType n, bool) {
    Scalar s{Scalar::Number};
    if (!ReadJsonNumberText(std::string_view(text, n), s.number)) {
      m_tooLarge = true;
      return false;
    }
    return scalar(s);
  }
  bool String(const char* text, rapidjson::SizeType n, bool) {
    Scalar s{Scalar::String};
    s.text = std::string_view(text, n);
    return scalar(s);
  }
  bool Key(const char* text, rapidjson::SizeType n, bool) {
    if (m_skip == 0) m_expect = m_fill.Key(std::string_view(text, n));
    return true;
  }
  bool StartObject() {
    if (m_skip) {
      ++m_skip;
    } else if (m_expect == Filler::Next::Object) {
      m_rootObject = true;
      m_fill.Enter();
    } else {
      if (m_expect == Filler::Next::Value) m_fill.Mismatch();
      m_skip = 1;
    }
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    if (m_skip) --m_skip;
    else m_fill.Leave();
    return true;
  }
  bool StartArray() {
    if (m_skip) {
      ++m_skip;
    } else {
      if (m_expect != Filler::Next::Skip) m_fill.Mismatch();
      m_skip = 1;
    }
    return true;
  }
  bool EndArray(rapidjson::SizeType) {
    --m_skip;
    return true;
  }
  // Only RawNumber is used (numbers arrive as text).
  bool Int(int) { return true; }
  bool Uint(unsigned) { return true; }
  bool Int64(int64_t) { return true; }
  bool Uint64(uint64_t) { return true; }
  bool Double(double) { return true; }

 private:
  bool scalar(const Scalar& s) {
    if (m_skip == 0 && m_expect != Filler::Next::Skip) {
      if (m_expect == Filler::Next::Value) m_fill.Value(s);
      else m_fill.Mismatch();
    }
    return true;
  }

  Filler& m_fill;
  Filler::Next m_expect = Filler::Next::Object;  // the root value is the record's object
  int m_skip = 0;
  bool m_rootObject = false;
  bool m_tooLarge = false;
};

constexpr unsigned kTextFlags = rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

bool LoadJsonObject(const TktJsonValue& object, const TktRecordRules& rules, void* record) {
  if (!object.IsObject()) return false;
  Filler fill;
  fill.Target(rules, record);
  return walkTarget(object, fill);
}

bool LoadJsonMember(const TktJsonValue& parent, std::string_view name, const TktRecordRules& rules,
                    void* record) {
  const TktJsonValue* v = FindJsonMember(parent, name);
  return !v || LoadJsonObject(*v, rules, record);
}

bool LoadJsonListMember(const TktJsonValue& owner, std::string_view name, const TktListRules& rules,
                        void* list) {
  const TktJsonValue* v = FindJsonMember(owner, name);
  if (!v) return true;
  if (!v->IsObject()) return false;
  Filler fill;
  fill.TargetList(rules, list);
  return walkTarget(*v, fill);
}

TktTextLoad LoadJsonText(const char* data, size_t size, const TktRecordRules& rules,
                         void* (*fresh)(void* context), void* context, size_t* stop) {
  const std::string_view text = WithoutByteOrderMark(data, size);
  const size_t skipped = size_t(text.data() - data);
  if (stop) *stop = size;
  // The reader decodes strings in place, in a private copy; room for its end.
  std::vector<char> buffer;
  buffer.reserve(text.size() + kParsePadding);
  buffer.assign(text.begin(), text.end());
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // The scanner refused a number that is within range: read the text again with such
      // numbers rewritten, into a fresh record.
      buffer.assign(text.begin(), text.end());
      if (!ShortenLongNumbers(buffer)) return TktTextLoad::Unreadable;
    }
    EndForParse(buffer);
    Filler fill;
    fill.Target(rules, fresh(context));
    TextSource source(fill);
    rapidjson::InsituStringStream stream(buffer.data());
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kTextFlags>(stream, source);
    if (!result.IsError()) {
      if (stop) *stop = skipped + stream.Tell();
      if (!source.RootIsObject()) return TktTextLoad::NotObject;
      return fill.Ok() ? TktTextLoad::Ok : TktTextLoad::WrongType;
    }
    if (stop) *stop = skipped + std::min(result.Offset(), text.size());
    if (source.TooLarge() || result.Code() != rapidjson::kParseErrorNumberTooBig) break;
  }
  return TktTextLoad::Unreadable;
}

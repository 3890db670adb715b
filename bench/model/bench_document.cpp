// A document with 10,000 markers, 2,000 polygons of 50 vertices and 500 paths: our writer and
// reader against RapidJSON writing and parsing the same JSON text, and the heap the loaded
// document holds compared with the size of its data file.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <unordered_set>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "../ratio_reporter.h"
#include "model/data_file.h"
#include "sample_document.h"

namespace {

constexpr unsigned kParseFlags = rapidjson::kParseStopWhenDoneFlag |
                                 rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseFullPrecisionFlag;

const TktUserMap& Document() {
  static const TktUserMap doc = [] {
    sample::Sizes n;
    n.markers = 10000;
    n.polys = 2000;
    n.paths = 500;
    n.vertices = 50;
    n.labels = n.curves = n.rects = n.circles = 0;
    n.legends = 5;
    sample::Generator gen(42, /*plain=*/true);
    return gen.Document(n);
  }();
  return doc;
}

const std::string& CompactText() {
  static const std::string text = UserMapToJson(Document(), true);
  return text;
}

// What each side does once; the plain benchmarks and the interleaved ones run the same code.
void ourWrite() { benchmark::DoNotOptimize(UserMapToJson(Document(), true)); }
void peerWrite(const rapidjson::Document& doc) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  benchmark::DoNotOptimize(buffer.GetString());
}
// False when the document did not load.
bool ourRead(const std::string& text) {
  auto map = UserMapFromJson(text.data(), text.size());
  benchmark::DoNotOptimize(map.get());
  return map && map->Map.Markers.Count() == 10000;
}
void peerParse(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse<kParseFlags>(text.data(), text.size());
  benchmark::DoNotOptimize(doc.IsObject());
}

void BM_OurWriteCompact(benchmark::State& state) {
  for (auto _ : state) ourWrite();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CompactText().size()));
}
BENCHMARK(BM_OurWriteCompact)->Unit(benchmark::kMillisecond);

void BM_OurWriteIndented(benchmark::State& state) {
  size_t size = 0;
  for (auto _ : state) {
    const std::string s = UserMapToJson(Document(), false);
    size = s.size();
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_OurWriteIndented)->Unit(benchmark::kMillisecond);

// RapidJSON writing the same document text from its own parsed tree.
void BM_RapidJsonWrite(benchmark::State& state) {
  rapidjson::Document doc;
  doc.Parse<kParseFlags>(CompactText().data(), CompactText().size());
  for (auto _ : state) peerWrite(doc);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(CompactText().size()));
}
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMillisecond);

// Parsing and filling the records.
void BM_OurRead(benchmark::State& state) {
  const std::string& text = CompactText();
  for (auto _ : state)
    if (!ourRead(text)) state.SkipWithError("load failed");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_OurRead)->Unit(benchmark::kMillisecond);

// RapidJSON parsing the same text into its own tree, with the flags our reader uses.
void BM_RapidJsonParse(benchmark::State& state) {
  const std::string& text = CompactText();
  for (auto _ : state) peerParse(text);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

// RapidJSON with its default flags (fast, less exact number parsing), for reference.
void BM_RapidJsonParseDefault(benchmark::State& state) {
  const std::string& text = CompactText();
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    benchmark::DoNotOptimize(doc.IsObject());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_RapidJsonParseDefault)->Unit(benchmark::kMillisecond);

// Ours and the peer one after the other in every iteration, each timed on its own (thread CPU
// time): on a machine whose speed changes from minute to minute the ratio of the two sums is
// steadier than the ratio of two benchmarks run at different moments.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
template <class Ours, class Peer>
void interleaved(benchmark::State& state, Ours&& ours, Peer&& peer) {
  double oursTotal = 0, peerTotal = 0;
  for (auto _ : state) {
    const double t0 = threadSeconds();
    ours();
    const double t1 = threadSeconds();
    peer();
    oursTotal += t1 - t0;
    peerTotal += threadSeconds() - t1;
  }
  state.counters["ours_ms"] = 1e3 * oursTotal / double(state.iterations());
  state.counters["peer_ms"] = 1e3 * peerTotal / double(state.iterations());
  state.counters["ratio"] = oursTotal / peerTotal;
}

void BM_ReadInterleaved(benchmark::State& state) {
  const std::string& text = CompactText();
  interleaved(state, [&] { ourRead(text); }, [&] { peerParse(text); });
}
BENCHMARK(BM_ReadInterleaved)->Unit(benchmark::kMillisecond);

void BM_WriteInterleaved(benchmark::State& state) {
  rapidjson::Document doc;
  doc.Parse<kParseFlags>(CompactText().data(), CompactText().size());
  interleaved(state, ourWrite, [&] { peerWrite(doc); });
}
BENCHMARK(BM_WriteInterleaved)->Unit(benchmark::kMillisecond);

// Heap blocks as malloc hands them out: usable size plus the block's size word.
size_t heapBlock(const void* p) {
  return p ? malloc_usable_size(const_cast<void*>(p)) + sizeof(size_t) : 0;
}
// A text's share of its chunk: header and bytes (one chunk holds many texts of a file).
size_t textBlock(const TktUtf8Text& text) {
  return text.isEmpty() ? 0 : (sizeof(TktUtf8Block) + size_t(text.size()) + 3) & ~size_t(3);
}

// Bytes in use: the arena's blocks and those malloc maps on their own (from 128 KB, such as the
// item array of a large list).
size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Calls f(text, the same member of a new item) for each text member of an item besides points.
template <class F>
void forEachText(const TktMarkerItem& m, F&& f) {
  static const TktMarkerItem d;
  f(m.Name, d.Name);
  f(m.Link, d.Link);
  f(m.LinkTarget, d.LinkTarget);
  f(m.Infobox, d.Infobox);
  f(m.Icon.Type, d.Icon.Type);
  f(m.Icon.Path, d.Icon.Path);
  f(m.Label.Text, d.Label.Text);
  f(m.Label.Style.FontFamily, d.Label.Style.FontFamily);
  f(m.Label.Style.FontStyle, d.Label.Style.FontStyle);
  f(m.Label.Style.FontWeight, d.Label.Style.FontWeight);
}
template <class Row, class F>
void forEachText(const TktShapeItem<Row>& m, F&& f) {
  static const TktShapeItem<Row> d;
  f(m.Name, d.Name);
  f(m.Link, d.Link);
  f(m.LinkTarget, d.LinkTarget);
  f(m.Infobox, d.Infobox);
  f(m.Style.StrokeDasharray, d.Style.StrokeDasharray);
}
template <class Item, class F>
void forEachText(const Item& m, F&& f) {
  static const Item d;
  f(m.Name, d.Name);
}

// Heap held by a loaded document (the parser's tree is gone by then) against the file size, and
// where it goes: the item records themselves, the shapes' points texts, the items' other texts
// (their share of the chunks they are packed in: how many, how long, how many equal their
// default without sharing it), and the rest (list arrays, legend keys, the document's own
// records, the unused ends of chunks).
void BM_LoadedDocumentMemory(benchmark::State& state) {
  const std::string& text = CompactText();
  double held = 0, items = 0, points = 0, pointsChars = 0;
  double texts = 0, textCount = 0, textBytes = 0, defaultCopies = 0, recordCount = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = heapInUse();
    auto map = UserMapFromJson(text.data(), text.size());
    const size_t after = heapInUse();
    held = double(after - before);
    items = points = pointsChars = texts = textCount = textBytes = defaultCopies = 0;
    recordCount = 0;
    std::unordered_set<const void*> seen;
    auto countText = [&](const TktUtf8Text& t, const TktUtf8Text& d) {
      // Texts still sharing their field's default cost nothing; a text shared by several items
      // counts once.
      const size_t block = textBlock(t);
      if (!block || t.SharesWith(d) || !seen.insert(t.View().data()).second) return;
      texts += double(block);
      textCount += 1;
      textBytes += double(t.size());
      if (t == d) defaultCopies += 1;
    };
    map->Map.ForEachList([&](const auto& list) {
      for (const auto& item : list) {
        items += double(heapBlock(&item));
        recordCount += 1;
        forEachText(item, countText);
        if constexpr (requires { item.Points; }) {
          points += double(textBlock(item.Points));
          pointsChars += double(item.Points.size());
        }
      }
    });
    benchmark::DoNotOptimize(map.get());
  }
  const double file = double(text.size() + 26);
  state.counters["file_bytes"] = file;
  state.counters["document_bytes"] = held;
  state.counters["ratio"] = held / file;
  state.counters["item_records"] = items;
  state.counters["points_texts"] = points;
  state.counters["points_in_file"] = pointsChars;  // ASCII: one byte per character
  state.counters["item_texts"] = texts;
  state.counters["item_text_count"] = textCount;
  state.counters["item_text_bytes"] = textBytes;  // UTF-8, one byte per character here
  state.counters["default_text_copies"] = defaultCopies;  // equal to the default, not sharing it
  state.counters["records"] = recordCount;
  state.counters["rest"] = held - items - points - texts;
}
BENCHMARK(BM_LoadedDocumentMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // CPU time: one thread each, on a machine that others share.
  return bench_ratio::RunWithRatios(
      argc, argv,
      {{"BM_OurWriteCompact", "BM_RapidJsonWrite", "data file write / RapidJSON writer"},
       {"BM_OurRead", "BM_RapidJsonParse", "data file read / RapidJSON DOM parse"},
       {"BM_OurRead", "BM_RapidJsonParseDefault", "data file read / RapidJSON, default flags"}},
      /*cpuTime=*/true);
}

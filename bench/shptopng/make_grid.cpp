// Writes a synthetic shapefile of many small polygons (a jittered grid of quadrilaterals, every
// seventh with a hole) for timing the converter against other rasterisers.
// Usage: shptopng_make_grid OUT_BASE COLUMNS ROWS

#include <cstdio>
#include <cstdlib>
#include <shapefil.h>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s OUT_BASE COLUMNS ROWS\n", argv[0]);
    return 2;
  }
  const int columns = std::atoi(argv[2]), rows = std::atoi(argv[3]);
  SHPHandle shp = SHPCreate(argv[1], SHPT_POLYGON);
  DBFHandle dbf = DBFCreate(argv[1]);
  if (!shp || !dbf) return 1;
  DBFAddField(dbf, "ID", FTInteger, 10, 0);
  unsigned seed = 12345;
  auto jitter = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 16) % 1000) / 1000.0 * 0.2;
  };
  std::vector<double> xs, ys;
  std::vector<int> starts;
  int id = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c, ++id) {
      const double x0 = c + jitter(), y0 = r + jitter(), x1 = c + 0.9 - jitter(), y1 = r + 0.9 - jitter();
      xs = {x0, x0, x1, x1, x0};  // clockwise with y up: an outer ring
      ys = {y0, y1, y1, y0, y0};
      starts = {0};
      if (id % 7 == 0) {  // a counter-clockwise hole
        starts.push_back(5);
        const double h0x = x0 + 0.3, h0y = y0 + 0.3, h1x = x1 - 0.3, h1y = y1 - 0.3;
        xs.insert(xs.end(), {h0x, h1x, h1x, h0x, h0x});
        ys.insert(ys.end(), {h0y, h0y, h1y, h1y, h0y});
      }
      SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, int(starts.size()), starts.data(), nullptr,
                                     int(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
      SHPWriteObject(shp, -1, o);
      SHPDestroyObject(o);
      DBFWriteIntegerAttribute(dbf, id, 0, id);
    }
  }
  SHPClose(shp);
  DBFClose(dbf);
  return 0;
}

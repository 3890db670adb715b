#pragma once

// The shapefile converter's public interface: one C function, loaded at run time by file name
// (libShpToPng.so in the installation folder) and resolved by the name "ConvertShapeToPng".

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Progress report: percent is 0..100 (100 only once the picture is written), message is a
// zero-terminated UTF-8 line or null. The other arguments are always 0.
typedef void (*ShpToPngProgress)(int32_t unused1, int32_t percent, int32_t unused2,
                                 const char* message, int32_t unused3);

// Renders the shapes of shpPath (with its .shx beside it) into a PNG of width x height pixels.
//   reserved      must be 0
//   lineWidth     outline width in pixels (1.0 is a hairline; 0 draws no outlines), 0..64
//   regionColor   polygon fill, 0x00RRGGBB
//   borderColor   polygon outlines, lines and points, 0x00RRGGBB
//   shapesDrawn   receives the number of records drawn (may be null)
//   shapesSkipped receives the number of null records passed over (may be null)
//   progress      may be null
// Returns 0 when the picture was written to pngPath; any other value means nothing was written
// under pngPath (an earlier file there is left as it was) and the reason went to progress.
typedef int32_t (*ConvertShapeToPngFunc)(int32_t reserved, const char* shpPath,
                                         const char* pngPath, int32_t width, int32_t height,
                                         double lineWidth, uint32_t regionColor,
                                         uint32_t borderColor, int32_t* shapesDrawn,
                                         int32_t* shapesSkipped, ShpToPngProgress progress);

#if defined(SHPTOPNG_BUILD)
__attribute__((visibility("default")))
#endif
int32_t ConvertShapeToPng(int32_t reserved, const char* shpPath, const char* pngPath,
                          int32_t width, int32_t height, double lineWidth, uint32_t regionColor,
                          uint32_t borderColor, int32_t* shapesDrawn, int32_t* shapesSkipped,
                          ShpToPngProgress progress);

// Non-zero results.
enum {
  SHPTOPNG_OK = 0,
  SHPTOPNG_BAD_ARGUMENT = 1,
  SHPTOPNG_BAD_INPUT = 2,
  SHPTOPNG_NOTHING_TO_DRAW = 3,
  SHPTOPNG_WRITE_FAILED = 4
};

#ifdef __cplusplus
}
#endif

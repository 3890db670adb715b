// Background pictures from the real world: odd formats give a size or a clean refusal, and
// tiny files claiming gigantic frames never take gigantic memory.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <sys/resource.h>

#include "project/picture.h"
#include "project_test_util.h"

namespace {

// fault names the test case. readable is the expected result, and width and height are checked
// only when it is true.
struct PictureRow {
  const char* fault;
  const char* file;
  bool readable;
  int width;
  int height;
};

class SharedPictures : public ::testing::TestWithParam<PictureRow> {};

TEST_P(SharedPictures, SizeOrCleanRefusal) {
  const PictureRow& row = GetParam();
  TktPictureSize size;
  QString error;
  const bool ok = ReadPictureSize(SharedDataDir() + "images/" + row.file, size, &error);
  // The error text is printed when the result is not the expected one.
  ASSERT_EQ(ok, row.readable) << error.toStdString();
  if (ok) {
    EXPECT_EQ(size.width, row.width);
    EXPECT_EQ(size.height, row.height);
  } else {
    EXPECT_FALSE(error.isEmpty());
  }
}

// The sizes are those after EXIF rotation, so orientation 8 on a 2 x 1 picture gives 1 x 2. A
// truncated JPEG still yields its size, while a truncated PNG is refused.
INSTANTIATE_TEST_SUITE_P(
    Material, SharedPictures,
    ::testing::Values(
        PictureRow{"interlaced_png", "png_interlaced_adam7_rgba8.png", true, 32, 32},
        PictureRow{"sixteen_bit_png", "png_16bit_rgba.png", true, 32, 32},
        PictureRow{"palette_png", "png_palette_trns.png", true, 32, 32},
        PictureRow{"grey_alpha_png", "png_gray_alpha8.png", true, 32, 32},
        PictureRow{"truncated_png_refused", "png_truncated.png", false, 0, 0},
        PictureRow{"gigabyte_chunk_claim_refused", "png_huge_chunk_length.png", false, 0, 0},
        PictureRow{"progressive_jpeg", "jpeg_progressive.jpg", true, 256, 160},
        PictureRow{"twelve_bit_jpeg_refused", "jpeg_12bit.jpg", false, 0, 0},
        PictureRow{"cmyk_jpeg", "jpeg_cmyk.jpg", true, 100, 100},
        PictureRow{"exif_rotated_square", "jpeg_exif_orientation6.jpg", true, 128, 128},
        PictureRow{"exif_rotated_swaps_size", "jpeg_exif_orientation8_2x1.jpg", true, 1, 2},
        PictureRow{"truncated_jpeg_partial", "jpeg_truncated.jpg", true, 100, 100},
        PictureRow{"animated_gif_first_frame", "gif_animated_42frames.gif", true, 245, 245},
        PictureRow{"transparent_gif", "gif_transparent.gif", true, 200, 150},
        PictureRow{"gif_frame_claims_65535x1321_refused", "gif_huge_dimensions.gif", false, 0, 0},
        PictureRow{"not_a_picture", "INDEX.md", false, 0, 0}),
    [](const ::testing::TestParamInfo<PictureRow>& info) { return std::string(info.param.fault); });

qint64 VirtualSizeBytes() {
  const QByteArray status = ReadFileBytes("/proc/self/status");
  const qsizetype at = status.indexOf("VmSize:");
  if (at < 0) return -1;
  // Takes the number after "VmSize:", given in kB, and converts it to bytes: "VmSize:  123456 kB"
  // gives 123456 * 1024. Returns -1 when the line is absent.
  return status.mid(at + 7, status.indexOf('\n', at) - at - 7).trimmed().split(' ').first().toLongLong() * 1024;
}

// With the address space held to 160 MiB above what the process already maps, a decoder that
// believed a claim of 65535 x 1321 pixels (346 MB) could not even try; a picture of real size
// still decodes under the same limit.
TEST(PictureClaims, HugeClaimsNeedNoHugeMemory) {
  const qint64 mapped = VirtualSizeBytes();
  ASSERT_GT(mapped, 0);
  QTemporaryDir tmp;
  QImage control(2000, 2000, QImage::Format_RGB32);
  control.fill(Qt::darkCyan);
  ASSERT_TRUE(control.save(tmp.path() + "/control.png"));
  // The control picture is freed before the limit, so its pixels do not count against it.
  control = QImage();
  rlimit old{};
  getrlimit(RLIMIT_AS, &old);
  rlimit tight = old;
  // Lowers only the soft limit, to the current mapping plus 160 MiB.
  tight.rlim_cur = rlim_t(mapped + 160LL * 1024 * 1024);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  TktPictureSize size;
  const bool gif = ReadPictureSize(SharedDataDir() + "images/gif_huge_dimensions.gif", size);
  const bool png = ReadPictureSize(SharedDataDir() + "images/png_huge_chunk_length.png", size);
  const bool real = ReadPictureSize(tmp.path() + "/control.png", size);
  // The old limit is restored before any expectation runs, so the test framework's own reporting
  // is not held by it.
  setrlimit(RLIMIT_AS, &old);
  EXPECT_FALSE(gif);
  EXPECT_FALSE(png);
  EXPECT_TRUE(real);
  // size holds the result of the last call, the 2000 x 2000 control.
  EXPECT_EQ(size.width, 2000);
}

TEST(PictureClaims, PixelCapRefusesBeforeDecoding) {
  QTemporaryDir tmp;
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(tmp.path() + "/p.png"));
  TktPictureSize size;
  QString error;
  // The fourth argument is a pixel cap. 400 x 300 = 120000 exceeds 100000, so the picture is
  // refused before decoding, and the message gives the size.
  EXPECT_FALSE(ReadPictureSize(tmp.path() + "/p.png", size, &error, 100000));
  EXPECT_TRUE(error.contains("400 x 300"));
  EXPECT_TRUE(ReadPictureSize(tmp.path() + "/p.png", size, &error));
  EXPECT_EQ(size.width, 400);
}

// 36 megapixels lie within the 64-megapixel cap but past Qt's own default allocation limit
// (128 MB), which used to refuse them with "Unable to read image data".
TEST(PictureClaims, EveryPictureWithinTheCapOpens) {
  QTemporaryDir tmp;
  {
    // 6000 x 6000 = 36 million pixels. The inner scope frees the image before the picture is read
    // back.
    QImage image(6000, 6000, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(tmp.path() + "/big.png"));
  }
  TktPictureSize size;
  QString error;
  ASSERT_TRUE(ReadPictureSize(tmp.path() + "/big.png", size, &error)) << error.toStdString();
  EXPECT_EQ(size.width, 6000);
  EXPECT_EQ(size.height, 6000);
}

// A refusal names the picture and the reason.
TEST(PictureClaims, RefusalNamesTheFileAndTheReason) {
  QTemporaryDir tmp;
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(tmp.path() + "/Harbour Plan.png"));
  TktPictureSize size;
  QString error;
  // A cap of 1000 pixels is below 40 x 30 = 1200, so the picture is refused.
  EXPECT_FALSE(ReadPictureSize(tmp.path() + "/Harbour Plan.png", size, &error, 1000));
  EXPECT_TRUE(error.startsWith("Harbour Plan.png: ")) << error.toStdString();
  EXPECT_TRUE(error.contains("too large (40 x 30 pixels")) << error.toStdString();
  WriteFile(tmp.path() + "/notes.png", "not a picture at all");
  EXPECT_FALSE(ReadPictureSize(tmp.path() + "/notes.png", size, &error));
  EXPECT_TRUE(error.startsWith("notes.png: ")) << error.toStdString();
  // The message must go on past the file name with an actual reason.
  EXPECT_GT(error.size(), QString("notes.png: ").size()) << "no reason given";
}

}  // namespace

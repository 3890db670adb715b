// libFuzzer harness of the data-file reader: whatever the bytes, reading returns; a document
// that loads writes a text that reads back and writes the same text again; a load that fails
// says why.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "model/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  const auto map = ReadDataFileBytes(bytes, &error);
  if (!map) {
    if (error.isEmpty()) abort();
    return 0;
  }
  // One of the two written forms per input, picked by the input, keeps runs quick.
  const bool compact = size % 2 == 0;
  const QByteArray written = DataFileBytes(*map, compact);
  const auto back = ReadDataFileBytes(written, &error);
  if (!back) abort();
  if (DataFileBytes(*back, compact) != written) abort();
  return 0;
}

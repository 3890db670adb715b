# libFuzzer harnesses: the data-file reader, the project archive reader and the shapefile
# converter under AddressSanitizer and UndefinedBehaviorSanitizer. Built only in a build tree
# of their own, configured with clang and -DPF_BUILD_FUZZERS=ON (see README.md); never part of
# the default build or test run.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PF_BUILD_FUZZERS needs clang (CC=clang CXX=clang++)")
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
check_cxx_source_compiles(
  "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
  PF_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT PF_HAVE_LIBFUZZER)
  message(FATAL_ERROR "clang cannot link libFuzzer here (Debian: libclang-rt-14-dev)")
endif()

find_package(ZLIB REQUIRED)

set(PF_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# The code under test is instrumented for coverage; the harness executables also get the
# fuzzer's main.
target_compile_options(plotforge_core PRIVATE -fsanitize=fuzzer-no-link ${PF_FUZZ_SANITIZERS})
target_link_options(plotforge_core INTERFACE ${PF_FUZZ_SANITIZERS})
# Debian's RapidJSON 1.1 adds an offset to its stacks' null pointer before their first block is
# allocated (internal/stack.h, Stack::Reserve; later RapidJSON compares differently). That fires
# on every parse and is harmless, so that one check is off where RapidJSON parses.
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/model/json_reader.cpp"
                            "${CMAKE_SOURCE_DIR}/src/model/record_reader.cpp"
  TARGET_DIRECTORY plotforge_core PROPERTIES COMPILE_OPTIONS "-fno-sanitize=pointer-overflow")

set(pf_fuzz_dir "${CMAKE_SOURCE_DIR}/tests/fuzz")
function(pf_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${PF_FUZZ_SANITIZERS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer ${PF_FUZZ_SANITIZERS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
endfunction()

pf_add_fuzzer(fuzz_data_file SOURCES "${pf_fuzz_dir}/fuzz_data_file.cpp" LIBS plotforge_core)
pf_add_fuzzer(fuzz_archive SOURCES "${pf_fuzz_dir}/fuzz_archive.cpp" LIBS plotforge_core)

# The converter's sources go straight into its harness: the shared library the program loads
# cannot carry the sanitizers' runtime.
set(pf_shp "${CMAKE_SOURCE_DIR}/tools/shptopng")
pf_add_fuzzer(fuzz_shapefile
  SOURCES "${pf_fuzz_dir}/fuzz_shapefile.cpp" "${pf_shp}/shp_to_png.cpp" "${pf_shp}/shape_reader.cpp"
          "${pf_shp}/shape_painter.cpp" "${pf_shp}/png_writer.cpp"
  LIBS Qt6::Gui "${SHAPELIB_LIBRARY}" ZLIB::ZLIB)
target_include_directories(fuzz_shapefile PRIVATE "${pf_shp}" "${SHAPELIB_INCLUDE_DIR}")
target_compile_definitions(fuzz_shapefile PRIVATE QT_NO_CAST_FROM_ASCII)

# Extra link needs of the core folders.

# FTP upload (output/ftp_client.cpp).
find_package(CURL REQUIRED)
target_link_libraries(plotforge_core PUBLIC CURL::libcurl)

# Project archives are written with zlib directly (project/zip_writer.cpp).
find_package(ZLIB REQUIRED)
target_link_libraries(plotforge_core PUBLIC ZLIB::ZLIB)

# Spreadsheet import of overlays (model/overlay_import.cpp): Debian's libcsv ships no
# pkg-config file.
find_path(LIBCSV_INCLUDE_DIR csv.h REQUIRED)
find_library(LIBCSV_LIBRARY NAMES csv REQUIRED)
target_include_directories(plotforge_core SYSTEM PRIVATE "${LIBCSV_INCLUDE_DIR}")
target_link_libraries(plotforge_core PUBLIC "${LIBCSV_LIBRARY}")

# Deep-zoom tiles of big pictures (project/tiles.cpp): libvips streams pictures of any size.
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips)
target_link_libraries(plotforge_core PUBLIC PkgConfig::VIPS)

# Extra link needs of the core folders.

# FTP upload (output/ftp_client.cpp).
find_package(CURL REQUIRED)
target_link_libraries(plotforge_core PUBLIC CURL::libcurl)

# Project archives are written with zlib directly (project/zip_writer.cpp).
find_package(ZLIB REQUIRED)
target_link_libraries(plotforge_core PUBLIC ZLIB::ZLIB)

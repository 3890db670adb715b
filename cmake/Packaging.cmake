# Installation and the Debian package.
#
# The runnable installation folder (build/Plotforge) goes to <prefix>/lib/plotforge as it is,
# with links to the three programs in <prefix>/bin, the desktop entry, the MIME type of .pf5
# project files and the icons. "cpack" in the build folder makes plotforge_<version>_<arch>.deb
# with the prefix /usr (packaging/README.md).

install(DIRECTORY "${PF_INSTALL_DIR}/" DESTINATION lib/plotforge USE_SOURCE_PERMISSIONS
        PATTERN "Plotforge.ini" EXCLUDE)
# Marks the copy as installed: settings are kept per user, never in the installation folder.
install(FILES packaging/per-user-settings DESTINATION lib/plotforge)
install(CODE "
  set(pf_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${pf_root}/bin\")
  foreach(exe plotforge plotforge-cli plotforge-share-server)
    if(EXISTS \"\${pf_root}/lib/plotforge/\${exe}\")
      file(CREATE_LINK \"../lib/plotforge/\${exe}\" \"\${pf_root}/bin/\${exe}\" SYMBOLIC)
    endif()
  endforeach()
  # The build keeps its debugging information; an installed copy needs none.
  if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"${CMAKE_STRIP}\")
    foreach(bin plotforge plotforge-cli plotforge-share-server libShpToPng.so)
      if(EXISTS \"\${pf_root}/lib/plotforge/\${bin}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${pf_root}/lib/plotforge/\${bin}\")
      endif()
    endforeach()
  endif()
")
install(FILES packaging/plotforge.desktop DESTINATION share/applications)
install(FILES packaging/plotforge-mime.xml DESTINATION share/mime/packages RENAME plotforge.xml)
install(FILES packaging/plotforge.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES packaging/application-x-plotforge-project.svg
        DESTINATION share/icons/hicolor/scalable/mimetypes)

# ---- Debian package -------------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "plotforge")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Plotforge")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "authoring tool for interactive image maps")
set(CPACK_PACKAGE_DESCRIPTION
    "Plotforge places markers, labels, paths, shapes, legends and infoboxes on a picture and\n\
publishes the result as HTML5 pages, uploads it by FTP or exports it as a picture.\n\
The package holds the editor, plotforge-cli, plotforge-share-server, the page\n\
runtime, the shapefile converter, the sample projects and the language files.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plotforge developers <plotforge@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The shared libraries the programs link come from dpkg-shlibdeps; what is loaded at run time
# is named here: the embedded browser's helper process, and what opens files and addresses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin (>= 6.4), shared-mime-info, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core, qt6-image-formats-plugins")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
# cpack packs what the build made; it does not build every target (tests, benchmarks) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
include(CPack)

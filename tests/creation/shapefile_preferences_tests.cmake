# Tests of the shapefile import and preferences dialogs (included by CMakeLists.txt here).
find_library(PF_SHAPELIB_FOR_CREATION_TESTS NAMES shp REQUIRED)
pf_add_qtest(shapefile_import_test SOURCES shapefile_import_test.cpp shapefile_modal_helper.h
             LIBS ${PF_SHAPELIB_FOR_CREATION_TESTS} LABELS creation)
add_dependencies(shapefile_import_test ShpToPng)
pf_add_qtest(preferences_test SOURCES preferences_test.cpp shapefile_modal_helper.h LABELS creation)

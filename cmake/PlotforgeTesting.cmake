# Test helpers. Test executables go to <build>/tests, never into the installation folder.
set(PF_TEST_OUTPUT_DIR "${CMAKE_BINARY_DIR}/tests")

set(PF_TEST_ENV
  "PF_INSTALL_DIR=${PF_INSTALL_DIR}"
  "PF_SHARED_DATA_DIR=${PF_SHARED_DATA_DIR}"
  "PF_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "QT_LOGGING_RULES=qt.webenginecontext.info=false"
)

function(_pf_test_common target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PF_TEST_OUTPUT_DIR}")
  target_compile_definitions(${target} PRIVATE
    PF_SHARED_DATA_DIR="${PF_SHARED_DATA_DIR}"
    PF_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PF_INSTALL_DIR="${PF_INSTALL_DIR}")
endfunction()

# pf_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A GoogleTest executable for code without windows, linked to the core library.
function(pf_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE plotforge_core GTest::gtest GTest::gmock GTest::gtest_main ${ARG_LIBS})
  _pf_test_common(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${PF_TEST_ENV};QT_QPA_PLATFORM=offscreen"
                       LABELS "${ARG_LABELS}" TIMEOUT 600)
endfunction()

# pf_add_qtest(<name> SOURCES ... [LIBS ...] [WEBENGINE] [LABELS ...])
# A QtTest executable for windows and dialogs; runs offscreen. WEBENGINE tests also get the
# switches the embedded browser needs when run as root without a display.
function(pf_add_qtest name)
  cmake_parse_arguments(ARG "WEBENGINE" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE plotforge_ui plotforge_core Qt6::Test ${ARG_LIBS})
  _pf_test_common(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(env ${PF_TEST_ENV} "QT_QPA_PLATFORM=offscreen")
  if(ARG_WEBENGINE)
    list(APPEND env "QTWEBENGINE_DISABLE_SANDBOX=1"
         "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --disable-background-networking --disable-component-update")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS "${ARG_LABELS}" TIMEOUT 900)
endfunction()

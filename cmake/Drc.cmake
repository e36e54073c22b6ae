# Build conventions shared by every folder of the tree.

# The project's own code builds without warnings at this level; third-party headers come in
# as system headers and stay quiet.
add_compile_options(-Wall -Wextra)

set(DRC_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(DRC_LIB_DIR ${DRC_DIST_DIR}/Lib)
set(DRC_APP_DIR ${DRC_DIST_DIR}/drConvert)
set(DRC_SNAPIN_DIR ${DRC_APP_DIR}/SnapIns)

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${DRC_LIB_DIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/archive)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "$ORIGIN;$ORIGIN/../Lib;$ORIGIN/../../Lib;${DRC_LIB_DIR}")
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../Lib;$ORIGIN/../../Lib")

# Heavy Qt headers compiled once per target.
set(DRC_QT_PCH <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>)

# drc_platform_library(name SOURCES ... LIBS ...)
# A shared library of platform/: one copy per process, so process-wide state stays single.
function(drc_platform_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  target_precompile_headers(${name} PRIVATE ${DRC_QT_PCH})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
endfunction()

# drc_component_library(name SOURCES ... LIBS ...)
# A component library or snap-in: no "lib" prefix, so the file's base name gives its ProgID prefix.
function(drc_component_library name)
  cmake_parse_arguments(A "" "OUTPUT_DIR" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(A_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIR})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  target_precompile_headers(${name} PRIVATE ${DRC_QT_PCH})
  # Component libraries are loaded only from files and folders that nobody else may write
  # to; the build tree must not depend on the builder's umask for that.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND chmod go-w $<TARGET_FILE:${name}> $<TARGET_FILE_DIR:${name}>
    VERBATIM)
endfunction()

# Sanitizer builds run the tests several times slower; their timeouts grow with them.
set(DRC_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Multiplies every test's timeout (scripts/sanitize sets it)")

# drc_add_test(name SOURCES ... LIBS ... [TIMEOUT s] [WIDGETS] [ENV k=v ...])
# One CTest test per test program. Every test has a timeout and runs offscreen.
# WIDGETS: the test's main creates a QApplication instead of a QCoreApplication.
function(drc_add_test name)
  cmake_parse_arguments(T "WIDGETS" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${DRC_TEST_TIMEOUT_FACTOR}")
  add_executable(${name} ${T_SOURCES})
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE drc_test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE drc_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE DRC_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  # Classes unknown to a test process are looked up in a class registry of the build tree,
  # never in the user's own.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;DRC_CLASS_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-class-registry;${T_ENV}"
    LABELS "${T_LABELS}")
endfunction()

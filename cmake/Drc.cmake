# Build conventions shared by every folder of the tree.

# The project's own code builds without warnings at this level; third-party headers come in
# as system headers and stay quiet.
add_compile_options(-Wall -Wextra)

set(DRC_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(DRC_LIB_DIR ${DRC_DIST_DIR}/Lib)
set(DRC_APP_DIR ${DRC_DIST_DIR}/drConvert)
set(DRC_SNAPIN_DIR ${DRC_APP_DIR}/SnapIns)
# Per-target include roots: each holds links to the source folders that its target publishes.
set(DRC_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${DRC_LIB_DIR})
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/archive)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "$ORIGIN;$ORIGIN/../Lib;$ORIGIN/../../Lib;${DRC_LIB_DIR}")
set(CMAKE_INSTALL_RPATH "$ORIGIN;$ORIGIN/../Lib;$ORIGIN/../../Lib")

# $<LINK_LIBRARY:KEPT,lib>: a library linked for its place among the process's libraries
# rather than for symbols that its user calls, kept where the linker leaves out libraries
# whose symbols go unused (--as-needed, which Debian's compiler passes except in sanitizer
# builds).
set(CMAKE_LINK_LIBRARY_USING_KEPT "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_KEPT_SUPPORTED TRUE)

# Heavy Qt headers compiled once per target.
set(DRC_QT_PCH <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>)

# The source folder of the current CMakeLists.txt, relative to the tree: "platform/vb".
function(_drc_current_folder out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Publishes source folders to the users of a target, and to nothing else: a target sees
# the folders of the targets it links (and their public links), so a folder that includes
# a layer it does not link fails to compile. Includes are written from the tree's root
# ("platform/vb/Variant.h"), so the include root holds a link per published folder (or
# per single header, such as the export header of a library made of several folders).
function(drc_publish_folders target)
  set(root ${DRC_INCLUDE_DIR}/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Exports of a library: only what its headers mark with DRC_<EXPORT>_EXPORT
# (<folder>/<Name>Global.h) is visible outside it.
function(_drc_hidden_exports target export)
  string(TOUPPER ${export} upper)
  target_compile_definitions(${target} PRIVATE DRC_BUILD_${upper})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

function(_drc_library_common target export)
  _drc_hidden_exports(${target} ${export})
  target_precompile_headers(${target} PRIVATE ${DRC_QT_PCH})
endfunction()

# drc_shared_library(name EXPORT <NAME> SOURCES ... [PUBLIC_LIBS ...] [LIBS ...])
# A shared library of platform/ or common/, published under its own folder. Shared, so
# that process-wide state (class table, regional settings, registry handles) exists once.
function(drc_shared_library name)
  cmake_parse_arguments(A "" "EXPORT" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  if(NOT A_EXPORT)
    message(FATAL_ERROR "drc_shared_library(${name}): EXPORT is required")
  endif()
  add_library(${name} SHARED ${A_SOURCES})
  _drc_library_common(${name} ${A_EXPORT})
  _drc_current_folder(folder)
  drc_publish_folders(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
endfunction()

# drc_library_layer(name EXPORT <NAME> SOURCES ... [PUBLIC_LIBS ...] [LIBS ...])
# One folder of a component library (converter/model, converter/data, ...): compiled on its
# own, with the include folders of the layers it links, and linked into the component
# library named in drc_component_library(... LAYERS ...).
function(drc_library_layer name)
  cmake_parse_arguments(A "" "EXPORT" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
  if(NOT A_EXPORT)
    message(FATAL_ERROR "drc_library_layer(${name}): EXPORT is required")
  endif()
  add_library(${name} OBJECT ${A_SOURCES})
  _drc_library_common(${name} ${A_EXPORT})
  _drc_current_folder(folder)
  drc_publish_folders(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
endfunction()

# drc_component_library(name [EXPORT <NAME>] [OUTPUT_DIR dir] [SOURCES ...] [LAYERS ...]
#                       [PUBLIC_LIBS ...] [LIBS ...])
# A component library or snap-in: no "lib" prefix, so the file's base name gives its
# ProgID prefix. Without LAYERS it is one folder (the current one); with LAYERS it is made
# of those layers' objects and publishes their folders. A snap-in whose only exports are
# its component entries (DRC_COMPONENT_LIBRARY) needs no EXPORT and publishes no folder.
function(drc_component_library name)
  cmake_parse_arguments(A "" "EXPORT;OUTPUT_DIR" "SOURCES;LAYERS;LIBS;PUBLIC_LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  if(A_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIR})
  endif()
  if(A_EXPORT)
    _drc_hidden_exports(${name} ${A_EXPORT})
  else()
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  # A precompiled header pays off only where several files share it: each one takes more
  # disk than the rest of a small library's build.
  list(LENGTH A_SOURCES source_count)
  if(source_count GREATER 1)
    target_precompile_headers(${name} PRIVATE ${DRC_QT_PCH})
  endif()
  if(A_LAYERS)
    # Only a library that links an object library directly takes its objects: the users
    # of this one get the layers' folders and public links, and this library's symbols.
    target_link_libraries(${name} PUBLIC ${A_LAYERS})
  elseif(A_EXPORT)
    _drc_current_folder(folder)
    drc_publish_folders(${name} ${folder})
  endif()
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_LIBS})
  # Component libraries are loaded only from files and folders that nobody else may write
  # to; the build tree must not depend on the builder's umask for that.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND chmod go-w $<TARGET_FILE:${name}> $<TARGET_FILE_DIR:${name}>
    VERBATIM)
endfunction()

# Sanitizer builds run the tests several times slower; their timeouts grow with them.
set(DRC_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Multiplies every test's timeout (scripts/sanitize sets it)")

# drc_add_test(name SOURCES ... LIBS ... [TIMEOUT s] [WIDGETS] [XVFB] [ENV k=v ...])
# One CTest test per test program. Every test has a timeout and runs offscreen. A test
# sees the folders of the libraries it links, and tests/ for the shared test support.
# WIDGETS: the test's main creates a QApplication instead of a QCoreApplication.
# XVFB: the test runs on a virtual X display of its own (scripts/with-xvfb), for the
# whole system as a user starts it; it is still seen by nobody.
function(drc_add_test name)
  cmake_parse_arguments(T "WIDGETS;XVFB" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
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
  target_compile_definitions(${name} PRIVATE DRC_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(platform offscreen)
  if(T_XVFB)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-xvfb $<TARGET_FILE:${name}>)
    set(platform xcb)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  # Classes unknown to a test process are looked up in a class registry of the build tree,
  # never in the user's own.
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${platform};LC_ALL=C.UTF-8;DRC_CLASS_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-class-registry;${T_ENV}"
    LABELS "${T_LABELS}")
endfunction()

# drc_add_benchmark(name SOURCES ... LIBS ... [SMOKE_TEST test ARGS ...] [TIMEOUT s])
# A benchmark program of bench/. Its figures come from a full run by hand; SMOKE_TEST adds
# a short CTest run (label "bench") with ARGS that only proves that it still runs.
function(drc_add_benchmark name)
  cmake_parse_arguments(B "" "SMOKE_TEST;TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} drc_test_support)
  if(B_SMOKE_TEST)
    if(NOT B_TIMEOUT)
      set(B_TIMEOUT 120)
    endif()
    add_test(NAME ${B_SMOKE_TEST} COMMAND ${name} ${B_ARGS})
    set_tests_properties(${B_SMOKE_TEST} PROPERTIES TIMEOUT ${B_TIMEOUT} LABELS bench
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  endif()
endfunction()

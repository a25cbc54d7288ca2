# One helper per kind of target, so every package is built the same way. Each
# folder with a CMakeLists.txt is one target holding every source under it; a
# subfolder with a CMakeLists.txt of its own (added by its parent's with
# add_subdirectory) is a target of its own.
#
#   A Qt-free library: the engine packages, the layer kit and every model of the
#   application. It includes no Qt header and links nothing that links Qt; the
#   CTest test <package>.<folder>.QtFree (here app.feed.QtFree) checks both.
#
#     corvane_add_library(corvane_app_feed DIRS app/feed LIBS corvane_engine)
#
#   A Qt adapter: a thin library between a Qt-free model and Qt (the window, the
#   compositor, the rasteriser, QML wrappers). QT names the Qt modules it uses;
#   moc runs on its headers. Only the program, the tests and other adapters link it.
#
#     corvane_add_qt_library(corvane_app_feedqt DIRS app/feedqt QT Core Gui
#       LIBS corvane_app_feed)
#
#   The tests of a folder: one GoogleTest executable, its CTest names prefixed
#   with the package (here "app."). Fakes shared by several test programs go in
#   tests/support/ (corvane_test_support, linked by every test program), or, when
#   they need one package, in a folder of their own there declared with
#   corvane_add_test_support and linked by the tests that use them.
#
#     corvane_add_test(app_feed PREFIX app DIRS tests/app/feed
#       LIBS corvane_app_feed ENVIRONMENT QT_QPA_PLATFORM=offscreen)
#
# Precompiled headers: each kind of target shares one set, compiled once per
# build by a holder target (corvane_pch_<set>) and reused by every target of that
# kind (see _corvane_precompile). -Winvalid-pch makes a set that a target cannot
# use an error rather than a silent slowdown.

# The project's own folders, also when another project builds it with
# add_subdirectory(): generated files go under CORVANE_BINARY_ROOT.
get_filename_component(CORVANE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CORVANE_BINARY_ROOT ${PROJECT_BINARY_DIR})

set(CORVANE_PCH_STD
  <algorithm> <functional> <map> <memory> <optional> <set> <string> <string_view> <variant> <vector>)
# Everything that links the engine reads JSON and most of it runs coroutines.
set(CORVANE_PCH_ENGINE ${CORVANE_PCH_STD}
  <nlohmann/json.hpp>
  <asio/any_io_executor.hpp> <asio/awaitable.hpp> <asio/co_spawn.hpp> <asio/detached.hpp>
  <asio/dispatch.hpp> <asio/post.hpp> <asio/strand.hpp> <asio/thread_pool.hpp> <asio/use_awaitable.hpp>)
set(CORVANE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
# What the Qt adapters and their tests include most.
set(CORVANE_PCH_QT_Core <QObject> <QPointer> <QString> <QTimer> <QElapsedTimer>)
set(CORVANE_PCH_QT_Gui <QColor> <QFont> <QImage> <QPainter> <QPainterPath> <QRegion> <QTextLayout>)
set(CORVANE_PCH_QT_Widgets <QApplication> <QWidget>)

# Every target sees asio the same way, so the precompiled headers agree.
add_compile_definitions(ASIO_NO_DEPRECATED)
# The program is threaded throughout; compiling everything with -pthread (which
# libraries found through pkg-config ask for too) keeps _REENTRANT the same in
# every target and its precompiled headers.
add_compile_options(-pthread)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # asio looks for clang's coroutines in libc++'s <experimental/coroutine> only;
  # with libstdc++ the standard <coroutine> serves, as it does for GCC.
  add_compile_definitions(ASIO_HAS_CO_AWAIT=1)
endif()

function(corvane_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Winvalid-pch)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports out-of-bounds copies inside std::string's own concatenation at -O2
    # (GCC bugs 105329 and 105651); the reports are false and fixed in GCC 13.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
  endif()
  if(CORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=${CORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  # GCC's manual warns that sanitizers raise false -Wmaybe-uninitialized reports (moving a
  # disengaged std::optional<std::string>, for one); the plain build still checks it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CORVANE_SANITIZE MATCHES "undefined")
    # clang 14 cannot emit the function-type check's prologue in split coroutines
    # ("Cannot represent a difference across sections", LLVM issue 49689).
    add_compile_options(-fno-sanitize=function)
  endif()
  add_link_options(-fsanitize=${CORVANE_SANITIZE})
  if(CORVANE_SANITIZE MATCHES "thread")
    # ThreadSanitizer cannot see fences (GCC flags each one with -Wtsan). asio's fenced
    # blocks only repeat the ordering its queue locks already give, so leave them out.
    add_compile_definitions(ASIO_DISABLE_FENCED_BLOCK)
  endif()
endif()

if(CORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "CORVANE_FUZZ needs clang (CC=clang CXX=clang++): libFuzzer is part of it")
  endif()
  # Every library reports its branches to libFuzzer; the fuzz targets link its driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# corvane_sources(out dir... [HEADERS])
# The .cpp files (and with HEADERS the .h files) under the given folders, relative
# to the repository root, subfolders included except those with a CMakeLists.txt.
function(corvane_sources out)
  cmake_parse_arguments(ARG "HEADERS" "" "" ${ARGN})
  set(found)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    set(patterns ${CORVANE_ROOT}/${dir}/*.cpp)
    if(ARG_HEADERS)
      list(APPEND patterns ${CORVANE_ROOT}/${dir}/*.h)
    endif()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
    file(GLOB_RECURSE nested ${CORVANE_ROOT}/${dir}/*/CMakeLists.txt)
    foreach(list_file IN LISTS nested)
      get_filename_component(subdir ${list_file} DIRECTORY)
      set(kept)
      foreach(file IN LISTS files)
        string(FIND "${file}" "${subdir}/" at)
        if(NOT at EQUAL 0)
          list(APPEND kept ${file})
        endif()
      endforeach()
      set(files ${kept})
    endforeach()
    list(APPEND found ${files})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# corvane_link_closure(target out)
# Everything `target` links, directly or through what it links: target names and
# the libraries and files behind imported targets.
function(corvane_link_closure target out)
  set(queue ${target})
  set(seen)
  while(queue)
    list(POP_FRONT queue item)
    # Unwrap $<LINK_ONLY:x> and the like, and drop the markers of the folder a
    # link was declared in.
    while(item MATCHES "^\\$<[A-Z_]+:(.*)>$")
      set(item ${CMAKE_MATCH_1})
    endwhile()
    string(REGEX REPLACE "::@\\(.*\\)$" "" item "${item}")
    if(item STREQUAL "" OR item MATCHES "^::@" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
      list(APPEND properties LINK_LIBRARIES)
    endif()
    if(imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(configurations ${item} IMPORTED_CONFIGURATIONS)
      set(location_properties IMPORTED_LOCATION)
      foreach(configuration IN LISTS configurations)
        list(APPEND location_properties IMPORTED_LOCATION_${configuration})
      endforeach()
      foreach(property IN LISTS location_properties)
        get_target_property(location ${item} ${property})
        if(location)
          list(APPEND seen ${location})
        endif()
      endforeach()
    endif()
    foreach(property IN LISTS properties)
      get_target_property(links ${item} ${property})
      if(links)
        list(APPEND queue ${links})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Gives `target` the precompiled headers of its kind (library or test) once
# every target is declared, as what it links decides the set: Qt-free libraries
# share "engine" when they link the engine and "std" when not, Qt adapters share
# "qt_<modules>" with the adapters of the same Qt modules, tests "test", and
# tests of Qt code "test_qt_<modules>".
function(_corvane_precompile target kind)
  set_property(GLOBAL APPEND PROPERTY CORVANE_PRECOMPILED_TARGETS "${target}|${kind}")
endfunction()

function(_corvane_precompile_now target kind)
  corvane_link_closure(${target} closure)
  # The Qt modules it links. A precompiled header carries the -D flags it was
  # made with (QT_GUI_LIB, ...) and GCC refuses it where one is missing, so Qt
  # targets share a set only with targets of the same modules.
  set(modules)
  foreach(link IN LISTS closure)
    if(link MATCHES "(Private|Platform)$")
      continue()
    endif()
    if(link MATCHES "^Qt6::([A-Za-z]+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(SORT modules)
  set(qt_headers)
  set(qt_links)
  set(qt_suffix)
  foreach(module IN LISTS modules)
    list(APPEND qt_headers ${CORVANE_PCH_QT_${module}})
    list(APPEND qt_links Qt6::${module})
    string(TOLOWER ${module} lower)
    string(APPEND qt_suffix _${lower})
  endforeach()
  if(kind STREQUAL "test")
    set(set_name test)
    set(headers ${CORVANE_PCH_ENGINE} ${CORVANE_PCH_TEST} ${qt_headers})
    set(links nlohmann_json::nlohmann_json GTest::gmock ${qt_links})
    if(modules)
      set(set_name test_qt${qt_suffix})
    endif()
  elseif(modules)
    set(set_name qt${qt_suffix})
    set(headers ${CORVANE_PCH_STD} ${qt_headers})
    set(links ${qt_links})
  elseif(corvane_engine IN_LIST closure)
    set(set_name engine)
    set(headers ${CORVANE_PCH_ENGINE})
    set(links nlohmann_json::nlohmann_json)
  else()
    set(set_name std)
    set(headers ${CORVANE_PCH_STD})
    set(links)
  endif()
  set(holder corvane_pch_${set_name})
  if(NOT TARGET ${holder})
    set(source ${CORVANE_BINARY_ROOT}/pch/holder.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Compiles a set of precompiled headers for the targets that share it.\n")
    endif()
    add_library(${holder} OBJECT ${source})
    target_link_libraries(${holder} PRIVATE ${links})
    target_precompile_headers(${holder} PRIVATE ${headers})
    corvane_apply_flags(${holder})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# corvane_add_library(name DIRS dir... [LIBS lib...])
# A Qt-free static library of every .cpp under the given folders; includes are
# rooted at the repository. Registers <package>.<folder>.QtFree (the name less its
# "corvane_", "_" read as ".").
function(corvane_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  corvane_sources(sources ${ARG_DIRS} HEADERS)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CORVANE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  _corvane_precompile(${name} library)
  corvane_apply_flags(${name})

  string(REGEX REPLACE "^corvane_" "" check ${name})
  string(REPLACE "_" "." check ${check})
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIBRARY_TARGETS ${name})
  add_test(NAME ${check}.QtFree
    COMMAND ${CMAKE_COMMAND} -DROOT=${CORVANE_ROOT} "-DDIRS=${ARG_DIRS}"
      -DLINKS=${CORVANE_BINARY_ROOT}/links/${name}.links -P ${CORVANE_ROOT}/cmake/CheckQtFree.cmake)
endfunction()

# corvane_add_qt_library(name DIRS dir... QT module... [LIBS lib...])
# A Qt adapter: a static library of every .cpp under the given folders, linking
# the Qt modules named (Core, Gui, Widgets, ...), with moc run on its headers.
function(corvane_add_qt_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;QT;LIBS" ${ARGN})
  # Found for the whole build, so that tests and holders linking the adapter see them.
  find_package(Qt6 6.4 REQUIRED COMPONENTS ${ARG_QT} GLOBAL)
  corvane_sources(sources ${ARG_DIRS} HEADERS)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CORVANE_ROOT})
  list(TRANSFORM ARG_QT PREPEND "Qt6::" OUTPUT_VARIABLE qt_targets)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} ${qt_targets})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  _corvane_precompile(${name} library)
  corvane_apply_flags(${name})
  set_property(GLOBAL APPEND PROPERTY CORVANE_LIBRARY_TARGETS ${name})
endfunction()

# corvane_add_test_support(name DIRS dir... [LIBS lib...])
# A static library of fakes and helpers for tests.
function(corvane_add_test_support name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  corvane_sources(sources ${ARG_DIRS} HEADERS)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CORVANE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} GTest::gmock)
  _corvane_precompile(${name} test)
  corvane_apply_flags(${name})
endfunction()

# corvane_add_test(package [PREFIX name] DIRS dir... [LIBS lib...] [ENVIRONMENT VAR=value...]
#                  [ASAN_OPTIONS option...])
# One GoogleTest executable per package, corvane_<package>_tests; CTest names its tests
# "<prefix>.<Suite>.<Test>", the prefix being the package unless PREFIX gives another
# (the platform's several targets all test under "platform."). ASAN_OPTIONS adds to
# AddressSanitizer's options in a sanitized build (see corvane_sanitizer_defaults).
function(corvane_add_test package)
  cmake_parse_arguments(ARG "" "PREFIX" "DIRS;LIBS;ENVIRONMENT;ASAN_OPTIONS" ${ARGN})
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ${package})
  endif()
  corvane_sources(sources ${ARG_DIRS})
  set(target corvane_${package}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} corvane_test_support GTest::gmock GTest::gtest_main)
  _corvane_precompile(${target} test)
  corvane_apply_flags(${target})
  corvane_sanitizer_defaults(${target} ${ARG_ASAN_OPTIONS})
  gtest_discover_tests(${target}
    TEST_PREFIX "${ARG_PREFIX}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT 120)
endfunction()

# corvane_sanitizer_defaults(target [option...])
# In a sanitized build, compiles the sanitizers' defaults into an executable, so that
# scripts/test, ctest by hand, a debugger and a child process all see the same: the
# options below and the given ones, and the leak suppressions of tests/lsan.supp.
# Options in the environment (ASAN_OPTIONS, ...) still override single options.
function(corvane_sanitizer_defaults target)
  if(NOT CORVANE_SANITIZE MATCHES "address")
    return()
  endif()
  # intercept_strndup=0: libxkbcommon-x11, which Qt's X11 plugin loads, hands
  # strndup() an atom name that runs to the very end of the X server's reply, and
  # ASan's strndup check reads one byte past it.
  set(options detect_leaks=1 strict_string_checks=1 detect_stack_use_after_return=1 intercept_strndup=0 ${ARGN})
  list(JOIN options ":" options)
  file(READ ${CORVANE_ROOT}/tests/lsan.supp suppressions)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_sanitizer_defaults.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [==[
// Generated by corvane_sanitizer_defaults() in cmake/CorvaneHelpers.cmake.
extern "C" const char* __asan_default_options() {
    return R"(@options@)";
}
extern "C" const char* __lsan_default_suppressions() {
    return R"(@suppressions@)";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
]==] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CORVANE_ROOT}/tests/lsan.supp)
  target_sources(${target} PRIVATE ${source})
endfunction()

# corvane_add_benchmark(name SOURCES file... [LIBS lib...])
function(corvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  corvane_apply_flags(${name})
endfunction()

# corvane_add_fuzzer(name [LIBS lib...] [SEEDS pattern...])
# A libFuzzer program <name>Fuzzer from fuzz/<name>Fuzzer.cpp. The files matching
# SEEDS (globs relative to the repository root) are copied to fuzz-seeds/<name>/ in
# the build folder, their paths flattened into their names, as its seed corpus;
# fuzz-targets.txt there lists every fuzzer for scripts/fuzz.
function(corvane_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LIBS;SEEDS" ${ARGN})
  set(target ${name}Fuzzer)
  add_executable(${target} ${CORVANE_ROOT}/fuzz/${target}.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  corvane_apply_flags(${target})

  set(seedDir ${CORVANE_BINARY_ROOT}/fuzz-seeds/${name})
  file(REMOVE_RECURSE ${seedDir})
  foreach(pattern IN LISTS ARG_SEEDS)
    file(GLOB_RECURSE seeds RELATIVE ${CORVANE_ROOT} CONFIGURE_DEPENDS ${CORVANE_ROOT}/${pattern})
    if(NOT seeds)
      message(FATAL_ERROR "corvane_add_fuzzer(${name}): no seed matches ${pattern}")
    endif()
    foreach(seed IN LISTS seeds)
      string(REPLACE "/" "_" flat ${seed})
      configure_file(${CORVANE_ROOT}/${seed} ${seedDir}/${flat} COPYONLY)
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CORVANE_FUZZERS ${name})
endfunction()

# Once every target is declared (their links decide), gives each target its
# precompiled headers and writes the link closure of each library to
# links/<target>.links, for the QtFree and layering checks.
function(_corvane_finish_targets)
  get_property(entries GLOBAL PROPERTY CORVANE_PRECOMPILED_TARGETS)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" entry ${entry})
    _corvane_precompile_now(${entry})
  endforeach()
  get_property(targets GLOBAL PROPERTY CORVANE_LIBRARY_TARGETS)
  foreach(target IN LISTS targets)
    corvane_link_closure(${target} closure)
    list(JOIN closure "\n" text)
    file(CONFIGURE OUTPUT ${CORVANE_BINARY_ROOT}/links/${target}.links CONTENT "${text}\n" @ONLY)
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CORVANE_ROOT} CALL _corvane_finish_targets)

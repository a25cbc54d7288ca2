# One helper per kind of target, so every package is built the same way.

get_filename_component(CORVANE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# Headers nearly every translation unit includes; compiling them once per target
# keeps a clean build (and CI) fast.
set(CORVANE_PRECOMPILED_HEADERS
  <nlohmann/json.hpp> <string> <string_view> <vector> <optional> <map> <set> <memory>
  <functional> <variant> <algorithm>
  <asio/any_io_executor.hpp> <asio/awaitable.hpp> <asio/co_spawn.hpp> <asio/detached.hpp>
  <asio/dispatch.hpp> <asio/post.hpp> <asio/strand.hpp> <asio/thread_pool.hpp> <asio/use_awaitable.hpp>)

# Every target sees asio the same way, so the precompiled headers agree.
add_compile_definitions(ASIO_NO_DEPRECATED)

function(corvane_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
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
  add_link_options(-fsanitize=${CORVANE_SANITIZE})
  if(CORVANE_SANITIZE MATCHES "thread")
    # ThreadSanitizer cannot see fences (GCC flags each one with -Wtsan). asio's fenced
    # blocks only repeat the ordering its queue locks already give, so leave them out.
    add_compile_definitions(ASIO_DISABLE_FENCED_BLOCK)
  endif()
endif()

# corvane_sources(out dir... [HEADERS])
# The .cpp files (and with HEADERS the .h files) under the given folders, relative
# to the repository root, subfolders included.
function(corvane_sources out)
  cmake_parse_arguments(ARG "HEADERS" "" "" ${ARGN})
  set(patterns)
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    list(APPEND patterns ${CORVANE_ROOT}/${dir}/*.cpp)
    if(ARG_HEADERS)
      list(APPEND patterns ${CORVANE_ROOT}/${dir}/*.h)
    endif()
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# corvane_add_library(name DIRS dir... [EXCLUDE dir...] [LIBS lib...])
# Every .cpp under the given folders and their subfolders belongs to the library,
# except those under the EXCLUDE folders (which another target builds).
# Includes are rooted at the repository.
function(corvane_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LIBS" ${ARGN})
  corvane_sources(sources ${ARG_DIRS} HEADERS)
  foreach(dir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CORVANE_ROOT}/${dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CORVANE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} nlohmann_json::nlohmann_json)
  target_precompile_headers(${name} PRIVATE ${CORVANE_PRECOMPILED_HEADERS})
  corvane_apply_flags(${name})
endfunction()

# corvane_add_test(package [PREFIX name] DIRS dir... [LIBS lib...] [ENVIRONMENT VAR=value...])
# One GoogleTest executable per package, corvane_<package>_tests; CTest names its tests
# "<prefix>.<Suite>.<Test>", the prefix being the package unless PREFIX gives another
# (the platform's several targets all test under "platform.").
function(corvane_add_test package)
  cmake_parse_arguments(ARG "" "PREFIX" "DIRS;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ${package})
  endif()
  corvane_sources(sources ${ARG_DIRS})
  set(target corvane_${package}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} corvane_test_support GTest::gmock GTest::gtest_main)
  target_precompile_headers(${target} PRIVATE ${CORVANE_PRECOMPILED_HEADERS} <gtest/gtest.h>)
  corvane_apply_flags(${target})
  gtest_discover_tests(${target}
    TEST_PREFIX "${ARG_PREFIX}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT 120)
endfunction()

# corvane_add_benchmark(name SOURCES file... [LIBS lib...])
function(corvane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  corvane_apply_flags(${name})
endfunction()

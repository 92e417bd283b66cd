# Shared build rules: warnings, sanitizers, layer targets whose headers only their dependants can include.

add_library(brontel_options INTERFACE)
target_compile_options(brontel_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
if(BRONTEL_WERROR)
  target_compile_options(brontel_options INTERFACE -Werror)
endif()
if(BRONTEL_SANITIZE)
  target_compile_options(brontel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(brontel_options INTERFACE -fsanitize=address,undefined)
endif()

# brontel_layer(<target> <folder> [EXCLUDE <subfolders>...] [DEPS <targets>...] [PACKAGES <link items>...])
# Makes a static library of every .cpp below <folder> except those under the EXCLUDE subfolders (layers of
# their own). Its headers are reached as "<folder>/x.h" through an
# include root of the target's own, so a layer that does not link the target cannot include its headers.
function(brontel_layer target folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS;PACKAGES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(linkParent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${linkParent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  if(NOT sources)
    # A layer whose code has not been written yet still links, so its dependants can name it.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${sources} "// no sources yet\n")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PACKAGES} PRIVATE brontel_options)
endfunction()

# brontel_test(<name> SOURCES <files>... LIBS <targets>...)
function(brontel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main brontel_options)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Every test file parses the same test framework and standard headers; parse them once per target.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>
                            <functional> <map> <optional>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "BRONTEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

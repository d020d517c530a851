# Helpers shared by every folder, so a new folder only lists its files.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(ORVANTA_WARNINGS -Wall -Wextra -Wno-unused-parameter)
endif()

# orvanta_add_library(<name> SOURCES ... [DEPS ...])
# One static library per source folder; its folder's parent (src/) is the
# include root, so code includes "variables/variable_entry.h".
function(orvanta_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(${name} SYSTEM PUBLIC ${RAPIDJSON_INCLUDE_DIR})
  target_compile_options(${name} PRIVATE ${ORVANTA_WARNINGS})
  target_compile_definitions(${name} PUBLIC RAPIDJSON_HAS_STDSTRING=1)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets spdlog::spdlog fmt::fmt ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVANTA_LIBRARIES ${name})
endfunction()

# orvanta_add_test(<name> SOURCES ... [LIBS ...])
# Every test program shares one main (tests/support) that sets up an
# offscreen QApplication and a private HOME.
function(orvanta_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVANTA_WARNINGS})
  target_link_libraries(${name} PRIVATE orvanta_test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVANTA_BINARY_DIR=${PROJECT_BINARY_DIR};ORVANTA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# orvanta_add_benchmark(<name> SOURCES ... [LIBS ...])
# Benchmarks are built with everything else but never run by ctest.
function(orvanta_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# in name order, leaving out the names given.
function(orvanta_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child IN_LIST ARGN)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

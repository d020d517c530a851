# Helpers shared by every folder, so a new folder only lists its files.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(ORVANTA_WARNINGS -Wall -Wextra -Wno-unused-parameter)
endif()

# orvanta_add_library(<name> [CORE] SOURCES ... [DEPS ...])
# One static library per source folder; its folder's parent (src/) is the
# include root, so code includes "variables/variable_entry.h".
# A CORE library is part of the headless core: it links Qt Core and Gui
# (and whatever else its DEPS name), never Widgets, and depends on core
# libraries only; orvanta_check_core_libraries() holds it to that.
function(orvanta_add_library name)
  cmake_parse_arguments(ARG "CORE" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(${name} SYSTEM PUBLIC ${RAPIDJSON_INCLUDE_DIR})
  target_compile_options(${name} PRIVATE ${ORVANTA_WARNINGS})
  target_compile_definitions(${name} PUBLIC RAPIDJSON_HAS_STDSTRING=1)
  if(ARG_CORE)
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui spdlog::spdlog fmt::fmt ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY ORVANTA_CORE_LIBRARIES ${name})
  else()
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets spdlog::spdlog fmt::fmt ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANTA_LIBRARIES ${name})
endfunction()

# Fails the configuration when a core library reaches Qt Widgets or a
# library that is not part of the core, directly or through its
# dependencies (its own libraries and any other target of the build).
# Called once every library is declared.
function(orvanta_check_core_libraries)
  get_property(core GLOBAL PROPERTY ORVANTA_CORE_LIBRARIES)
  get_property(all GLOBAL PROPERTY ORVANTA_LIBRARIES)
  foreach(library ${core})
    set(pending ${library})
    set(seen "")
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      get_target_property(links ${current} LINK_LIBRARIES)
      if(NOT links)
        continue()
      endif()
      foreach(link ${links})
        if(link MATCHES "^Qt6?::Widgets$|^Qt6?::OpenGLWidgets$|^Qt6?::PrintSupport$")
          message(FATAL_ERROR "The core library ${library} links ${link} (through ${current}); "
                              "core libraries link Qt Core and Gui only.")
        endif()
        if(link IN_LIST all)
          if(NOT link IN_LIST core)
            message(FATAL_ERROR "The core library ${library} links ${link} (through ${current}), "
                                "which is not a core library.")
          endif()
          list(APPEND pending ${link})
        elseif(TARGET ${link})
          get_target_property(imported ${link} IMPORTED)
          if(NOT imported)
            list(APPEND pending ${link})
          endif()
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# orvanta_add_test(<name> [CORE|GUI] SOURCES ... [LIBS ...] [PLATFORM <platform>])
# Every test program shares one main (tests/support) that sets up a private
# HOME and the application object: an offscreen QApplication; for the tests
# of the core (CORE) a QCoreApplication without any platform plugin or
# display, so that a widget made by core code fails the test; for core tests
# that draw icons or images (GUI) an offscreen QGuiApplication. PLATFORM
# replaces ctest's platform "offscreen", e.g. by the offscreen platform with
# a screen of its own ("offscreen:configfile=<file>").
function(orvanta_add_test name)
  cmake_parse_arguments(ARG "CORE;GUI" "PLATFORM" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM offscreen)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVANTA_WARNINGS})
  if(ARG_CORE)
    # Its main has no GUI application: a widget library linked here would
    # abort the program at its first widget, so configuring refuses it.
    get_property(core GLOBAL PROPERTY ORVANTA_CORE_LIBRARIES)
    get_property(all GLOBAL PROPERTY ORVANTA_LIBRARIES)
    foreach(library ${ARG_LIBS})
      if((library IN_LIST all AND NOT library IN_LIST core) OR library MATCHES "^Qt6?::Widgets$")
        message(FATAL_ERROR "The core test ${name} links ${library}, which needs widgets; "
                            "put the tests that need it in a test program without CORE.")
      endif()
    endforeach()
    target_link_libraries(${name} PRIVATE orvanta_test_support_core ${ARG_LIBS})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    return()
  endif()
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE orvanta_test_support_gui ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE orvanta_test_support ${ARG_LIBS})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${ARG_PLATFORM}")
endfunction()

# orvanta_add_benchmark(<name> SOURCES ... [LIBS ...])
# Benchmarks are built with everything else but never run by ctest. They
# build their inputs with the tests' generators (tests/support).
function(orvanta_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVANTA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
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

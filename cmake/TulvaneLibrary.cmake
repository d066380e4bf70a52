# tulvane_library([NAME <target>] [DEPS <target>...])
# The static library of the area whose folder holds the calling CMakeLists.txt: every
# source under that folder except those of subfolders that are areas of their own (they
# have their own CMakeLists.txt). Its name is tulvane_ followed by the folder's path
# below src/ with "/" as "_", unless NAME gives one. DEPS are the libraries whose headers
# the area includes: the include check holds each area to the areas it lists here.
function(tulvane_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    file(RELATIVE_PATH below_src ${PROJECT_SOURCE_DIR}/src ${dir})
    string(REPLACE "/" "_" name "tulvane_${below_src}")
  endif()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(file IN LISTS nested)
    get_filename_component(nested_dir ${file} DIRECTORY)
    string(LENGTH "${nested_dir}/" prefix_length)
    set(kept)
    foreach(source IN LISTS sources)
      string(SUBSTRING "${source}" 0 ${prefix_length} prefix)
      if(NOT prefix STREQUAL "${nested_dir}/")
        list(APPEND kept ${source})
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()

  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tulvane_declare_area(${name} ${folder} ${ARG_DEPS})
endfunction()

# tulvane_declare_area(<target> <folder> <deps>...)
# Records an area for the include check: its folder (below the project's root), its
# library and the libraries it declares.
function(tulvane_declare_area name folder)
  set(declared)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "^tulvane_")
      list(APPEND declared ${dep})
    endif()
  endforeach()
  list(JOIN declared " " declared_text)
  set_property(GLOBAL APPEND PROPERTY TULVANE_AREAS "${folder}\t${name}\t${declared_text}")
endfunction()

# tulvane_write_area_rules(<file>)
# Writes every recorded area, one per line, for the include check.
function(tulvane_write_area_rules file)
  get_property(areas GLOBAL PROPERTY TULVANE_AREAS)
  list(JOIN areas "\n" text)
  file(WRITE ${file}.in "${text}\n")
  configure_file(${file}.in ${file} COPYONLY)
endfunction()

# GL marks test programs that open an OpenGL context. The driver, unloaded at exit,
# leaves allocations behind that the leak checker of a sanitized build can neither name
# nor tell from ours. Preloaded (after the sanitizer's runtime, which must come first)
# the software driver stays loaded to the end, what it holds stays reachable, and the
# check covers ours; where it is not found, the leaks of these programs are not checked.
if(TULVANE_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE TULVANE_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  find_file(TULVANE_GL_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri NO_DEFAULT_PATH)
endif()

# tulvane_test(<name> DIRS <dir>... DEPS <target>... [FILTER <gtest filter>] [GL])
# One test program per area from tests/<dir>/*.cpp, each test case a CTest test (those
# the filter lets through, when one is given).
function(tulvane_test name)
  cmake_parse_arguments(ARG "GL" "FILTER" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  if(NOT ARG_FILTER)
    set(ARG_FILTER "*")
  endif()
  set(properties TIMEOUT 300)
  if(ARG_GL AND TULVANE_SANITIZE)
    if(TULVANE_GL_DRIVER AND IS_ABSOLUTE "${TULVANE_ASAN_RUNTIME}"
       AND EXISTS "${TULVANE_ASAN_RUNTIME}")
      list(APPEND properties ENVIRONMENT "LD_PRELOAD=${TULVANE_ASAN_RUNTIME}:${TULVANE_GL_DRIVER}")
    else()
      list(APPEND properties ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
    endif()
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER ${ARG_FILTER}
                       PROPERTIES ${properties})
endfunction()

# scantk_library(<name> [PLUGIN] [ARCHIVE <archive>] [LINKS <targets>...]
#                [EXPORTS <patterns>...])
#
# Builds the shared library lib<name>.so from every .cpp file below
# <name>/ (the folder of the calling CMakeLists.txt).  The same sources
# also form the static archive <name>_internal (or ARCHIVE), which the
# tests link to reach the internal stages; the shared library takes that
# archive whole, so both always hold the same code.
#
# A PLUGIN is loaded by its file name (the straightener, the OCR engine):
# that name carries no version, and it is not part of the CMake package
# or of pkg-config.
#
# EXPORTS lists the symbol patterns (linker version-script globs, mangled
# names) that a library with a C interface exports; every other symbol is
# local. Hidden visibility alone lets the weak instantiations of standard
# templates out (a map's tree, a shared pointer's typeinfo), and two
# libraries loaded into one scanner application would then bind each
# other's copies.
function(scantk_library name)
  cmake_parse_arguments(ARG "PLUGIN" "ARCHIVE" "LINKS;EXPORTS" ${ARGN})
  set(archive ${name}_internal)
  if(ARG_ARCHIVE)
    set(archive ${ARG_ARCHIVE})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${archive} STATIC ${sources})
  target_include_directories(${archive}
    PUBLIC
      "${CMAKE_CURRENT_SOURCE_DIR}/include"
      "${CMAKE_CURRENT_SOURCE_DIR}"
      "${PROJECT_SOURCE_DIR}/platform/include")
  target_link_libraries(${archive} PUBLIC ${ARG_LINKS})

  # The shared library's code is all in the archive; the one source here
  # only gives the target something to compile.
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/${name}_shared.cpp")
  if(NOT EXISTS "${anchor}")
    file(WRITE "${anchor}" "// ${name} is built from ${archive}.\n")
  endif()
  add_library(${name} SHARED "${anchor}")
  add_library(scantk::${name} ALIAS ${name})
  target_link_libraries(${name} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
  target_include_directories(${name}
    INTERFACE
      "$<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>"
      "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform/include>"
      "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/scantk>")
  target_link_options(${name} PRIVATE "-Wl,--no-undefined")
  if(ARG_EXPORTS)
    list(JOIN ARG_EXPORTS ";\n    " globals)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}.exports")
    file(CONFIGURE OUTPUT "${script}"
         CONTENT "{\n  global:\n    ${globals};\n  local: *;\n};\n")
    target_link_options(${name} PRIVATE "-Wl,--version-script=${script}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${script}")
    set_property(TARGET ${name} PROPERTY SCANTK_EXPORTS "${ARG_EXPORTS}")
  endif()
  if(NOT ARG_PLUGIN)
    set_target_properties(${name} PROPERTIES
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      EXPORT_NAME ${name})
    set_property(GLOBAL APPEND PROPERTY SCANTK_LIBRARIES ${name})
  endif()
endfunction()

# Installs the libraries, their public headers, the image loader, the
# command-line tool with its man page, a CMake package
# (find_package(scantk [COMPONENTS ...]) -> scantk::lattix ...) and one
# pkg-config file per library.
include(CMakePackageConfigHelpers)

get_property(scantk_libraries GLOBAL PROPERTY SCANTK_LIBRARIES)
install(TARGETS ${scantk_libraries}
        EXPORT scantkTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
          platform/include/scantk_types.h
          platform/include/scantk_heap.h
          lattix/include/lattix.h
          sievra/include/sievra.h
          stripelon/include/stripelon.h
          tonalis/include/tonalis.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scantk)

# The components find_package(scantk COMPONENTS ...) knows: every library
# by its target name.
set(SCANTK_COMPONENTS ${scantk_libraries})
set(scantk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/scantk)
install(EXPORT scantkTargets NAMESPACE scantk:: DESTINATION ${scantk_cmake_dir})
configure_package_config_file(cmake/scantkConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/scantkConfig.cmake
  INSTALL_DESTINATION ${scantk_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/scantkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/scantkConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/scantkConfigVersion.cmake
        DESTINATION ${scantk_cmake_dir})

# pkg-config: scantk-<library>; Libs carries an rpath to the installed
# folder, so programs built with it run without LD_LIBRARY_PATH.
# The .pc file finds the prefix from its own folder, LIBDIR/pkgconfig, so
# the installed tree can move (LIBDIR is lib/x86_64-linux-gnu under /usr).
string(REGEX MATCHALL "[^/]+" scantk_pc_depth "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(SCANTK_PC_TO_PREFIX "")
foreach(part IN LISTS scantk_pc_depth)
  string(APPEND SCANTK_PC_TO_PREFIX "/..")
endforeach()
function(scantk_pkg_config name library description)
  set(SCANTK_PC_NAME ${name})
  set(SCANTK_PC_LINK ${library})
  set(SCANTK_PC_DESCRIPTION "${description}")
  configure_file(cmake/scantk-lib.pc.in ${CMAKE_CURRENT_BINARY_DIR}/scantk-${name}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/scantk-${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
foreach(lib IN LISTS scantk_libraries)
  # A library may be built under a file name of its own (scantk_mrz) and
  # describe itself in words of its own (imageio).
  get_target_property(file_name ${lib} OUTPUT_NAME)
  if(NOT file_name)
    set(file_name ${lib})
  endif()
  get_target_property(description ${lib} SCANTK_DESCRIPTION)
  if(NOT description)
    set(description "scantk ${lib} library")
  endif()
  scantk_pkg_config(${lib} ${file_name} "${description}")
endforeach()

# The installed command-line tool finds the libraries beside it in any prefix.
if(TARGET scantk)
  set_target_properties(scantk PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(FILES doc/scantk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

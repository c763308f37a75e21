# Installs the four libraries, their public headers, a CMake package
# (find_package(scantk) -> scantk::lattix ...) and pkg-config files.
include(CMakePackageConfigHelpers)

get_property(scantk_libraries GLOBAL PROPERTY SCANTK_LIBRARIES)
install(TARGETS ${scantk_libraries}
        EXPORT scantkTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
          platform/include/scantk_types.h
          lattix/include/lattix.h
          sievra/include/sievra.h
          stripelon/include/stripelon.h
          tonalis/include/tonalis.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scantk)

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

foreach(lib IN LISTS scantk_libraries)
  set(SCANTK_PC_LIB ${lib})
  configure_file(cmake/scantk-lib.pc.in ${CMAKE_CURRENT_BINARY_DIR}/scantk-${lib}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/scantk-${lib}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# The installed command-line tool finds the libraries beside it in any prefix.
if(TARGET scantk)
  set_target_properties(scantk PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
endif()

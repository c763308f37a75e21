# cmake -DBUILD_DIR=... -DWORK_DIR=... -DSOURCE_DIR=... -DGENERATOR=...
#       -DCC=... -DCXX=... [-DFLAGS=...] -P install_and_consume.cmake
#
# Installs BUILD_DIR into WORK_DIR/prefix, runs the installed scantk tool,
# then builds and runs a C and a C++ consumer through find_package(scantk)
# and through pkg-config, with nothing but the package's own flags: the
# programs must run as they are, without LD_LIBRARY_PATH. An unknown
# component must fail find_package with its name.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${shown}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
unset(ENV{LD_LIBRARY_PATH})

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(GLOB_RECURSE pc_files ${prefix}/*/scantk-lattix.pc)
list(LENGTH pc_files n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one scantk-lattix.pc under ${prefix}, found: ${pc_files}")
endif()
get_filename_component(pc_dir ${pc_files} DIRECTORY)

# 0. The installed command-line tool runs from the prefix as it is, and its
#    man page is there.
if(EXISTS ${prefix}/bin/scantk)
  run(${prefix}/bin/scantk --version)
  message(STATUS "installed scantk: ${last_output}")
  if(NOT EXISTS ${prefix}/share/man/man1/scantk.1)
    message(FATAL_ERROR "the man page scantk(1) is not installed")
  endif()
endif()

# 1. find_package(scantk): the C consumer with its components, the C++ one
#    without, and an unknown component.
foreach(consumer consumer_c consumer)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/${consumer} -B ${WORK_DIR}/${consumer}-build -G ${GENERATOR}
      -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_CXX_FLAGS=${FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}" -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/${consumer}-build)
endforeach()
run(${WORK_DIR}/consumer_c-build/c_consumer)
message(STATUS "find_package C consumer: ${last_output}")
run(${WORK_DIR}/consumer-build/consumer)
message(STATUS "find_package C++ consumer: ${last_output}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/unknown_component -B ${WORK_DIR}/unknown-build
                -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "scantk has no component frobnicate")
  message(FATAL_ERROR "an unknown component must fail clearly (${rc}):\n${out}\n${err}")
endif()

# 2. pkg-config, with the flags it gives and nothing else.
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
separate_arguments(extra UNIX_COMMAND "${FLAGS}")
run(pkg-config --cflags --libs scantk-lattix scantk-sievra scantk-stripelon scantk-tonalis scantk-mrz)
string(STRIP "${last_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
run(${CC} -std=c99 ${extra} ${SOURCE_DIR}/consumer_c/main.c ${pc_flags} -o ${WORK_DIR}/c-consumer-pkgconfig)
run(${WORK_DIR}/c-consumer-pkgconfig)
message(STATUS "pkg-config C consumer: ${last_output}")
run(pkg-config --cflags --libs scantk-lattix scantk-sievra scantk-stripelon scantk-tonalis scantk-imageio)
string(STRIP "${last_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
run(${CXX} -std=c++20 ${extra} ${SOURCE_DIR}/consumer/main.cpp ${pc_flags} -o ${WORK_DIR}/consumer-pkgconfig)
run(${WORK_DIR}/consumer-pkgconfig)
message(STATUS "pkg-config C++ consumer: ${last_output}")
file(REMOVE_RECURSE ${WORK_DIR})

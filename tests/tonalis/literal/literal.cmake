# The literal chain of OpenCV operations, as a small archive for the
# Tonalis tests and benchmark (included by both; defined once).
if(NOT TARGET tonalis_literal_chain)
  file(GLOB tonalis_literal_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
  add_library(tonalis_literal_chain STATIC ${tonalis_literal_sources})
  target_include_directories(tonalis_literal_chain PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
  target_link_libraries(tonalis_literal_chain PUBLIC tonalis_internal opencv_core opencv_imgproc)
endif()

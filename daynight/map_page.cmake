# map_page: the Map page's procedure and layouts. Included from daynight/CMakeLists.txt;
# it needs the window system, the shell services and the clock faces.
if(TARGET platform_ui AND TARGET clock_face AND EXISTS ${CMAKE_SOURCE_DIR}/platform/shell/shell.h)
  add_library(map_page STATIC map_page.cpp map_page_layout.cpp)
  target_link_libraries(map_page PUBLIC daynight clock_face platform_ui)
endif()

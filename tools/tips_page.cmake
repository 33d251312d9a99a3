# tips_page: the Tips page, its tables and its three layouts. Included from
# tools/CMakeLists.txt; it needs the window system with its controls and shell services.
if(TARGET platform_ui AND EXISTS ${CMAKE_SOURCE_DIR}/platform/shell/shell.h)
  add_library(tips_page STATIC tips_page.cpp tips_page_layout.cpp tip_table.cpp)
  target_link_libraries(tips_page PUBLIC profile_store platform)
  wendaro_test(tips_page_test SOURCES tests/tips_page_test.cpp LIBS tips_page)
endif()

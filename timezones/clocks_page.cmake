# clocks_page: the Clocks page and its three layouts. Included from timezones/CMakeLists.txt;
# it needs the clock faces and the window system with its controls and shell services.
if(TARGET clock_face AND TARGET platform_ui AND EXISTS ${CMAKE_SOURCE_DIR}/platform/shell/shell.h)
  add_library(clocks_page STATIC clocks_page.cpp clocks_page_layout.cpp)
  target_link_libraries(clocks_page PUBLIC clock_face city_catalogue tz_rules profile_store platform)
  wendaro_test(clocks_page_test SOURCES tests/clocks_page_test.cpp LIBS clocks_page test_support)
endif()

# packing_list_page: the Packing list page, its two list dialogs, the catalogue and the
# layouts. Included from tools/CMakeLists.txt; it needs the window system with its controls
# and shell services, and the main window, to which it makes its current list dialog known
# (shell/CMakeLists.txt closes that loop).
if(TARGET platform_ui AND EXISTS ${CMAKE_SOURCE_DIR}/platform/shell/shell.h)
  add_library(packing_list_page STATIC
    packing_list_page.cpp packing_lists.cpp packing_list_layout.cpp packing_catalogue.cpp position_list.cpp)
  target_link_libraries(packing_list_page PUBLIC profile_store platform)
  wendaro_test(position_list_test SOURCES tests/position_list_test.cpp LIBS packing_list_page)
  wendaro_test(packing_list_page_test SOURCES tests/packing_list_page_test.cpp LIBS packing_list_page)
endif()

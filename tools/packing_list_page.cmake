# packing_list_page: the Packing list page, its two list dialogs, the catalogue and the
# layouts. It makes its current list dialog known to the main window (shell/CMakeLists.txt
# closes that loop).
add_library(packing_list_page STATIC
  packing_list_page.cpp packing_lists.cpp packing_list_layout.cpp packing_catalogue.cpp position_list.cpp)
target_link_libraries(packing_list_page PUBLIC reference_page profile_store)
wendaro_test(position_list_test SOURCES tests/position_list_test.cpp LIBS packing_list_page test_support)
wendaro_test(packing_list_page_test SOURCES tests/packing_list_page_test.cpp LIBS packing_list_page test_support)

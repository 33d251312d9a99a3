# area_codes_page: the Area codes page, its three layouts and its table of countries.
add_library(area_codes_page STATIC area_codes_page.cpp area_codes_page_layout.cpp area_codes_table.cpp)
target_link_libraries(area_codes_page PUBLIC reference_page)
wendaro_test(area_codes_page_test SOURCES tests/area_codes_page_test.cpp LIBS area_codes_page test_support)

# conversion_page: the Conversion page, its three layouts and its unit tables.
add_library(conversion_page STATIC conversion_page.cpp conversion_page_layout.cpp conversion_tables.cpp)
target_link_libraries(conversion_page PUBLIC reference_page)
wendaro_test(conversion_page_test SOURCES tests/conversion_page_test.cpp LIBS conversion_page test_support)

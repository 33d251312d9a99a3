# clothing_page: the Clothing size page, its three layouts and its nine charts.
add_library(clothing_page STATIC clothing_page.cpp clothing_page_layout.cpp clothing_charts.cpp)
target_link_libraries(clothing_page PUBLIC reference_page)
wendaro_test(clothing_page_test SOURCES tests/clothing_page_test.cpp LIBS clothing_page test_support)

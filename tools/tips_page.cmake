# tips_page: the Tips page, its tables and its three layouts.
add_library(tips_page STATIC tips_page.cpp tips_page_layout.cpp tip_table.cpp)
target_link_libraries(tips_page PUBLIC reference_page profile_store)
wendaro_test(tips_page_test SOURCES tests/tips_page_test.cpp LIBS tips_page test_support)

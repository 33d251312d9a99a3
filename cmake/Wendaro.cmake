# Small helpers shared by the folders' CMakeLists.

# wendaro_test(name SOURCES... LIBS... [PREFIX p]): one GoogleTest program registered with
# CTest; PREFIX goes before its test names, for one test source built against two libraries.
function(wendaro_test name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  if(NOT WENDARO_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${T_PREFIX}"
    PROPERTIES ENVIRONMENT "WENDARO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# wendaro_fuzzer(name SOURCES... LIBS...): one libFuzzer target.
function(wendaro_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# wendaro_embed(target SYMBOL file): compiles `file` into `target` as the byte array
# `const unsigned char SYMBOL[]` with `const size_t SYMBOL_size` (pictures that a module
# carries as resources).
function(wendaro_embed target symbol file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/Embed.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/Embed.cmake VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

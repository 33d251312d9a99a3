# clock_face: hand shapes and rotation, the face table and the back buffer.
# Included from timezones/CMakeLists.txt; it draws, so it exists only with the drawing layer.
if(TARGET platform_gdi)
  add_library(clock_face STATIC clock_face.cpp)
  target_link_libraries(clock_face PUBLIC platform_gdi)
  # Presenting needs a window's device context from the window system.
  if(TARGET platform_ui)
    target_sources(clock_face PRIVATE back_buffer_present.cpp)
    target_link_libraries(clock_face PUBLIC platform_ui)
  endif()
  wendaro_test(clock_face_test SOURCES tests/clock_face_test.cpp LIBS clock_face)
endif()
if(TARGET clock_face)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(clock_face_bench bench/clock_face_bench.cpp)
    target_link_libraries(clock_face_bench PRIVATE clock_face benchmark::benchmark)
  endif()
endif()

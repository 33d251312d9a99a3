# Installing and packaging: the programs in bin/, the platform library and the Today item
# in a private lib/tarvo-wendaro/, the installation data in share/tarvo-wendaro/ (the
# programs seed their device directory from it), a menu entry per program, the icon in
# the hicolor theme and the manual page. `cpack -G DEB` in the build directory makes the
# Debian package. Included last, so that it sees every target the tree builds.

set(WENDARO_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/tarvo-wendaro)
set(desktop ${CMAKE_SOURCE_DIR}/data/desktop)

# What running needs, and nothing that only tests or measures: `./run.sh` builds this.
add_custom_target(programs)
add_dependencies(programs data)

install(TARGETS platform_ui LIBRARY DESTINATION ${WENDARO_PRIVATE_LIBDIR})
foreach(program wendaro todayhost)
  if(TARGET ${program})
    add_dependencies(programs ${program})
    add_dependencies(${program} data)
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${WENDARO_PRIVATE_LIBDIR}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${desktop}/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endif()
endforeach()
# The local bridge to the public weather and rate sources installs itself (feeds/).
if(TARGET wendaro-feeds)
  add_dependencies(programs wendaro-feeds)
endif()
if(TARGET todayitem)
  add_dependencies(programs todayitem)
  set_target_properties(todayitem PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS todayitem LIBRARY DESTINATION ${WENDARO_PRIVATE_LIBDIR})
endif()
install(DIRECTORY ${desktop}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${desktop}/wendaro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME tarvo-wendaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "travel companion: world clocks, day/night map, weather, currencies and more")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvo Wendaro puts a handheld travel companion on the desktop: the local time and two\n"
    "chosen cities with analog clocks, a day/night world map, weather forecasts and\n"
    "currency rates from configurable services, a tip calculator, packing lists,\n"
    "dialling codes, clothing sizes and unit conversions, with a Today-screen item.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "Tarvo Wendaro developers <wendaro@invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The dependencies are read from the libraries the programs actually link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/platform/window)
# The dialogs are laid out for the narrow face of fonts-liberation (fonts-liberation2 has
# none): without it every text is wider and many are cut. The manual opens with the
# desktop's opener.
# libcurl is loaded at the first request rather than linked, so it is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The feeds' socket unit is enabled for every user's session, and disabled on removal.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${desktop}/postinst;${desktop}/prerm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

# A .deb of the install rules (cmake/Install.cmake), built by `cpack -G DEB` in
# the build folder or by scripts/package. Its dependencies come from
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellora)
set(CPACK_PACKAGE_VENDOR Brambleton)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brambleton <support@brambleton.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brambleton <support@brambleton.example>")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# One package per install component: vellora (main) always, vellora-eds (the
# desktop calendars' plugin) where it was built. Each description's first line
# is its summary.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME vellora)
set(CPACK_DEBIAN_MAIN_DESCRIPTION "publishes a calendar and contacts as linked web pages
Vellora for Outlook publishes one person's calendar (an iCalendar file) and
contacts (a vCard file) as static, linked HTML pages, and copies them to a
file-server folder or uploads them to an FTP server, on demand or on a timer.

The package holds the window program, which lives in the notification area,
and vellora-publish, which runs one pass without a window.")
set(CPACK_DEBIAN_MAIN_PACKAGE_SUGGESTS vellora-eds)
set(CPACK_DEBIAN_EDS_PACKAGE_NAME vellora-eds)
set(CPACK_DEBIAN_EDS_PACKAGE_SOURCE vellora)
set(CPACK_DEBIAN_EDS_PACKAGE_DEPENDS "vellora (= ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
set(CPACK_DEBIAN_EDS_DESCRIPTION "reads this computer's calendars for Vellora for Outlook
This plugin lets Vellora for Outlook and vellora-publish read the calendars
and address books that Evolution Data Server keeps for the desktop (GNOME
Calendar, Evolution, and the online accounts signed in there), in place of
calendar files.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brambleton.example/vellora/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when first called, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.66.0), libssl3 (>= 3.0.0)")
# The previews open the browser through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)

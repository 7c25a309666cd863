# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `make package` runs CPack's DEB generator over the install rules. The
# dependencies come from the shared libraries the programs and the module link (dpkg-shlibdeps).
set(BRAXEL_DEB_REVISION 1)
set(BRAXEL_DEB_VERSION ${PROJECT_VERSION}-${BRAXEL_DEB_REVISION})

# The package's own documents: the copyright file and the Debian changelog, compressed as policy
# asks (gzip -9n, so the package builds the same twice).
execute_process(COMMAND date -u -R -d "${BRAXEL_RELEASE_DATE} 12:00:00"
                OUTPUT_VARIABLE BRAXEL_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb_docs ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${deb_docs}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${deb_docs}/changelog.Debian.gz
  COMMAND gzip -9n -k -f ${deb_docs}/changelog.Debian
  DEPENDS ${deb_docs}/changelog.Debian ${CMAKE_CURRENT_LIST_DIR}/changelog.in)
add_custom_target(braxel_deb_docs ALL DEPENDS ${deb_docs}/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${deb_docs}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/braxel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME braxel)
set(CPACK_PACKAGE_VENDOR "Tarnwell, Inc.")
set(CPACK_PACKAGE_CONTACT "Braxel maintainers <braxel@tarnwell.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch image converter")
set(CPACK_PACKAGE_DESCRIPTION "Braxel converts images between formats and applies image operations to
them, one file or whole folders with their subfolders at a time. A job is
a list of items that each name an input and an output and either convert,
apply one of about fifty special processes (resize, rotate, colour,
effects, filters) or launch a program; every outcome is logged.

It reads and writes JPEG, PNG, TIFF, GIF, BMP, JPEG 2000, WebP, AVIF,
JPEG XL, PCX, Targa and Sun raster files, and reads HEIC, icons and
cursors. Jobs are saved as files and run again from the Qt desktop
program, the command line, a scheduler or a D-Bus automation service.")
# Installed with DESTDIR under the prefix /usr, so that the D-Bus activation file written at install
# time names the installed program.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${BRAXEL_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tarnwell.com/braxel/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens the help pages and pictures; the session bus starts the automation service.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, dbus-user-session")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

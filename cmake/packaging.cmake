# The Debian package (cpack -G DEB, run by scripts/package). The library
# dependencies come from dpkg-shlibdeps; the only one named here is data the
# program reads at run time: the DejaVu font that the PDF printer target embeds.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvant)
set(CPACK_PACKAGE_VENDOR "The Korvant authors")
set(CPACK_PACKAGE_CONTACT "The Korvant authors <korvant@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen catalogue of a personal software collection")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# CPack puts the summary above this and indents it as a control field.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Korvant keeps one record for each program you own: its name, type, disk
number, location, purchase date and price, the other programs on the same
disk, four marks, an opinion and remarks. Records are typed into an 80 x 25
colour form in the terminal, found again by name or by searching, changed
or deleted, and printed as 132-column lists, sorted on any field by the
companion sort program.

It is a port of an old DOS program: the screens, keys and the three data
files are the old ones, so a catalogue from the old machine opens as it is.")

# Debian wants the manual page compressed and a copyright file and a
# changelog in the documentation folder; cmake --install leaves the page
# plain, so these are made in the package's staging tree only.
set(KORVANT_PACKAGE_DATE "Thu, 24 Dec 2026 00:00:00 +0000")
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian_files.cmake.in ${CMAKE_BINARY_DIR}/packaging/debian_files.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/packaging/debian_files.cmake)

include(CPack)

# Install rules and the Debian package "ralo3" (cpack -G DEB). Included by the top CMakeLists once the
# program targets exist.
set(RALO_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)

foreach(program ralo ralo-cli)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/program.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ralo3.svg)
# The same entry and MIME type the settings dialog writes for one user, here starting "ralo" from the PATH.
install(FILES ${RALO_DESKTOP_DIR}/cz.ralo.Ralo3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RALO_DESKTOP_DIR}/ralo3-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ralo3.xml)
install(FILES ${RALO_DESKTOP_DIR}/cz.ralo.Ralo3.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ralo3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ralo")
set(CPACK_PACKAGE_CONTACT "Ralo 3 developers <ralo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of home video cassettes (Czech user interface)")
# CPack puts the summary first and indents these lines itself; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ralo 3 keeps a catalogue of home video cassettes: every tape with its number,
label and length, and the films on it with their tape positions, title, genre
and SP/LP speed. It computes the free tape, sorts and searches the films,
exports the list as text and prints it and the cassette labels.

The package also holds ralo-cli, which reads, converts and exports catalogue
files without a window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Listed by hand rather than by dpkg-shlibdeps, so that a sanitizer build packages the same way. The
# platform plugin and Qt's Czech translation are loaded at run time and no linker sees them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation, libc6, libstdc++6")
# The triggers of shared-mime-info, desktop-file-utils and the icon cache pick the files up.
include(CPack)

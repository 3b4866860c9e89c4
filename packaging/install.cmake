# Install rules and the Debian package "ralo3" (cpack -G DEB). Included by the top CMakeLists once the
# program targets exist. packaging/README.md says why the package looks as it does.
set(RALO_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)
set(RALO_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/ralo3)
# A placeholder (example.org is reserved for examples): a real release names its maintainer here, in the
# changelog's trailer line and in the copyright's Upstream-Contact (packaging/README.md).
set(RALO_MAINTAINER "Ralo 3 developers <ralo3@example.org>")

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

# Manual pages and the changelog, compressed as Debian wants them: the most, and without a time stamp,
# so the same sources give the same package.
find_program(RALO_GZIP gzip REQUIRED)
set(RALO_MAN_PAGES ralo.1 ralo-cli.1 cs/ralo.1 cs/ralo-cli.1)
set(ralo_compressed)
foreach(page ${RALO_MAN_PAGES})
    set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
    get_filename_component(dir ${page} DIRECTORY)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man/${dir}
        COMMAND ${RALO_GZIP} -9nc ${PROJECT_SOURCE_DIR}/man/${page} > ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/man/${page} VERBATIM)
    list(APPEND ralo_compressed ${out})
    if(dir STREQUAL "")
        install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    else()
        install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/${dir}/man1)
    endif()
endforeach()
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${RALO_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog_gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(ralo_package_files ALL DEPENDS ${ralo_compressed} ${changelog_gz})

install(FILES ${changelog_gz} ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${RALO_PACKAGE_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${RALO_PACKAGE_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/cli/README.md DESTINATION ${RALO_PACKAGE_DOC_DIR} RENAME README.ralo-cli.md)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ralo3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ralo")
set(CPACK_PACKAGE_CONTACT "${RALO_MAINTAINER}")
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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RALO_MAINTAINER}")
# Folders as Debian has them, whatever the umask of the machine that builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the programs link come from dpkg-shlibdeps, with the versions their symbols need. What is
# loaded at run time no linker sees, so it is named here: the platform plugins, the SVG plugins that draw
# the icons, Qt's Czech translation and the metric-compatible print fonts. No Homepage: there is no real
# one yet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6 (>= 6.4), qt6-translations-l10n, fonts-liberation")
# The desktop's own file dialogs on GTK desktops; the native platform plugin on Wayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
# The triggers of shared-mime-info, desktop-file-utils and the icon cache pick the files up.
include(CPack)

# Installing the programs as a Linux desktop expects them, and the Debian
# package CPack makes of that same install.
#
#   <prefix>/lib/corvanworks/   zindle, vorra, vorranet and their sounds, nothing else:
#                               the menu lists the programs of its current
#                               directory, and the game starts the menu there
#   <prefix>/games/             launchers that start each program in that folder
#   <prefix>/share/...          desktop entry, icon, AppStream data, man pages,
#                               copyright and changelog
#
# The folder is not ${CMAKE_INSTALL_LIBDIR}: on Debian that is a multiarch
# folder, and this one is private to the programs.
include(GNUInstallDirs)

set(CORVANWORKS_VERSION 0.1.0)
set(CORVANWORKS_PROGRAM_DIR lib/corvanworks CACHE STRING
    "Folder of the programs and their sounds, relative to the install prefix")
set(CORVANWORKS_LAUNCHER_DIR games CACHE STRING
    "Folder of the launchers zindle and vorra, relative to the install prefix")
set(CORVANWORKS_ID example.corvanworks.games)
# Installed folders are the same for everyone, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

# Man pages (which name the version) and the changelog are installed
# compressed, without a timestamp, so the same sources give the same package.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(source man/zindle.6 man/vorra.6 man/vorranet.6 changelog)
  get_filename_component(name ${source} NAME)
  configure_file(${packaging_dir}/${source} ${packaging_out}/${name} @ONLY)
  add_custom_command(
    OUTPUT ${packaging_out}/${name}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -k -f ${packaging_out}/${name}
    DEPENDS ${packaging_out}/${name}
    VERBATIM)
  list(APPEND compressed ${packaging_out}/${name}.gz)
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${compressed})

install(FILES ${packaging_out}/zindle.6.gz ${packaging_out}/vorra.6.gz ${packaging_out}/vorranet.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging_out}/changelog.gz ${packaging_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${packaging_dir}/${CORVANWORKS_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging_dir}/${CORVANWORKS_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The launchers and the desktop entry name the folders of the install itself,
# so they are written when it runs, with its prefix.
configure_file(${packaging_dir}/install_launchers.cmake.in ${packaging_out}/install_launchers.cmake @ONLY)
install(SCRIPT ${packaging_out}/install_launchers.cmake)

# The Debian package: the same install under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvanworks)
set(CPACK_PACKAGE_VERSION ${CORVANWORKS_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvanworks developers <dev@corvanworks.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "talking game menu and board game for blind players")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${packaging_dir}/description.txt)
# The install runs with the package's own prefix, which the launchers name,
# into a staging folder given as DESTDIR.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
# CPack packages the build as it stands, as cmake --install does: it never
# rebuilds a tree that tests may be running from.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs were linked with, as dpkg-shlibdeps finds them,
# and the voices, which libespeak-ng reads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS espeak-ng-data)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# What `cmake --install` and the Debian package put where: the programs in bin, the data
# (assets/ as a whole: language files, scripts, pages, pictures) in share/varnel, where the
# installed program looks for it, and the desktop's entry, icons, metadata and manual pages.
include(GNUInstallDirs)

# The programs: the game and its tools, and the online services (one command, nothing else to
# start).
install(TARGETS varnel varnel-uci varnel-perft varnel-services
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/varnel)

install(FILES ${PROJECT_SOURCE_DIR}/dist/org.varnel.Varnel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/dist/org.varnel.Varnel.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/dist/org.varnel.Varnel.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dist/org.varnel.Varnel.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/varnel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME varnel.png)
endforeach()
foreach(page varnel varnel-uci varnel-perft varnel-services)
  configure_file(${PROJECT_SOURCE_DIR}/dist/man/${page}.6 ${PROJECT_BINARY_DIR}/dist/man/${page}.6
                 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/dist/man/${page}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD-PARTY.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VENDOR "The Varnel developers")
set(CPACK_PACKAGE_CONTACT "The Varnel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess on a 3D table where two robot arms move the pieces")
set(CPACK_PACKAGE_INSTALL_DIRECTORY varnel)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, from the programs' links
# The fonts are found at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-dejavu-core")
# ca-certificates: the system store that https:// services are verified against by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk, fonts-noto-color-emoji, libgl1-mesa-dri, ca-certificates")
include(CPack)

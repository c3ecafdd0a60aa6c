# Installation and the Debian package: the two programs, tavo-prepare (makes a program
# directory with the default files and can start the draw screen there), the default
# presentation files, the desktop entry, the AppStream metainfo and the icon.
include(GNUInstallDirs)

install(TARGETS tavo tavo-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS packaging/tavo-prepare DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TAVO_DEFAULTS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavo/defaults)
install(FILES packaging/app.tavo.Tavo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/app.tavo.Tavo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TAVO_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
    RENAME app.tavo.Tavo.png)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavo)

set(CPACK_PACKAGE_NAME tavo)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Tavo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Prize draws for live events")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tavo maintainers <tavo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Sound goes through Qt Multimedia's GStreamer back end: WAV and MP3 from the good plugins,
# MIDI through the bad plugins' FluidSynth with a General MIDI soundfont.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-plugins-bad, fluid-soundfont-gm, qt6-image-formats-plugins, pulseaudio | pipewire-pulse")
include(CPack)

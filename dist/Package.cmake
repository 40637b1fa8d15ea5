# The Debian packages (scripts/package.sh runs `cpack -G DEB`): salspura, the programs and what
# an install adds for them, and salspura-data (Architecture: all), the generated pictures and
# music, which are the same on every architecture and most of the bytes. Stripped, with library
# dependencies read from the binaries by dpkg-shlibdeps. With SOURCE_DATE_EPOCH set, CPack
# stamps every file and archive member with it, so two builds give the same bytes.
set(CPACK_PACKAGE_NAME salspura)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Salspura authors")
set(CPACK_PACKAGE_CONTACT "Salspura authors <dev@salspura.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "textmode demo timed to its own soundtrack")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not a Debian-native package: the packaging's own revision follows the upstream version.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SALSPURA_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program data)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME salspura)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME salspura-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
# The show draws with the 8x8 font compiled into it; mp4 needs ffmpeg. The data is exactly the
# version the program was built with (the pictures' sizes and the music's length are the show's).
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "salspura-data (= ${PROJECT_VERSION}-${SALSPURA_DEBIAN_REVISION})")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS ffmpeg)
# The body only: CPack puts the summary line above it and indents it for the control file.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "A real-time demo on an 80x50 character screen in 16 colours: fire, plasma,
star streaks, a particle fountain, rotating bars, two rotozoomers, pictures
drawn in coloured blocks, a spectrum analyser and a small snake game, all
timed to the beat of its soundtrack.

It runs in a terminal or in a window, and renders itself offline into
frame files, PNG stills, asciicast recordings or video (with ffmpeg),
exactly reproducible. The package also holds rawconv, which converts the
show's pictures to and from PNG.")
set(CPACK_DEBIAN_DATA_DESCRIPTION "The pictures and the soundtrack of the salspura textmode demo, generated
when the program is built. They are the same on every architecture.")
include(CPack)

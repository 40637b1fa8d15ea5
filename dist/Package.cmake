# The Debian package (scripts/package.sh runs `cpack -G DEB`): the install tree under /usr,
# stripped, with library dependencies read from the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME salspura)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Salspura authors")
set(CPACK_PACKAGE_CONTACT "Salspura authors <dev@salspura.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "textmode demo timed to its own soundtrack")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window and the png and xb captures draw with the console's VGA 8x8 font; mp4 needs ffmpeg.
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-setup-linux)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
# The body only: CPack puts the summary line above it and indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A real-time demo on an 80x50 character screen in 16 colours: fire, plasma,
star streaks, a particle fountain, rotating bars, two rotozoomers, pictures
drawn in coloured blocks, a spectrum analyser and a small snake game, all
timed to the beat of its soundtrack.

It runs in a terminal or in a window, and renders itself offline into
frame files, PNG stills, asciicast recordings or video (with ffmpeg),
exactly reproducible. The package also holds rawconv, which converts the
show's pictures to and from PNG.")
include(CPack)

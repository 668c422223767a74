# The Debian package: `cpack -G DEB` in a build folder. Its Depends come from the programs'
# shared libraries (dpkg-shlibdeps), not from a list kept by hand.
set(CPACK_PACKAGE_NAME kivrel)
set(CPACK_PACKAGE_VENDOR "The Kivrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop calculator for determinants of square matrices")
# Debian wants the lines of the extended description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Kivrel edits square matrices of 32-bit floats in a grid and computes their
determinants in parallel. kivrel-det computes the same values for matrix files
and text matrices on the command line, with no display.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A reserved domain: the package names no real person's address, nor a real site.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Kivrel developers <maintainers@kivrel.invalid>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kivrel.invalid/")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the windows ask for (fontconfig finds another one without them), and the icon theme
# whose folders the icons go to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, hicolor-icon-theme")
include(CPack)

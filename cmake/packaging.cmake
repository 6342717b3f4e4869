# SPDX-License-Identifier: MIT
# Install and package. cmake --install puts the program and the library
# tools in bin/, the manual pages in share/man/man1/, the README, the
# documents of doc/ and the examples in share/doc/dravolin/; cpack -G DEB
# makes a Debian package of the same tree.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_release.cmake)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS dravolin dravolin-csv2dbf dravolin-dbf2csv
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS dravolin-signatures RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages name the installed examples, so they are made when the
# prefix is known: at install time (cpack installs into /usr).
find_program(DRAVOLIN_GZIP gzip)
install(CODE "set(DRAVOLIN_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
              set(DRAVOLIN_PAGE_DIR \"${PROJECT_BINARY_DIR}/man\")
              set(DRAVOLIN_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
              set(DRAVOLIN_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
              set(DRAVOLIN_GZIP \"${DRAVOLIN_GZIP}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_manual_pages.cmake)

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The reference beside it, where the README's links find it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
# The licence, as Debian's machine-readable copyright file: the same text as
# LICENSE, under the name Debian gives the MIT licence's wording (Expat).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE dravolin_licence)
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" dravolin_licence_terms
       "${dravolin_licence}")
string(REGEX REPLACE "\n+$" "" dravolin_licence_terms "${dravolin_licence_terms}")
string(REPLACE "\n\n" "\n.\n" dravolin_licence_terms "${dravolin_licence_terms}")
string(REPLACE "\n" "\n " dravolin_licence_terms "${dravolin_licence_terms}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: dravolin\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 The Dravolin developers\n"
     "License: Expat\n"
     " ${dravolin_licence_terms}\n")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# Only the example's own files, never the outputs of a run in examples/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.CON" PATTERN "*.LAY" PATTERN "LIBRARY.DBF" PATTERN "library.csv"
        PATTERN "MEASURED.CSV" PATTERN "SIGNATURES.png")

# A packager names themselves here; the default is a domain kept for examples.
# A build directory that still holds the old default at localhost, which
# lintian refuses, takes the new one.
if(DRAVOLIN_MAINTAINER STREQUAL "Dravolin maintainers <dravolin@localhost>")
  unset(DRAVOLIN_MAINTAINER CACHE)
endif()
set(DRAVOLIN_MAINTAINER "The Dravolin developers <dravolin@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
set(CPACK_PACKAGE_NAME dravolin)
set(CPACK_PACKAGE_VENDOR "Dravolin")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT ${DRAVOLIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert a library of deep levels into TeX or text tables")
# The summary line comes from the one above; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dravolin converts a library of deep-level defects in semiconductors, measured
by deep-level transient spectroscopy (DLTS) and kept as a dBASE III table,
into LaTeX tabular environments or plain-text tables, with the peak
temperature for a rate window and the emission time constant at a
temperature computed for every level. dravolin-dbf2csv and dravolin-csv2dbf
keep a library as text and back; dravolin-signatures draws the Arrhenius plot
of the selected levels and ranks them against measured points.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the example documents (inputenc, cmap, lmodern) and the signature plot
# (pgfplots) need to compile.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "texlive-latex-recommended, lmodern, texlive-pictures")
# The package is made by the project itself, so it is a native one: its
# version is the release's, without a Debian revision, and its Debian
# changelog is changelog.gz (changelog.Debian.gz belongs to a package that
# Debian makes of someone else's release).
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
if(DRAVOLIN_GZIP)
  # -n keeps the name and time out, so the package is the same on every build.
  execute_process(COMMAND ${DRAVOLIN_GZIP} -9nc ${PROJECT_BINARY_DIR}/changelog
                  OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${PROJECT_BINARY_DIR}/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
include(CPack)

# SPDX-License-Identifier: MIT
# The Windows release. cpack -G ZIP on the Windows build makes
# dravolin-4.0-win64.zip: the four programs (stripped) at its top, the
# examples in examples\, the reference in doc\ and the manual pages as HTML
# in manual\, with README.txt and LICENSE.txt. The texts get CR LF line
# ends, as every Windows editor shows them.
install(TARGETS dravolin dravolin-csv2dbf dravolin-dbf2csv dravolin-signatures
        RUNTIME DESTINATION .)
# Only the example's own files, never the outputs of a run in examples/.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        FILES_MATCHING PATTERN "*.CON" PATTERN "*.LAY" PATTERN "LIBRARY.DBF" PATTERN "library.csv"
        PATTERN "MEASURED.CSV" PATTERN "SIGNATURES.png")

set(dravolin_release_dir ${PROJECT_BINARY_DIR}/release)

# source (a path below the source tree) written to destination below the
# release directory with CR LF line ends.
function(dravolin_text_with_crlf source destination)
  # file(READ) gives the lines without a CR; each gets one again.
  file(READ ${PROJECT_SOURCE_DIR}/${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${dravolin_release_dir}/${destination} "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/${source})
endfunction()

dravolin_text_with_crlf(README.md README.txt)
dravolin_text_with_crlf(LICENSE LICENSE.txt)
install(FILES ${dravolin_release_dir}/README.txt ${dravolin_release_dir}/LICENSE.txt DESTINATION .)
file(GLOB dravolin_documents CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/doc/*.md)
foreach(document ${dravolin_documents})
  dravolin_text_with_crlf(${document} ${document})
  install(FILES ${dravolin_release_dir}/${document} DESTINATION doc)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION doc FILES_MATCHING PATTERN "*.png")

# The manual pages as HTML. The pages name the examples where they are in
# the unpacked folder.
find_program(DRAVOLIN_MANDOC mandoc)
if(DRAVOLIN_MANDOC)
  set(CMAKE_INSTALL_FULL_DOCDIR ".")
  file(MAKE_DIRECTORY ${dravolin_release_dir}/man1 ${dravolin_release_dir}/manual)
  foreach(page dravolin.1 dravolin-csv2dbf.1 dravolin-dbf2csv.1 dravolin-signatures.1)
    set(source ${PROJECT_SOURCE_DIR}/man/${page}.in)
    if(NOT EXISTS ${source})
      set(source ${PROJECT_SOURCE_DIR}/man/${page})
    endif()
    configure_file(${source} ${dravolin_release_dir}/man1/${page} @ONLY)
  endforeach()
  foreach(page dravolin.1 dravolin-csv2dbf.1 dravolin-dbf2csv.1 dravolin-signatures.1)
    # From the release directory, so that a page that is another's alias
    # (.so man1/...) finds it.
    execute_process(COMMAND ${DRAVOLIN_MANDOC} -T html man1/${page}
                    WORKING_DIRECTORY ${dravolin_release_dir}
                    OUTPUT_FILE ${dravolin_release_dir}/manual/${page}.html
                    COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${dravolin_release_dir}/manual/${page}.html DESTINATION manual)
  endforeach()
else()
  message(WARNING "mandoc not found (Debian: mandoc): the Windows zip has no manual pages.")
endif()

set(CPACK_PACKAGE_NAME dravolin)
set(CPACK_PACKAGE_VENDOR "Dravolin")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME dravolin-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)

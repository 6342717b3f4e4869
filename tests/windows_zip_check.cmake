# SPDX-License-Identifier: MIT
# The Windows release as a user gets it: cpack -G ZIP on the Windows build,
# the zip unpacked, its files and their line ends checked, and dravolin.exe
# from the unpacked folder run under Wine on each example configuration,
# whose outputs must be the stored outputs of the Linux program byte for byte.
# Run by ctest with -DBINARY_DIR -DSOURCE_DIR -DCPACK -DWINE -DOBJDUMP.
set(scratch ${BINARY_DIR}/windows-zip-check)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch}/unpacked)

execute_process(COMMAND ${CPACK} -G ZIP --config ${BINARY_DIR}/CPackConfig.cmake -B ${scratch}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(zip ${scratch}/dravolin-4.0-win64.zip)
if(NOT status EQUAL 0 OR NOT EXISTS ${zip})
  message(FATAL_ERROR "cpack -G ZIP did not make ${zip}:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zip} WORKING_DIRECTORY ${scratch}/unpacked
                COMMAND_ERROR_IS_FATAL ANY)
set(top ${scratch}/unpacked)

# Every file, so that a stray one (a Unix layout, a gzipped page) shows.
set(expected
    LICENSE.txt README.txt dravolin-csv2dbf.exe dravolin-dbf2csv.exe dravolin-signatures.exe
    dravolin.exe manual/dravolin-csv2dbf.1.html manual/dravolin-dbf2csv.1.html
    manual/dravolin-signatures.1.html manual/dravolin.1.html)
foreach(example DRAVOLIN.CON FRAMED.CON FRAMED.LAY LIBRARY.DBF MEASURED.CSV PLAIN.CON PLAIN.LAY
                ROWS.CON SIGNATURES.png TEX.LAY TEXROWS.LAY library.csv)
  list(APPEND expected examples/${example})
endforeach()
file(GLOB documents RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/doc/*.md ${SOURCE_DIR}/doc/*.png)
list(APPEND expected ${documents})
list(SORT expected)
file(GLOB_RECURSE files RELATIVE ${top} ${top}/*)
list(SORT files)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "the zip holds\n  ${files}\nnot\n  ${expected}")
endif()

# The texts: the source's lines, each ending in CR LF.
foreach(pair "README.md:README.txt" "LICENSE:LICENSE.txt" "doc/windows.md:doc/windows.md")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 text)
  file(READ ${SOURCE_DIR}/${source} original)
  string(REPLACE "\n" "\r\n" crlf "${original}")
  file(WRITE ${scratch}/expected.txt "${crlf}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${top}/${text} ${scratch}/expected.txt
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${text} is not ${source} with CR LF line ends")
  endif()
endforeach()

# The programs are stripped: no debug information left.
foreach(program dravolin dravolin-csv2dbf dravolin-dbf2csv dravolin-signatures)
  execute_process(COMMAND ${OBJDUMP} -h ${top}/${program}.exe OUTPUT_VARIABLE sections
                  COMMAND_ERROR_IS_FATAL ANY)
  if(sections MATCHES "\\.debug_")
    message(FATAL_ERROR "${program}.exe keeps its debug information")
  endif()
endforeach()

# The unpacked program on the unpacked examples, one run for each output mode.
foreach(run "DRAVOLIN.CON:VORTAB.TEX" "ROWS.CON:ROWS.TEX" "FRAMED.CON:FRAMED.TXT"
            "PLAIN.CON:PLAIN.TXT")
  string(REPLACE ":" ";" run ${run})
  list(GET run 0 configuration)
  list(GET run 1 output)
  execute_process(COMMAND ${WINE} ${top}/dravolin.exe ${configuration}
                  WORKING_DIRECTORY ${top}/examples RESULT_VARIABLE status
                  OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dravolin.exe ${configuration}: status ${status}\n${said}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${top}/examples/${output}
                          ${SOURCE_DIR}/tests/data/expected/examples/${output}
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "dravolin.exe ${configuration}: ${output} differs from the Linux output")
  endif()
endforeach()
file(REMOVE_RECURSE ${scratch})

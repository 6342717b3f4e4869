# SPDX-License-Identifier: MIT
# Installs the manual pages, run by cmake --install once the prefix is known:
# the pages name the installed examples. Compressed where gzip is at hand,
# as the manual readers expect; -n keeps names and times out, so the package
# is the same on every build.
set(docdir ${DRAVOLIN_DOCDIR})
if(NOT IS_ABSOLUTE ${docdir})
  set(docdir ${CMAKE_INSTALL_PREFIX}/${docdir})
endif()
set(CMAKE_INSTALL_FULL_DOCDIR ${docdir})
# One directory for each destination, so installs that run side by side
# (a test's and cpack's) never write the same file.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(DRAVOLIN_PAGE_DIR ${DRAVOLIN_PAGE_DIR}/${destination})
file(MAKE_DIRECTORY ${DRAVOLIN_PAGE_DIR})
foreach(page dravolin.1 dravolin-csv2dbf.1 dravolin-dbf2csv.1 dravolin-signatures.1)
  set(source ${DRAVOLIN_SOURCE_DIR}/man/${page}.in)
  if(NOT EXISTS ${source})
    set(source ${DRAVOLIN_SOURCE_DIR}/man/${page})
  endif()
  configure_file(${source} ${DRAVOLIN_PAGE_DIR}/${page} @ONLY)
  set(installed ${DRAVOLIN_PAGE_DIR}/${page})
  if(DRAVOLIN_GZIP)
    execute_process(COMMAND ${DRAVOLIN_GZIP} -9nkf ${installed} COMMAND_ERROR_IS_FATAL ANY)
    set(installed ${installed}.gz)
  endif()
  set(mandir ${DRAVOLIN_MANDIR})
  if(NOT IS_ABSOLUTE ${mandir})
    set(mandir ${CMAKE_INSTALL_PREFIX}/${mandir})
  endif()
  file(INSTALL ${installed} DESTINATION ${mandir}/man1)
endforeach()

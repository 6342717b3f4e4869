# SPDX-License-Identifier: MIT
# Debian's hardening for the Release build, the one that is packaged: the
# flags dpkg-buildflags gives (with every hardening feature unless
# DEB_BUILD_MAINT_OPTIONS says otherwise), without its optimisation and
# debug choices, which stay the build type's, and without its file prefix
# map, which names the directory dpkg-buildflags happened to run in.
option(DRAVOLIN_DEBIAN_HARDENING "Add dpkg-buildflags' hardening to a Release build" ON)
if(DRAVOLIN_DEBIAN_HARDENING AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT CMAKE_CROSSCOMPILING
   AND NOT DRAVOLIN_SANITIZE AND NOT DRAVOLIN_FUZZ)
  find_program(DRAVOLIN_DPKG_BUILDFLAGS dpkg-buildflags)
  if(DRAVOLIN_DPKG_BUILDFLAGS)
    set(maintainer_options "hardening=+all")
    if(DEFINED ENV{DEB_BUILD_MAINT_OPTIONS})
      set(maintainer_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${maintainer_options}
                ${DRAVOLIN_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=|^-fdebug-prefix-map=")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
      message(STATUS "Debian ${kind}: ${flags}")
    endforeach()
  endif()
endif()

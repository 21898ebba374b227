# Version of a plain Boost header tree (Boost_INCLUDE_DIR), as its
# boost/version.hpp states it; any later release serves a request.
set(PACKAGE_VERSION "unknown")
set(PACKAGE_VERSION_COMPATIBLE FALSE)
if(NOT EXISTS "${Boost_INCLUDE_DIR}/boost/version.hpp")
  return()
endif()
file(STRINGS "${Boost_INCLUDE_DIR}/boost/version.hpp" _boost_version_line
     REGEX "^#[ \t]*define[ \t]+BOOST_VERSION[ \t]+[0-9]+")
string(REGEX MATCH "[0-9]+$" _boost_version_number "${_boost_version_line}")
if(NOT _boost_version_number)
  return()
endif()
# BOOST_VERSION is major * 100000 + minor * 100 + patch.
math(EXPR _boost_major "${_boost_version_number} / 100000")
math(EXPR _boost_minor "${_boost_version_number} / 100 % 1000")
math(EXPR _boost_patch "${_boost_version_number} % 100")
set(PACKAGE_VERSION "${_boost_major}.${_boost_minor}.${_boost_patch}")
if(NOT PACKAGE_FIND_VERSION OR PACKAGE_VERSION VERSION_GREATER_EQUAL PACKAGE_FIND_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
if(PACKAGE_VERSION VERSION_EQUAL PACKAGE_FIND_VERSION)
  set(PACKAGE_VERSION_EXACT TRUE)
endif()
